/*
 * Drives the memory, stack and CPU dump tools and the dump menu by queuing console input before
 * each tool runs, then checks the bytes of the file written and the text left on the console rows.
 * DumpBench runs every test inside a fresh temporary directory that it makes the working
 * directory, so the relative names typed here land there and an empty directory shows that no file
 * was made. Each helper types the entries in prompt order, queues one key press for the closing
 * wait, and only then calls the tool, which reads that queued script. Expected files are written
 * with plain line ends and passed through crlf, because the tools end their lines with CR LF.
 */
#include "filetools/dump_tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/number_format.h"
#include "support/titles.h"
#include "tool_test_support.h"

namespace vireo {
namespace {

// Column heads of a memory dump: one column per word offset from +0 to +F, so each data line holds
// sixteen words.
const std::string kMemoryHeader2 =
    "$ADDR\t +0   +1   +2   +3   +4   +5   +6   +7   +8   +9   +A   +B   +C   +D   +E   +F\n";
// The data part of a line whose sixteen words are all zero, after its address: each word as four
// hex digits, then the character column. In that column words 0-3 and 4-7 give eight characters
// each and words 8-15 give sixteen, two per word, with zero bytes shown as dots.
const std::string kZeroLine =
    "\t" + repeated("0000 ", 15) + "0000 :: ........ ........ " + repeated("..", 8) + "\n";
// The same layout for sixteen a5a5 words, the value read at addresses where no word is present;
// each A5 byte appears as itself in the character column, not as a dot.
const std::string kFillLine = "\t" + repeated("a5a5 ", 15) + "a5a5 :: " + repeated("\xA5", 8) +
                              " " + repeated("\xA5", 8) + " " + repeated("\xA5", 16) + "\n";

// Members are built in declaration order, so dir exists before inDir makes it the working
// directory, and they are destroyed in reverse order. The constructor resets the CPU, which gives
// the stack and CPU dumps their start-up values, such as SP $0100.
struct DumpBench : LoaderBench {
    TempDir dir;
    ScopedWorkingDirectory inDir{dir.path};
    DumpBench() { resetCpu(*machine); }
    // Reads the whole file from the temporary directory as raw bytes, so CR LF line ends and A5
    // bytes are compared exactly.
    std::string file(const std::string& name) const { return readFileBytes(dir.file(name)); }
    // Entries are typed as lines in prompt order: start address, count of sixteen-word lines, file
    // name. A tool that stops early leaves the rest of the script unread, and the tests detect
    // this through input.script.
    void memoryDump(const std::vector<std::string>& entries) {
        for (const std::string& entry : entries) typeLine(entry);
        pressKey();
        runMemoryDump(console, bus());
    }
    // The stack or CPU dump into the file `name` (the tool adds the extension).
    void stackDump(const std::string& name) {
        typeLine(name);
        pressKey();
        runStackDump(console, *machine);
    }
    // Same sequence as stackDump, for the CPU dump, which adds its own extension (.cpu in the
    // tests).
    void cpuDump(const std::string& name) {
        typeLine(name);
        pressKey();
        runCpuDump(console, *machine);
    }
};

// One line from $0000: the header's end address is the start of the last line, so a count of 1
// gives $0000 to $0000.
TEST(MemoryDump, OneLineFromZero) {
    DumpBench bench;
    // 0x4142 shows as "AB" in the character column, high byte first; 0x7E20 in the last column
    // shows as "~ ".
    bench.bus().memory[0x0000] = 0x4142;
    bench.bus().memory[0x000F] = 0x7E20;
    // The $ marks the start as hex, the count 1 is decimal, and the tool adds .mem to the name.
    bench.memoryDump({"$0000", "1", "prog"});
    EXPECT_EQ(bench.file("prog.mem"), crlf("System memory dump $0000 [00000] to $0000 [00000]\n" +
                                           kMemoryHeader2 + "$0000\t4142 " + repeated("0000 ", 14) +
                                           "7e20 :: AB...... ........ ..............~ \nEOF\n"));
}

// Each prompt sits on its own row with a blank row after it; the error messages tested below take
// the row of the prompt that would have come next.
TEST(MemoryDump, ScreenTextsAndCursorRows) {
    DumpBench bench;
    bench.input.recordScreens = true;
    bench.memoryDump({"0", "1", "prog"});
    const std::vector<std::string> expected = {
        kBannerTitleRow,
        std::string(80, '='),
        "",
        "Memory range dump tool",
        "Start address? Use $ to denote hex.",
        "",
        "Number of bytes x16?",
        "",
        "Filename? Press return to exit.",
        "If a file with this name already exists, it will be overwritten!",
        "",
        "Done writing header, dumping memory data...",
        "Done.",
    };
    for (std::size_t y = 0; y < expected.size(); ++y)
        EXPECT_EQ(bench.trimmedRow(static_cast<int>(y)), expected[y]) << "row " << y;
    // Row 24, the bottom row, holds the final wait for the queued key press; an empty script shows
    // that the key was read.
    EXPECT_EQ(bench.trimmedRow(24), "Waiting for user...");
    EXPECT_TRUE(bench.input.script.empty());
}

// $1FF0 with 2 lines ends at $1FF0 + 16 = $2000. The first line reads sixteen present zero words,
// and the second reads the fill word for sixteen absent ones.
TEST(MemoryDump, SecondLineShowsWordsThatAreNotPresent) {
    DumpBench bench;
    bench.memoryDump({"$1FF0", "2", "prog"});
    EXPECT_EQ(bench.file("prog.mem"),
              crlf("System memory dump $1ff0 [08176] to $2000 [08192]\n" + kMemoryHeader2 +
                   "$1ff0" + kZeroLine + "$2000" + kFillLine + "EOF\n"));
}

// A count of 0 from 16 gives an end of 16 - 16 = $0000, which is below the start, so only the
// header and EOF are written.
TEST(MemoryDump, NoLinesFromSixteenOnWritesNoDataLine) {
    DumpBench bench;
    bench.memoryDump({"16", "0", "prog"});
    EXPECT_EQ(bench.file("prog.mem"), crlf("System memory dump $0010 [00016] to $0000 [00000]\n" +
                                           kMemoryHeader2 + "EOF\n"));
}

// A count of 0 from 5 dumps to the top instead. Lines start at 5, 21, and so on up to 5 + 4095 *
// 16 = $fff5, which makes 4096 lines.
TEST(MemoryDump, NoLinesBelowSixteenDumpsToTheTopAndEnds) {
    DumpBench bench;
    bench.memoryDump({"5", "0", "prog"});
    const std::string bytes = bench.file("prog.mem");
    const std::string header = crlf("System memory dump $0005 [00005] to $ffff [65535]\n" +
                                    kMemoryHeader2 + "$0005" + kZeroLine);
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    std::size_t lines = 0;
    for (char c : bytes) lines += c == '\n';
    EXPECT_EQ(lines, 2u + 4096u + 1u);  // header, $0005 to $fff5 in steps of 16, EOF
    // The last line runs past $FFFF and takes its last five words from $0000 on.
    const std::string tail = crlf(
        "$fff5\ta5a5 a5a5 a5a5 a5a5 a5a5 0000 0000 0000 41ff 0100 0000 0000 0000 0000 0000 "
        "0000 :: " +
        repeated("\xA5", 8) + " \xA5\xA5...... A\xFF" + repeated(".", 14) + "\nEOF\n");
    // The wrapped words from $0000 to $0004 are all zero here, since nothing was written to them.
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
}

// The end is $0100 + 15 * 16 = $01f0, the start of the sixteenth line.
TEST(MemoryDump, SixteenLinesForTheCountSixteen) {
    DumpBench bench;
    bench.memoryDump({"$100", "16", "prog"});
    const std::string bytes = bench.file("prog.mem");
    const std::string header = "System memory dump $0100 [00256] to $01f0 [00496]\r\n";
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    std::size_t lines = 0;
    for (char c : bytes) lines += c == '\n';
    EXPECT_EQ(lines, 2u + 16u + 1u);
}

// The extension is appended whatever the typed name already ends with.
TEST(MemoryDump, TypedExtensionIsKept) {
    DumpBench bench;
    bench.memoryDump({"0", "1", "prog.mem"});
    EXPECT_TRUE(fileExists(bench.dir.file("prog.mem.mem")));
    EXPECT_FALSE(fileExists(bench.dir.file("prog.mem")));
}

// A rejected entry is reported on the next prompt's row (6 after the start, 8 after the count),
// after which the tool waits for a key and writes nothing. The eleven-digit value is refused as a
// number too.
TEST(MemoryDump, EntryThatIsNoNumberCancelsWithoutAFile) {
    struct Case {
        std::vector<std::string> entries;
        int row;
        const char* message;
    };
    const Case cases[] = {
        {{"start"}, 6, "Not a number: start"},
        {{"$"}, 6, "Not a number: $"},
        {{"99999999999"}, 6, "Not a number: 99999999999"},
        {{"0", "$10"}, 8, "Not a number: $10"},  // the count is decimal only
        {{"0", "many"}, 8, "Not a number: many"},
    };
    // A fresh bench per case gives each case its own empty directory and script.
    for (const Case& c : cases) {
        DumpBench bench;
        bench.memoryDump(c.entries);
        EXPECT_EQ(bench.trimmedRow(c.row), c.message);
        EXPECT_EQ(bench.trimmedRow(24), "Waiting for user...");
        EXPECT_TRUE(bench.input.script.empty());
        EXPECT_TRUE(std::filesystem::is_empty(bench.dir.path)) << c.message;
    }
}

// An empty entry at the start, count or name prompt returns at once: the queued key press stays
// unread and no file is made.
TEST(MemoryDump, EmptyEntryCancelsAtEachPrompt) {
    for (const std::vector<std::string>& entries :
         {std::vector<std::string>{""}, {"0", ""}, {"0", "1", ""}}) {
        DumpBench bench;
        bench.memoryDump(entries);
        EXPECT_EQ(bench.input.script.size(), 1u);  // no key wait
        EXPECT_TRUE(std::filesystem::is_empty(bench.dir.path));
    }
}

// At start-up the stack runs from $0100 to $02ff with SP at $0100. Each of its 512 words gets a
// line of address and value, starting with the word written at $0100.
TEST(StackDump, AfterStartUp) {
    DumpBench bench;
    bench.bus().memory[0x0100] = 0x1234;
    bench.stackDump("prog");
    std::string expected =
        "CPU Stack dump\n"
        "Stack begins at $0100 [00256]\n"
        "Stack ends at   $02ff [00767]\n"
        "Stack pointer is at $0100 [00256]\n"
        "$0100 [00256]\t$1234 [04660]\n";
    // The remaining words, all zero, fill out both pages up to $02ff.
    for (int address = 0x0101; address <= 0x01FF; ++address)
        expected += hexDec(static_cast<Word>(address)) + "\t$0000 [00000]\n";
    for (int address = 0x0200; address <= 0x02FF; ++address)
        expected += hexDec(static_cast<Word>(address)) + "\t$0000 [00000]\n";
    expected += "EOF\n";
    EXPECT_EQ(bench.file("prog.stk"), crlf(expected));

    // The screen gives the size as 511 bytes, which is $02ff - $0100, and shows "Done." after a
    // blank row.
    EXPECT_EQ(bench.trimmedRow(3), "CPU Stack dump tool");
    EXPECT_EQ(bench.trimmedRow(5), "The stack is 511 bytes from $0100 to $2ff");
    EXPECT_EQ(bench.trimmedRow(7), "Filename? Press return to exit.");
    EXPECT_EQ(bench.trimmedRow(10), "Done writing header, dumping stack data...");
    EXPECT_EQ(bench.trimmedRow(11), "");
    EXPECT_EQ(bench.trimmedRow(12), "Done.");
}

// The begin is read from the word at kStackBase, which the tail shows at $fffe. From $fe00 the end
// is $fe00 + $1ff = $ffff, so 512 data lines follow the four header lines.
TEST(StackDump, BaseAtFe00EndsAtTheTop) {
    DumpBench bench;
    bench.bus().memory[kStackBase] = 0xFE00;
    bench.stackDump("prog");
    const std::string bytes = bench.file("prog.stk");
    std::size_t lines = 0;
    for (char c : bytes) lines += c == '\n';
    EXPECT_EQ(lines, 4u + 512u + 1u);
    // $fe00 itself holds no word, so its value is the fill word $a5a5.
    EXPECT_NE(bytes.find(crlf("Stack ends at   $ffff [65535]\nStack pointer is at $0100 [00256]\n"
                              "$fe00 [65024]\t$a5a5 [42405]\n")),
              std::string::npos);
    const std::string tail =
        crlf("$fffe [65534]\t$fe00 [65024]\n$ffff [65535]\t$0000 [00000]\nEOF\n");
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
    EXPECT_EQ(bench.trimmedRow(5), "The stack is 511 bytes from $fe00 to $ffff");
}

// From $ff00 the end $ff00 + $1ff wraps to $00ff, below the begin, so no data line is written. The
// screen still reports 511 bytes and prints the end without leading zeros.
TEST(StackDump, BaseAtFf00WritesNoDataLine) {
    DumpBench bench;
    bench.bus().memory[kStackBase] = 0xFF00;
    bench.stackDump("prog");
    EXPECT_EQ(bench.file("prog.stk"), crlf("CPU Stack dump\n"
                                           "Stack begins at $ff00 [65280]\n"
                                           "Stack ends at   $00ff [00255]\n"
                                           "Stack pointer is at $0100 [00256]\n"
                                           "EOF\n"));
    EXPECT_EQ(bench.trimmedRow(5), "The stack is 511 bytes from $ff00 to $ff");
}

// With PC at $fffd the four following reads fall at $fffe, $ffff, $0000 and $0001, so the word
// written at $0000 shows up as PC+3.
TEST(CpuDump, WholeFile) {
    DumpBench bench;
    MachineState& cpu = bench.machine->cpu;
    cpu.A = 0x1A2B;
    cpu.Y = 0xFFFF;
    cpu.R = 1;
    cpu.C = 1;  // the status value is not refreshed here: the dump must do it
    cpu.G = 1;
    cpu.halted = true;
    cpu.stopReason = StopReason::OpenBus;
    cpu.MC = 0x1F;
    cpu.TA = 3;
    // The cycle count is printed as eight hex and nine decimal digits: 26 becomes 0000001a
    // [000000026].
    cpu.totalCycles = 26;
    cpu.PC = 0xFFFD;
    bench.bus().memory[0x0000] = 0x4142;
    bench.cpuDump("state");
    EXPECT_EQ(bench.file("state.cpu"),
              crlf("CPU Status dump\n"
                   "Start address $0000 [00000]\n"
                   "Software Interrupt Vector $0000 [00000]\n"
                   "First Interrupt Vector $0000 [00000]\n"
                   "Second Interrupt Vector $0000 [00000]\n"
                   "PC $fffd [65533]\tSP $0100 [00256]\tSI $41ff [16895]\n"
                   "RT $0000 [00000]\tIR $0000 [00000]\n"
                   " A $1a2b [06699]\t B $0000 [00000]\n"
                   " X $0000 [00000]\t Y $ffff [65535]\n"
                   " S $f025 [61477] [1111000000100101]\n"
                   "RETURN flag 0\tINT flag 1\tHLT 1\tIOP 5\n"
                   "EQU flag 0\tGT flag 1\tLT flag 0\tCAR flag 1\tZER flag 0\n"
                   "Microcode counter position $1f [31]\n"
                   "Timer A value $0003 [00003]\n"
                   "Timer B value $0000 [00000]\n"
                   "Timer Control Register $0000 [00000]\n"
                   "Total clock cycles 0000001a [000000026]\n"
                   "Data at [PC] $41ff [16895]\n"
                   "Data at next 4 addresses\n"
                   "PC+1 is $0100 [00256]\n"
                   "PC+2 is $0000 [00000]\n"
                   "PC+3 is $4142 [16706]\n"  // past $FFFF: from $0000 on
                   "PC+4 is $0000 [00000]\n"
                   "EOF\n"));
    EXPECT_EQ(bench.trimmedRow(0), kBannerTitleRow);
    EXPECT_EQ(bench.trimmedRow(3), "Done writing.");
    EXPECT_EQ(bench.trimmedRow(24), "Waiting for user...");
}

// cpuDumpText returns the dump as text, with no typing or file involved, so fields can be checked
// right after reset.
TEST(CpuDump, AfterResetAndSmallMicrocodeCounter) {
    DumpBench bench;
    // A counter below 16 shows its hex without padding but its decimal as two digits: $5 [05].
    bench.machine->cpu.MC = 5;
    const std::string text = cpuDumpText(*bench.machine);
    EXPECT_NE(text.find("\nPC $0000 [00000]\tSP $0100 [00256]\tSI $41ff [16895]\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nRETURN flag 0\tINT flag 0\tHLT 0\tIOP 0\n"), std::string::npos);
    EXPECT_NE(text.find("\nMicrocode counter position $5 [05]\n"), std::string::npos);
    EXPECT_NE(text.find("\nTotal clock cycles 00000000 [000000000]\n"), std::string::npos);
}

// The first screen saved at a key wait is the one that shows the panel with the name prompt below
// it.
TEST(CpuDump, ScreenShowsThePanelBeforeTheName) {
    DumpBench bench;
    bench.input.recordScreens = true;
    bench.cpuDump("state");
    ASSERT_FALSE(bench.input.screensAtKeyWaits.empty());
    const ConsoleScreen& asking = bench.input.screensAtKeyWaits.front();
    EXPECT_EQ(test::trimmed(consoleRowText(asking, 3)), "Current CPU Status Display");
    // The panel's nine rows, then three line ends: the name prompt follows.
    EXPECT_EQ(test::trimmed(consoleRowText(asking, 16)), "Filename? Press return to exit.");
    EXPECT_EQ(test::trimmed(consoleRowText(asking, 17)),
              "If a file with this name already exists, it will be overwritten!");
}

// Runs the menu itself. x and M are not taken as choices, m opens the memory tool (whose empty
// start address returns to the menu), and r leaves the menu.
TEST(DumpMenu, EntriesAndKeys) {
    DumpBench bench;
    bench.input.recordScreens = true;
    bench.type("xMm");   // an unknown key and an upper-case letter redraw the menu
    bench.typeLine("");  // the memory tool, cancelled at once
    bench.type("r");
    runDumpTools(bench.console, *bench.machine);
    EXPECT_TRUE(bench.input.script.empty());
    const std::vector<std::string> expected = {
        kBannerTitleRow, std::string(80, '='), "", "Dump tools menu",      "", " Memory range",
        " Stack data",   " CPU status",        "", " Return to main menu",
    };
    for (std::size_t y = 0; y < expected.size(); ++y)
        EXPECT_EQ(bench.trimmedRow(static_cast<int>(y)), expected[y]) << "row " << y;
    // Column 1 of row 5 is the M of " Memory range", drawn in attribute 10; the letter after it
    // uses 15.
    EXPECT_EQ(bench.attributeAt(1, 5), 10);  // the hot letter
    EXPECT_EQ(bench.attributeAt(2, 5), 15);
    // Menu, menu, menu, the memory tool's start address, menu.
    ASSERT_EQ(bench.input.screensAtKeyWaits.size(), 5u);
    EXPECT_EQ(test::trimmed(consoleRowText(bench.input.screensAtKeyWaits[3], 3)),
              "Memory range dump tool");
}

// The file cannot be opened, so the error takes row 11, where the header message would go, and row
// 12 stays blank with no "Done.".
TEST(DumpFailures, MissingDirectoryIsReportedWithoutDone) {
    DumpBench bench;
    bench.memoryDump({"0", "1", "missing/prog"});
    EXPECT_EQ(bench.trimmedRow(11), "Could not write missing/prog.mem: No such file or directory");
    EXPECT_EQ(bench.trimmedRow(12), "");
    EXPECT_EQ(bench.trimmedRow(24), "Waiting for user...");
    EXPECT_TRUE(bench.input.script.empty());
    EXPECT_TRUE(std::filesystem::is_empty(bench.dir.path));
}

// An existing directory with the target name makes the open fail. The stack tool reports it on row
// 10, after its info text, and the CPU tool on row 3; neither removes the directory.
TEST(DumpFailures, DirectoryNamedLikeTheFileIsReportedAndKept) {
    for (const char* extension : {".stk", ".cpu"}) {
        DumpBench bench;
        std::filesystem::create_directory(bench.dir.path / (std::string("prog") + extension));
        if (std::string(extension) == ".stk") bench.stackDump("prog");
        else bench.cpuDump("prog");
        const int row = std::string(extension) == ".stk" ? 10 : 3;
        EXPECT_EQ(bench.trimmedRow(row),
                  std::string("Could not write prog") + extension + ": Is a directory");
        EXPECT_EQ(bench.trimmedRow(row + 1), "");
        EXPECT_EQ(bench.trimmedRow(row + 2), "");  // no "Done."
        EXPECT_TRUE(
            std::filesystem::is_directory(bench.dir.path / ("prog" + std::string(extension))));
    }
}

// Under a 4096-byte limit the open succeeds and the header message fills row 11, so the failing
// write is reported on row 12 instead of "Done.". The checks run inside the lambda, whose result
// runWithFileSizeLimit returns.
TEST(DumpFailures, WriteFailingMidwayRemovesThePartialFile) {
    DumpBench bench;
    const bool reported = runWithFileSizeLimit(4096, [&bench] {
        bench.memoryDump({"0", "0", "big"});  // the whole memory: far more than 4096 bytes
        return bench.trimmedRow(12) == "Could not write big.mem: File too large" &&
               bench.trimmedRow(13).empty() && bench.input.script.empty();
    });
    EXPECT_TRUE(reported);
    EXPECT_FALSE(fileExists(bench.dir.file("big.mem")));
    // The same dump without a limit is written whole.
    bench.memoryDump({"0", "0", "big"});
    EXPECT_GT(readFileBytes(bench.dir.file("big.mem")).size(), 4096u);
    EXPECT_EQ(bench.trimmedRow(12), "Done.");
}

// A FIFO already holds the target name and nothing reads from it. The expected text is that of
// ENXIO, and the FIFO stays in place.
TEST(DumpFailures, FifoWithoutAReaderIsReportedAtOnceAndKept) {
    DumpBench bench;
    ASSERT_EQ(::mkfifo(bench.dir.file("pipe.mem").c_str(), 0600), 0);
    bench.memoryDump({"0", "1", "pipe"});  // waiting for a reader would hang here for good
    EXPECT_EQ(bench.trimmedRow(11), "Could not write pipe.mem: No such device or address");
    EXPECT_TRUE(std::filesystem::is_fifo(bench.dir.path / "pipe.mem"));
}

// Writes to /dev/full fail with ENOSPC, so a write through the symlink fails after the open.
// Neither the symlink nor the device is removed.
TEST(DumpFailures, DeviceThatFailsIsNeverRemoved) {
    if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    DumpBench bench;
    std::filesystem::create_symlink("/dev/full", bench.dir.path / "full.mem");
    bench.memoryDump({"0", "1", "full"});
    EXPECT_EQ(bench.trimmedRow(12), "Could not write full.mem: No space left on device");
    EXPECT_TRUE(std::filesystem::is_symlink(bench.dir.path / "full.mem"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// A count of 0 from 16 writes only the header and EOF, so a result under 200 bytes shows the
// 100000-byte file was truncated rather than overwritten in place.
TEST(DumpFailures, ExistingFileIsReplaced) {
    DumpBench bench;
    bench.dir.write("prog.mem", std::string(100000, 'x'));
    bench.memoryDump({"16", "0", "prog"});
    EXPECT_EQ(bench.file("prog.mem").substr(0, 6), "System");
    EXPECT_LT(bench.file("prog.mem").size(), 200u);
}

}  // namespace
}  // namespace vireo
