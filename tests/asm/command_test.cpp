// The vireo-asm command line: what it writes where, and every way it refuses, each
// without leaving a file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "asm/asm_command.h"
#include "asm/assembler.h"
#include "asm/command_test_support.h"
#include "common/identity.h"
#include "support/temp_dir.h"
#include "support/text_lines.h"

namespace vireo {
namespace {

namespace fs = std::filesystem;

// Given only a source, the ROM and symbol file take the source's stem in its directory; without -l
// no listing appears, and filesIn shows no other file.
TEST(AssemblerCommand, WritesTheRomBesideTheSourceByDefault) {
    TempDir dir;
    const std::string source = dir.write("prog.asm", kProgram);
    const CommandResult result = runCommand({source});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readFile(dir.file("prog.ROM")), kProgramRom);
    EXPECT_EQ(readFile(dir.file("prog.sym")), "$0000 start\r\n");
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"prog.ROM", "prog.asm", "prog.sym"}));
}

TEST(AssemblerCommand, OutputNameAndListingBesideIt) {
    TempDir dir;
    const std::string source = dir.write("prog.asm", kProgram);
    // Options may come before and after the source; the listing and symbol file follow the -o
    // name's stem, so they are out.lst and out.sym, not prog.lst and prog.sym.
    const CommandResult result = runCommand({"-l", source, "-o", dir.file("out.ROM")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(dir.file("out.ROM")), kProgramRom);
    const std::string listing = readFile(dir.file("out.lst"));
    // Only the listing's first line is compared: the address, the two words from kProgramRom, then
    // the source line as written.
    EXPECT_EQ(listing.substr(0, listing.find("\r\n")), "0000  0005 0041       start: LDAN 'A'");
    EXPECT_EQ(readFile(dir.file("out.sym")), "$0000 start\r\n");
    EXPECT_EQ(filesIn(dir.path),
              (std::vector<std::string>{"out.ROM", "out.lst", "out.sym", "prog.asm"}));
}

TEST(AssemblerCommand, SourceErrorsGoToStderrAndNothingIsWritten) {
    TempDir dir;
    // Both errors are reported, each as path:line:column; column 5 points at the operand, after
    // the four characters of "JMP ".
    const std::string source = dir.write("bad.asm", "NOP\nFOO\nJMP nowhere\n");
    dir.write("bad.ROM", "M0000=1234\r\n");  // from an earlier run: left as it was
    const CommandResult result = runCommand({source, "-l"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, source + ":2:1: unknown mnemonic 'FOO'\n" + source +
                              ":3:5: undefined symbol 'nowhere'\n");
    EXPECT_EQ(readFile(dir.file("bad.ROM")), "M0000=1234\r\n");
    // Even with -l, no listing, symbol file or temporary file appears when assembly fails.
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"bad.ROM", "bad.asm"}));
}

TEST(AssemblerCommand, TooManyErrorsAreCutShort) {
    TempDir dir;
    std::string text;
    // 500 bad lines against the limit: err holds kMaxErrors error lines and one closing line, so
    // its newline count is kMaxErrors + 1.
    for (int i = 0; i < 500; ++i) text += "FOO\n";
    const CommandResult result = runCommand({dir.write("junk.asm", text)});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), kMaxErrors + 1);
    EXPECT_NE(result.err.find("vireo-asm: too many errors, stopped after 100\n"),
              std::string::npos);
}

// Each unreadable source exits 1 before anything is written; the quoted path is followed by either
// the system's message or the program's own wording.
TEST(AssemblerCommand, UnreadableSourcesAreRefused) {
    TempDir dir;
    CommandResult result = runCommand({dir.file("missing.asm")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vireo-asm: cannot read '" + dir.file("missing.asm") +
                              "': No such file or directory\n");

    fs::create_directory(dir.path / "folder.asm");
    result = runCommand({dir.file("folder.asm")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vireo-asm: cannot read '" + dir.file("folder.asm") +
                              "': it is a directory, not a regular file\n");

    // One byte over kMaxSourceBytes is enough to be refused.
    const std::string huge = dir.write("huge.asm", std::string(kMaxSourceBytes + 1, ' '));
    result = runCommand({huge});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vireo-asm: cannot read '" + huge + "': it is larger than 4 MiB\n");
    EXPECT_FALSE(fs::exists(dir.file("huge.ROM")));
}

TEST(AssemblerCommand, SourcesThatAreNoRegularFileAreRefusedAtOnce) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("f.asm").c_str(), 0600), 0);
    struct SourceCase {
        std::string path;
        const char* kind;
    };
    const SourceCase cases[] = {
        {dir.file("f.asm"), "a FIFO (named pipe)"},  // opening it would wait for a writer
        {"/dev/null", "a character device"},
    };
    for (const SourceCase& c : cases) {
        // In a child under an alarm: if the FIFO were opened and waited on, the child would be
        // ended, the status would be -1 and the check for 1 would fail.
        const CommandResult result = runCommandInChild({c.path, "-o", dir.file("out.ROM")});
        EXPECT_EQ(result.status, 1) << c.path;
        EXPECT_EQ(result.err, "vireo-asm: cannot read '" + c.path + "': it is " + c.kind +
                                  ", not a regular file\n");
    }
    // With -o out.ROM, neither run left an output behind, and the FIFO itself is still there.
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"f.asm"}));
}

