// The symbol file vireo-asm writes beside the ROM file: every label and .equ name with its
// value, sorted by address and then by name; and when it is written, or not.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "asm/assembler.h"
#include "asm/command_test_support.h"
#include "support/temp_dir.h"

namespace vireo {
namespace {

namespace fs = std::filesystem;

// Each case pairs an assembly source with the exact text formatSymbolFile must return for it; the
// whole text is compared, so the CRLF line ends, the "$" and the lower-case hex digits all count.
struct SymbolCase {
    const char* name;
    std::string source;
    std::string symbols;  // the file's text
};

// Only assemble and formatSymbolFile run here, with no command and no files. Each source must
// assemble without errors before its text is compared, and failures carry c.name. In the "b: a:
// B:" case all three names sit at $0000, so the name order decides: 'B' is byte 0x42 and 'a' is
// 0x61, which puts B first.
TEST(SymbolOutput, SourcesGiveTheirSymbolFiles) {
    const SymbolCase cases[] = {
        {"no names", "NOP\nHLT\n", ""},
        {"a label", "start: HLT\n", "$0000 start\r\n"},
        {"labels by address, not by line", " .org $0400\nlate: NOP\n .org $0010\nearly: NOP\n",
         "$0010 early\r\n$0400 late\r\n"},
        {"names at one address by name, capitals first (byte order)", "b: a: B: HLT\n",
         "$0000 B\r\n$0000 a\r\n$0000 b\r\n"},
        {"case is kept: Loop and loop are two names", "Loop: NOP\nloop: HLT\n",
         "$0000 Loop\r\n$0001 loop\r\n"},
        {".equ names among the labels", ".equ SCREEN $2000\n.equ ONE, 1\nstart: HLT\n",
         "$0000 start\r\n$0001 ONE\r\n$2000 SCREEN\r\n"},
        {"a negative .equ in two's complement, hex in lower case",
         ".equ MINUS -1\n.equ BIG $ABCD\n", "$abcd BIG\r\n$ffff MINUS\r\n"},
        {"a label on an .org line takes the new address", "here: .org $0100\nNOP\n",
         "$0100 here\r\n"},
        {"a label after a statement of several words", " .word 1, 2, 3\nafter: HLT\n",
         "$0003 after\r\n"},
        {"the last word of memory", " .org $FFFF\nreset: .word 0\n", "$ffff reset\r\n"},
        {"a label past the last word names no word", " .org $FFFF\n .word 0\nend:\n", ""},
    };
    for (const SymbolCase& c : cases) {
        const AssembledProgram program = assemble(c.source);
        ASSERT_TRUE(program.errors.empty()) << c.name;
        EXPECT_EQ(formatSymbolFile(program), c.symbols) << c.name;
    }
}

// Given only the source path, the command writes the symbol file beside the source under the
// source's stem, prog.asm giving prog.sym. kProgram defines one label, start, at $0000.
TEST(SymbolOutput, WrittenBesideTheRomFileAndItsListing) {
    TempDir dir;
    const std::string source = dir.write("prog.asm", kProgram);
    CommandResult result = runCommand({source});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(dir.file("prog.sym")), "$0000 start\r\n");

