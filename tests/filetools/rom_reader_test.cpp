/*
 * Tests the loader for ROM text files, in which each line gives a hexadecimal address and the
 * 16-bit word to store there. parseRomLine sorts one line into Data, Empty or Corrupt.
 * loadRomFile, loadRomDescriptor and loadRomStream read a whole source into a MemoryBus, marking
 * each word they write as present and write-protected. They stop at the first corrupt line and
 * report its zero-based number and text. feedRomText and finishRomText take the same text in
 * pieces and carry the line-end state from one piece to the next. romLoadErrorText turns a
 * result's error kind and saved errno into the user message. Each test uses a fresh LoaderBench,
 * so memory starts from the same state.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "filetools/filetools.h"
#include "filetools_test_support.h"

namespace vireo {
namespace {

// One input line and what parsing it must give; address and value are compared only when the
// expected kind is Data.
struct LineCase {
    std::string line;
    RomLineKind kind;
    Word address;
    Word value;
};

// The expected values show each field read by strtol base-16 rules and then cut to its low 16
// bits. For example, "12345" gives 0x2345, "-1" gives 0xFFFF, "7fffffff" gives 0xFFFF and
// "-80000000" gives 0x0000. Values outside the signed 32-bit range, such as 80000000 or -80000001,
// make the line Corrupt. Parsing stops at the first character that is not a digit, so "M12 4" has
// address 0x12. "0xg" reads only the "0". A blank before the M, a lone CR, or a field with no
// digits also makes the line Corrupt.
TEST(RomLine, FieldsReadAsHexadecimalNumbers) {
    const LineCase cases[] = {
        // The lines the ROM exporter writes.
        {"M0000=1a2b", RomLineKind::Data, 0x0000, 0x1A2B},
        {"M00ff=ffff", RomLineKind::Data, 0x00FF, 0xFFFF},
        {"M0100=00a5", RomLineKind::Data, 0x0100, 0x00A5},
        // Free separator, case of the letter and digits free.
        {"m0100 A5", RomLineKind::Data, 0x0100, 0x00A5},
        {"M0100=1234 comment", RomLineKind::Data, 0x0100, 0x1234},
        {"M12 4=0001", RomLineKind::Data, 0x0012, 0x0001},
        {"M0000=12345", RomLineKind::Data, 0x0000, 0x2345},
        {"Mffff=0200", RomLineKind::Data, 0xFFFF, 0x0200},
        {"MFFFF=BEEF", RomLineKind::Data, 0xFFFF, 0xBEEF},
        // What strtol accepts: blanks, a sign, a 0x prefix, the rest ignored.
        {"M  1f= \t 7", RomLineKind::Data, 0x001F, 0x0007},
        {"M0100=+12", RomLineKind::Data, 0x0100, 0x0012},
        {"M0100=-1", RomLineKind::Data, 0x0100, 0xFFFF},
        {"M-001=0002", RomLineKind::Data, 0xFFFF, 0x0002},
        {"M0100=0x1F", RomLineKind::Data, 0x0100, 0x001F},
        {"M0x1f=0X20", RomLineKind::Data, 0x001F, 0x0020},
        {"M0100=0xg", RomLineKind::Data, 0x0100, 0x0000},
        {"M0100=7fffffff", RomLineKind::Data, 0x0100, 0xFFFF},
        {"M0100=-80000000", RomLineKind::Data, 0x0100, 0x0000},
        {"M0100=0000000000000000000000000001", RomLineKind::Data, 0x0100, 0x0001},
        {"M0100=00a5\r", RomLineKind::Data, 0x0100, 0x00A5},
        // Empty lines are skipped.
        {"", RomLineKind::Empty, 0, 0},
        // Corrupt lines.
        {"X0100=0000", RomLineKind::Corrupt, 0, 0},
        {"N0100=0000", RomLineKind::Corrupt, 0, 0},
        {"-0100=0000", RomLineKind::Corrupt, 0, 0},
        {"\xCD"
         "0100=0000",
         RomLineKind::Corrupt, 0, 0},
        {" M0100=0000", RomLineKind::Corrupt, 0, 0},
        {"\r", RomLineKind::Corrupt, 0, 0},
        {"M", RomLineKind::Corrupt, 0, 0},
        {"M0100", RomLineKind::Corrupt, 0, 0},
        {"M0100=", RomLineKind::Corrupt, 0, 0},
        {"Mzzzz=0001", RomLineKind::Corrupt, 0, 0},
        {"M    =0001", RomLineKind::Corrupt, 0, 0},
        {"M0100=zz", RomLineKind::Corrupt, 0, 0},
        {"M0100=  -", RomLineKind::Corrupt, 0, 0},
        {"M0100=80000000", RomLineKind::Corrupt, 0, 0},
        {"M0100=-80000001", RomLineKind::Corrupt, 0, 0},
        {"M0100=123456789abcdef0123", RomLineKind::Corrupt, 0, 0},
    };
    for (const LineCase& c : cases) {
        const RomLine parsed = parseRomLine(c.line);
        // The line is quoted in the message so that empty lines and lines starting with a blank
        // can be told apart in a failure.
        EXPECT_EQ(parsed.kind, c.kind) << '"' << c.line << '"';
        if (c.kind == RomLineKind::Data) {
            EXPECT_EQ(parsed.address, c.address) << c.line;
            EXPECT_EQ(parsed.value, c.value) << c.line;
        }
    }
}

// The bench starts with 0x0101 as zeroed, writable RAM and with 0x2001 absent but reading 0xA5A5.
// The load must leave both words exactly as they were.
TEST(RomFile, DataLinesStoreProtectedPresentWordsAndLeaveTheRestAlone) {
    TempDir dir;
    // The file mixes the exporter's own form, an empty line, a lower-case m with a blank
    // separator, an address cut short by a blank (0x12) and the top address 0xFFFF.
    const std::string path =
        dir.write("PROG.ROM", "M0100=00a5\n\nm2000 A5\nM12 4=0001\nMffff=0200\n");
    LoaderBench bench;
    MemoryBus& bus = bench.bus();
    const RomLoadResult result = loadRomFile(bus, path);
    EXPECT_TRUE(result.loaded());
    EXPECT_FALSE(result.corrupt.has_value());

    struct Expected {
        Word address, value;
    };
    for (const Expected& e : {Expected{0x0100, 0x00A5}, Expected{0x2000, 0x00A5},
                              Expected{0x0012, 0x0001}, Expected{0xFFFF, 0x0200}}) {
        EXPECT_EQ(bus.memory[e.address], e.value) << e.address;
        EXPECT_TRUE(bus.present[e.address]) << e.address;
        EXPECT_TRUE(bus.writeProtect[e.address]) << e.address;
    }
    // Untouched: RAM stays writable, open bus stays absent.
    EXPECT_EQ(bus.memory[0x0101], 0);
    EXPECT_FALSE(bus.writeProtect[0x0101]);
    EXPECT_FALSE(bus.present[0x2001]);
    EXPECT_EQ(bus.memory[0x2001], 0xA5A5);
}

// The write protection that the loader sets does not stop the loader itself. The second line
// overrides the first, reloading the same file gives the same word, and another file replaces the
// word while it stays protected.
TEST(RomFile, LaterLinesWinAndASecondLoadOverwritesProtectedWords) {
    TempDir dir;
    const std::string first = dir.write("A.ROM", "M0010=1111\nM0010=2222\n");
    const std::string second = dir.write("B.ROM", "M0010=3333\n");
    LoaderBench bench;
    EXPECT_TRUE(loadRomFile(bench.bus(), first).loaded());
    EXPECT_EQ(bench.bus().memory[0x0010], 0x2222);
    EXPECT_TRUE(loadRomFile(bench.bus(), first).loaded());
    EXPECT_EQ(bench.bus().memory[0x0010], 0x2222);
    EXPECT_TRUE(loadRomFile(bench.bus(), second).loaded());
    EXPECT_EQ(bench.bus().memory[0x0010], 0x3333);
    EXPECT_TRUE(bench.bus().writeProtect[0x0010]);
}

TEST(RomFile, CorruptLineIsNumberedFromZeroCountingEmptyLines) {
    struct Case {
        std::string text;
        std::int64_t lineNumber;
        std::string badLine;
    };
    const Case cases[] = {
        {"X0100=0000\nM0000=0001\n", 0, "X0100=0000"},
        {"\n\nM0000=0001\nM0001=0002\nM0002=0003\nbad line\nM0003=0004\n", 5, "bad line"},
        {"\r\n\r\nM0000=0001\r\nM0001=0002\r\nM0002=0003\r\nbad line\r\nM0003=0004\r\n", 5,
         "bad line"},
        {"M0000=0001\nM0001=0002\nM0002=0003\nM0", 3, "M0"},
        {"\r\rM0000=0001\rM0001=0002\rM0002=0003\rbad line\rM0003=0004\r", 5, "bad line"},
        {"\n\r\nM0000=0001\r\rM0001=0002\nM0002=0003\r\nbad line\rM0003=0004\n", 6, "bad line"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        LoaderBench bench;
        const RomLoadResult result = loadRomFile(bench.bus(), dir.write("C.ROM", c.text));
        ASSERT_TRUE(result.corrupt.has_value()) << c.text;
        EXPECT_EQ(result.corrupt->lineNumber, c.lineNumber) << c.text;
        EXPECT_EQ(result.corrupt->text, c.badLine) << c.text;
        // Lines before the bad one stay loaded; loading stops at it.
        if (c.lineNumber > 0) {
            EXPECT_EQ(bench.bus().memory[0x0000], 1);
            EXPECT_EQ(bench.bus().memory[0x0002], 3);
        }
        // The line "M0003=0004" comes after the bad line. Because the bench's own content at
        // 0x0003 is not known here, the test only checks that 4 was never stored there.
        EXPECT_NE(bench.bus().memory[0x0003], 4);
    }
}

// CR LF (Windows) and a CR alone (old Mac editors) end lines as LF does.
TEST(RomFile, CarriageReturnLineEndsGiveTheSameMemoryAsLineFeeds) {
    TempDir dir;
    // The same five lines, including an empty one and one with a trailing comment, are built three
    // times, each time with a different line end.
    const std::string lines[] = {"M0000=1a2b", "m0001 A5", "", "M0002=1234 comment", "Mffff=0000"};
    std::string lf, crlf, cr;
    for (const std::string& line : lines) {
        lf += line + "\n";
        crlf += line + "\r\n";
        cr += line + "\r";
    }
    LoaderBench withLf, withCrLf, withCr;
    EXPECT_FALSE(loadRomFile(withLf.bus(), dir.write("LF.ROM", lf)).corrupt.has_value());
    EXPECT_FALSE(loadRomFile(withCrLf.bus(), dir.write("CRLF.ROM", crlf)).corrupt.has_value());
    EXPECT_FALSE(loadRomFile(withCr.bus(), dir.write("CR.ROM", cr)).corrupt.has_value());
    // The whole memory, presence and protection arrays are compared, not just the words the lines
    // name.
    for (const LoaderBench* other : {&withCrLf, &withCr}) {
        EXPECT_EQ(withLf.bus().memory, other->machine->bus.memory);
        EXPECT_EQ(withLf.bus().present, other->machine->bus.present);
        EXPECT_EQ(withLf.bus().writeProtect, other->machine->bus.writeProtect);
    }
    EXPECT_EQ(withCr.bus().memory[0x0001], 0x00A5);
    EXPECT_EQ(withCr.bus().memory[0xFFFF], 0x0000);
    EXPECT_TRUE(withCr.bus().present[0xFFFF]) << "the last line was read too";
}

// Text fed in pieces: a CR at the end of one piece and an LF at the start of the next are
// one line end, a CR and a CR two.
TEST(RomText, LineEndsSplitAcrossPiecesCountOnce) {
    struct Case {
        std::vector<std::string> pieces;
        std::int64_t badLineNumber;
    };
    const Case cases[] = {
        {{"M0000=0001\r", "\nbad"}, 1},
        {{"M0000=0001\r", "\n", "\nbad"}, 2},
        {{"M0000=0001\r", "\r", "\nbad\r", "\n"}, 2},
        {{"M0000=0001", "\r\n\r", "bad"}, 2},
        {{"M0000=0001\n", "\rbad"}, 2},
    };
    for (const Case& c : cases) {
        LoaderBench bench;
        // RomTextLoad holds the state kept between calls, and its bus must be set before the first
        // feed.
        RomTextLoad load;
        load.bus = &bench.bus();
        for (const std::string& piece : c.pieces) feedRomText(load, piece);
        // Here the last line has no line end, which happens in most cases, and finishRomText is
        // what parses it. Without this call, "bad" would never be reported.
        finishRomText(load);
        ASSERT_TRUE(load.corrupt.has_value()) << c.badLineNumber;
        EXPECT_EQ(load.corrupt->lineNumber, c.badLineNumber);
        EXPECT_EQ(load.corrupt->text, "bad");
        EXPECT_EQ(bench.bus().memory[0x0000], 1);
    }
}

// A file with no data lines still counts as loaded and writes no word, even when it holds only
// line ends of both kinds.
TEST(RomFile, EmptyFilesLoadNothing) {
    TempDir dir;
    for (const std::string& text : {std::string(), std::string("\n\n\r\n")}) {
        LoaderBench bench;
        const auto before = bench.bus().memory;
        const RomLoadResult result = loadRomFile(bench.bus(), dir.write("E.ROM", text));
        EXPECT_TRUE(result.loaded());
        EXPECT_FALSE(result.corrupt.has_value());
        EXPECT_EQ(bench.bus().memory, before);
    }
}

TEST(RomFile, MissingFileIsNotOpenedAndMemoryIsUntouched) {
    TempDir dir;
    LoaderBench bench;
    const auto before = bench.bus().memory;
    // The file does not exist, so it is neither loaded nor corrupt, and memory keeps its starting
    // content.
    const RomLoadResult result = loadRomFile(bench.bus(), dir.file("NOPE.ROM"));
    EXPECT_FALSE(result.loaded());
    EXPECT_FALSE(result.corrupt.has_value());
    EXPECT_EQ(bench.bus().memory, before);
}

// A folder named like a ROM file is not loaded as if it were an empty file.
TEST(RomFile, FolderIsNotLoaded) {
    TempDir dir;
    LoaderBench bench;
    std::filesystem::create_directory(dir.file("FOLDER.ROM"));
    const RomLoadResult result = loadRomFile(bench.bus(), dir.file("FOLDER.ROM"));
    // The ".ROM" name does not matter: the file's type is checked, and a directory gets its own
    // error kind and message.
    EXPECT_EQ(result.error, RomFileError::NotRegularFile);
    EXPECT_EQ(romLoadErrorText("FOLDER.ROM", result),
              "Load error: FOLDER.ROM is a directory, not a regular file.\n");
}

TEST(RomFile, ErrorTextsNameTheFileAndTheSystemsReason) {
    struct Case {
        RomFileError error;
        int systemError;
        std::string text;
    };
    const Case cases[] = {
        {RomFileError::NotFound, ENOENT, "Load error: No such file P.ROM exists!\n"},
        {RomFileError::CannotOpen, EACCES,
         "Load error: P.ROM could not be opened: Permission denied\n"},
        {RomFileError::ReadFailed, EIO,
         "Load error: P.ROM could not be read: Input/output error\n"
         "The lines read before the error are in memory.\n"},
    };
    for (const Case& c : cases) {
        // The result is filled in by hand, so only the text conversion is under test. The reason
        // comes from the system's errno text, and only ReadFailed adds a note about the lines that
        // were already loaded.
        RomLoadResult result;
        result.error = c.error;
        result.systemError = c.systemError;
        EXPECT_FALSE(result.loaded());
        EXPECT_EQ(romLoadErrorText("P.ROM", result), c.text);
    }
}

// A file without read permission. Root reads it anyway, so as root the check runs in a
// child process that has become the unprivileged user "nobody" (65534).
TEST(RomFile, UnreadableFileIsNotReportedAsMissing) {
    TempDir dir;
    const std::string path = dir.write("LOCKED.ROM", "M0000=0001\n");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    auto check = [&path] {
        LoaderBench bench;
        const RomLoadResult result = loadRomFile(bench.bus(), path);
        return result.error == RomFileError::CannotOpen && result.systemError == EACCES &&
               romLoadErrorText(path, result) ==
                   "Load error: " + path + " could not be opened: Permission denied\n";
    };
    // A process that is not root is already refused by the permission bits, so the check can run
    // in place.
    if (::geteuid() != 0) {
        EXPECT_TRUE(check());
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group ID is dropped before the user ID, because once the user is no longer root the
        // group can no longer be changed. Exit code 2 marks a child that failed to drop its
        // privileges, as distinct from a check that failed. _exit skips the parent's exit handlers
        // in the child.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the child could not become nobody";
}

// A file whose second page cannot be read: the process's own memory, read through
// /proc/self/mem from a mapping of a one-page file that is two pages long (the page past
// the file's end has nothing behind it).
TEST(RomFile, ReadErrorPartwayIsALoadErrorAndKeepsTheLinesBeforeIt) {
    // The loop fills one page with "Mxxxx=yyyy" lines of 11 bytes each and stops when another line
    // would not fit. For a 4096-byte page that is 372 lines (4092 bytes), after which 4 newlines
    // pad the text to exactly one page as empty lines.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::string text;
    for (unsigned address = 0; text.size() + 11 <= page; ++address) {
        char line[16];
        std::snprintf(line, sizeof line, "M%04x=%04x\n", address, address + 1);
        text += line;
    }
    text.resize(page, '\n');
    TempDir dir;
    const int file = ::open(dir.write("PAGE.ROM", text).c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    // The mapping is two pages long but the file covers only the first one. Reading the second
    // page through /proc/self/mem then fails partway through the read, instead of ending at the
    // file's end.
    void* mapping = ::mmap(nullptr, 2 * page, PROT_READ, MAP_SHARED, file, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    const int memory = ::open("/proc/self/mem", O_RDONLY);
    if (memory < 0) {
        ::munmap(mapping, 2 * page);
        ::close(file);
        GTEST_SKIP() << "no /proc/self/mem here";
    }
    // The file offset of /proc/self/mem is a virtual address, so the descriptor is moved to the
    // start of the mapping.
    ASSERT_EQ(
        ::lseek(memory, static_cast<off_t>(reinterpret_cast<std::uintptr_t>(mapping)), SEEK_SET),
        static_cast<off_t>(reinterpret_cast<std::uintptr_t>(mapping)));

    LoaderBench bench;
    const RomLoadResult result = loadRomDescriptor(bench.bus(), memory);
    ::close(memory);
    ::munmap(mapping, 2 * page);
    ::close(file);
    EXPECT_EQ(result.error, RomFileError::ReadFailed);
    EXPECT_EQ(result.systemError, EIO);
    // The first page ends in complete lines and empty padding, so the failure is a read error, not
    // a corrupt line. Words from the first page, up to 0x0100 = 0x0101, stay in memory.
    EXPECT_FALSE(result.corrupt.has_value());
    EXPECT_EQ(bench.bus().memory[0x0000], 1);
    EXPECT_EQ(bench.bus().memory[0x0100], 0x0101);
}

TEST(RomStream, ReadsWithoutAFile) {
    LoaderBench bench;
    // No line end follows the last line, and that line is still stored.
    std::istringstream in("M0005=0042\nM0006=0043");
    const RomLoadResult result = loadRomStream(bench.bus(), in);
    EXPECT_TRUE(result.loaded());
    EXPECT_EQ(bench.bus().memory[0x0005], 0x0042);
    EXPECT_EQ(bench.bus().memory[0x0006], 0x0043);
}

}  // namespace
}  // namespace vireo