TEST(AssemblerCommand, OutputsThatCannotBeWrittenLeaveNothingBehind) {
    TempDir dir;
    const std::string source = dir.write("prog.asm", kProgram);
    // A directory where the ROM file should go.
    fs::create_directory(dir.path / "taken.ROM");
    // -l is passed so the listing is covered too; only the message's start is fixed, since the
    // system's reason for the failure may vary.
    CommandResult result = runCommand({source, "-o", dir.file("taken.ROM"), "-l"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("vireo-asm: cannot write '" + dir.file("taken.ROM") + "': ", 0), 0u)
        << result.err;
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"prog.asm", "taken.ROM"}))
        << "neither the listing, the symbol file nor a temporary file stays";
    // A directory that does not exist.
    result = runCommand({source, "-o", dir.file("none/out.ROM")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vireo-asm: cannot write '" + dir.file("none/out.ROM") +
                              "': No such file or directory\n");
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"prog.asm", "taken.ROM"}));
}

// Files written stop at 100 bytes for this run; 200 lines of source make outputs that cannot fit,
// so a write fails partway.
TEST(AssemblerCommand, AFullDiskLeavesNoPartialFile) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "NOP\n";
    const std::string source = dir.write("big.asm", text);
    // The limit is set in the child only, so the test process keeps writing its own files freely.
    const CommandResult result = runCommandInChild({source}, [] {
        // Files may grow to 100 bytes only; a longer write fails instead of killing us.
        std::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are the same, so the child cannot raise the soft one past the
        // hard one.
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    // Only the source remains: a partly written ROM, a symbol file or a temporary file would show
    // in filesIn.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("vireo-asm: cannot write '", 0), 0u) << result.err;
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"big.asm"}));
}

// A source named prog.ROM is its own default output, because the ROM takes the source's stem with
// .ROM; the run stops before writing and the source keeps its text.
TEST(AssemblerCommand, NeverOverwritesTheSource) {
    TempDir dir;
    const std::string source = dir.write("prog.ROM", kProgram);
    CommandResult result = runCommand({source});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vireo-asm: the output would overwrite the source '" + source + "'\n");
    EXPECT_EQ(readFile(source), kProgram);

    // With -o p.ROM and -l, the listing would be p.lst, the source's own name.
    const std::string listed = dir.write("p.lst", kProgram);
    result = runCommand({listed, "-o", dir.file("p.ROM"), "-l"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vireo-asm: the listing would overwrite the source '" + listed + "'\n");
    EXPECT_EQ(readFile(listed), kProgram);

    // With -o q.lst, the listing, named after the output with .lst, would land on the output
    // itself.
    const std::string asm_ = dir.write("q.asm", kProgram);
    result = runCommand({asm_, "-o", dir.file("q.lst"), "-l"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "vireo-asm: the listing would overwrite the output '" + dir.file("q.lst") + "'\n");
}

TEST(AssemblerCommand, WrongCommandLinesExitWith2) {
    struct WrongCase {
        std::vector<std::string> arguments;
        const char* problem;
    };
    // Each case exits 2 with the problem and a pointer to --help; an empty -o argument counts as
    // missing, and a lone -l still leaves no source.
    const WrongCase cases[] = {
        {{}, "no source file given"},
        {{"-l"}, "no source file given"},
        {{"-x", "a.asm"}, "unknown option '-x'"},
        {{"a.asm", "-o"}, "-o needs a file name"},
        {{"a.asm", "-o", ""}, "-o needs a file name"},
        {{"a.asm", "b.asm"}, "only one source file can be assembled at a time"},
    };
    for (const WrongCase& c : cases) {
        const CommandResult result = runCommand(c.arguments);
        EXPECT_EQ(result.status, 2) << c.problem;
        EXPECT_EQ(result.err,
                  std::string("vireo-asm: ") + c.problem + "\nTry 'vireo-asm --help'.\n");
    }
}

// --help writes kAssemblerUsage to standard output, not standard error, and exits 0.
TEST(AssemblerCommand, HelpAndVersion) {
    CommandResult result = runCommand({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kAssemblerUsage);
    // The usage must open with the synopsis line and keep every line within 80 columns.
    EXPECT_EQ(result.out.rfind("Usage: vireo-asm SOURCE [-o ROM-FILE] [-l] [--no-sym]\n", 0), 0u);
    // The syntax is in the manual page, which is installed wherever the program is.
    EXPECT_NE(result.out.find("vireo-asm(1)"), std::string::npos);
    for (std::string_view line : test::linesOf(result.out))
        EXPECT_LE(line.size(), 80u) << "fits a terminal: " << line;
    result = runCommand({"--version"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Vireo assembler version " + std::string(kVersion) + "\n");
}

// After --, an argument starting with a dash is taken as the source, not an option; the ROM
// follows its stem as -prog.ROM in the working directory.
TEST(AssemblerCommand, ADashedFileNameAfterDoubleDash) {
    TempDir dir;
    const ScopedWorkingDirectory inside(dir.path);
    dir.write("-prog.asm", kProgram);
    const CommandResult result = runCommand({"--", "-prog.asm"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(dir.file("-prog.ROM")), kProgramRom);
}

}  // namespace
}  // namespace vireo