    // With -o the symbol file is named after the ROM file, as the listing is.
    fs::create_directory(dir.path / "out");
    // With -o and -l, the listing and the symbol file both take the stem of the -o path. filesIn
    // returns the names in sorted order, so any extra file in out would fail the check.
    result = runCommand({source, "-o", dir.file("out/game.rom"), "-l"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(filesIn(dir.path / "out"),
              (std::vector<std::string>{"game.lst", "game.rom", "game.sym"}));
    EXPECT_EQ(readFile(dir.file("out/game.sym")), "$0000 start\r\n");
    // An -o path with no extension still gets ".sym" appended, so out/bare gives out/bare.sym.
    result = runCommand({source, "-o", dir.file("out/bare")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(dir.file("out/bare.sym")), "$0000 start\r\n");
}

// With --no-sym the ROM and the listing are still written. A prog.sym from before keeps its text,
// and it is the only .sym file in the directory.
TEST(SymbolOutput, NoSymWritesNone) {
    TempDir dir;
    const std::string source = dir.write("prog.asm", kProgram);
    // The earlier file names a symbol the program does not define, so any rewrite would change its
    // text.
    const std::string earlier = dir.write("prog.sym", "$1234 old\r\n");
    const CommandResult result = runCommand({"--no-sym", source, "-l"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(dir.file("prog.ROM")), kProgramRom);
    EXPECT_EQ(readFile(earlier), "$1234 old\r\n") << "an earlier symbol file is not touched";
    EXPECT_EQ(filesIn(dir.path),
              (std::vector<std::string>{"prog.ROM", "prog.asm", "prog.lst", "prog.sym"}));
}

// A first, successful run creates prog.sym and prog.ROM. The source is then replaced by one whose
// JMP names an undefined label. The failed run returns status 1, leaves both files byte for byte
// as they were, and writes no listing.
TEST(SymbolOutput, AFailedAssemblyLeavesTheEarlierSymbolFile) {
    TempDir dir;
    const std::string source = dir.write("prog.asm", kProgram);
    ASSERT_EQ(runCommand({source}).status, 0);
    const std::string earlier = readFile(dir.file("prog.sym"));
    dir.write("prog.asm", "again: NOP\nJMP nowhere\n");
    const CommandResult result = runCommand({source});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(readFile(dir.file("prog.sym")), earlier);
    EXPECT_EQ(readFile(dir.file("prog.ROM")), kProgramRom);
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"prog.ROM", "prog.asm", "prog.sym"}));
}

// A directory named prog.sym makes the symbol file unwritable, so the run fails with status 1. The
// prog.ROM placed beforehand keeps its own text, and no listing appears even with -l, so nothing
// is written when one output cannot be.
TEST(SymbolOutput, AFailingSymbolFileWritesNothing) {
    TempDir dir;
    const std::string source = dir.write("prog.asm", kProgram);
    fs::create_directory(dir.path / "prog.sym");
    dir.write("prog.ROM", "M0000=1234\r\n");
    const CommandResult result = runCommand({source, "-l"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vireo-asm: cannot write '" + dir.file("prog.sym") +
                              "': it is a directory, not a regular file or a character device\n");
    EXPECT_EQ(readFile(dir.file("prog.ROM")), "M0000=1234\r\n");
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"prog.ROM", "prog.asm", "prog.sym"}));
}

// Both runs must fail and write nothing. In the first, the source is itself named names.sym, which
// would be the symbol file of names.ROM. In the second, the -o path other.sym would make the ROM
// file and the symbol file the same path.
TEST(SymbolOutput, NeverOverwritesTheSourceOrTheRomFile) {
    TempDir dir;
    const std::string source = dir.write("names.sym", kProgram);
    CommandResult result = runCommand({source, "-o", dir.file("names.ROM")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "vireo-asm: the symbol file would overwrite the source '" + source + "'\n");
    EXPECT_EQ(readFile(source), kProgram);

    const std::string other = dir.write("other.asm", kProgram);
    result = runCommand({other, "-o", dir.file("other.sym")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vireo-asm: the symbol file would overwrite the output '" +
                              dir.file("other.sym") + "'\n");
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"names.sym", "other.asm"}));
}

// When the ROM file is /dev/null, the run succeeds with no message and no symbol file. earlier
// records whether /dev/null.sym already existed, so the test removes only a file the run could
// have created.
TEST(SymbolOutput, ARomFileSentToADeviceHasNoSymbolFile) {
    TempDir dir;
    const std::string source = dir.write("prog.asm", kProgram);
    const bool earlier = fs::exists("/dev/null.sym");
    const CommandResult result = runCommand({source, "-o", "/dev/null"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    if (!earlier && fs::exists("/dev/null.sym")) {
        fs::remove("/dev/null.sym");
        ADD_FAILURE() << "a symbol file was written beside /dev/null";
    }
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"prog.asm"}));
}

}  // namespace
}  // namespace vireo
