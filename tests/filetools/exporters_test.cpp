/*
 * Tests the listing, compatibility ROM and binary exporters and the export menu. Each test queues
 * a begin address, an end address, a file name and a key press, then runs the exporter inside a
 * fresh temporary working directory. The checks cover the exact file bytes, the console rows, a
 * ROM file read back through loadRomFile, the clamping done by exportEndAddress, and which files
 * remain after an open or a write fails.
 */
#include "filetools/exporters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/opcode_table.h"
#include "filetools/rom_loader.h"
#include "support/titles.h"
#include "tool_test_support.h"

namespace vireo {
namespace {

// Column heads and rule shared by every listing; each expected listing below adds its own lines
// after them.
const std::string kColumnHeader =
    "   Address   | Ins | Opr |ASCII| Instr. | Opr \n"
    "-------------+-----+-----+-----+--------+-----\n";

// Same bench as in the dump tests but without a CPU reset, since the exporters are given only the
// bus. Member order again makes dir exist before inDir enters it.
struct ExportBench : LoaderBench {
    TempDir dir;
    ScopedWorkingDirectory inDir{dir.path};
    std::string file(const std::string& name) const { return readFileBytes(dir.file(name)); }
    // Types the three entries in prompt order and queues the key for the closing wait; the run
    // helpers below differ only in which exporter they call.
    void type3(const std::string& begin, const std::string& end, const std::string& name) {
        typeLine(begin);
        typeLine(end);
        typeLine(name);
        pressKey();
    }
    void listing(const std::string& begin, const std::string& end, const std::string& name) {
        type3(begin, end, name);
        runListingExport(console, bus());
    }
    void rom(const std::string& begin, const std::string& end, const std::string& name) {
        type3(begin, end, name);
        runRomExport(console, bus());
    }
    void binary(const std::string& begin, const std::string& end, const std::string& name) {
        type3(begin, end, name);
        runBinaryExport(console, bus());
    }
};

// Builds an expected listing: the title with kVersion, the span line, a blank line, the column
// header, then the instruction lines, all with CR LF.
std::string listingFile(const std::string& spanLine, const std::string& lines) {
    return crlf("Vireo Emulator TXT Exporter v" + std::string(kVersion) + "\n" + spanLine + "\n\n" +
                kColumnHeader + lines);
}

// The end is inclusive, so $0000 to $0002 gives three lines. Each line is M, four hex digits of
// address, =, and four hex digits of value; $0001 was never written and exports as 0000.
TEST(RomExport, ThreeWordsFromZero) {
    ExportBench bench;
    bench.bus().memory[0x0000] = 0x1A2B;
    bench.bus().memory[0x0002] = 0xFFFF;
    bench.rom("$0000", "$0002", "prog");
    EXPECT_EQ(bench.file("prog.ROM"), "M0000=1a2b\r\nM0001=0000\r\nM0002=ffff\r\n");
}

// $1f00 to $1fff hold address * 7 cut to 16 bits, and $2000 to $20ff hold no word, so they export
// whatever reads there. Loading the file into a fresh machine must give the same words, each
// marked present and write-protected, and leave the neighbours $1eff and $2100 alone.
TEST(RomExport, RoundTripRestoresTheWordsPresentAndProtected) {
    ExportBench bench;
    for (int address = 0x1F00; address <= 0x1FFF; ++address)
        bench.bus().memory[address] = static_cast<Word>(address * 7);
    bench.rom("$1f00", "$20ff", "prog");  // half of the range has nothing present
    // A copy of memory after the export; the fresh machine must match these values.
    const auto exported = bench.bus().memory;

    // A separately initialised machine, so every value and flag in the range comes only from the
    // file.
    auto fresh = std::make_unique<Machine>();
    initialiseMachine(*fresh);
    const RomLoadResult result = loadRomFile(fresh->bus, bench.dir.file("prog.ROM"));
    ASSERT_TRUE(result.loaded());
    EXPECT_FALSE(result.corrupt);
    for (int address = 0x1F00; address <= 0x20FF; ++address) {
        EXPECT_EQ(fresh->bus.memory[address], exported[address]) << address;
        EXPECT_TRUE(fresh->bus.present[address]) << address;
        EXPECT_TRUE(fresh->bus.writeProtect[address]) << address;
    }
    EXPECT_FALSE(fresh->bus.writeProtect[0x1EFF]);  // outside the range: untouched
    EXPECT_FALSE(fresh->bus.present[0x2100]);
}

// Each word splits into a byte of the _HI file and a byte of the _LO file: 0x1A2B gives 1A and 2B,
// 0x00FF gives 00 and FF, and the absent word at $2000 gives A5 in both.
TEST(BinaryExport, HighAndLowBytes) {
    ExportBench bench;
    bench.bus().memory[0x1FFE] = 0x1A2B;
    bench.bus().memory[0x1FFF] = 0x00FF;
    bench.binary("$1ffe", "$2000", "prog");  // $2000 holds the fill word
    EXPECT_EQ(bench.file("prog_HI.BIN"), std::string("\x1A\x00\xA5", 3));
    EXPECT_EQ(bench.file("prog_LO.BIN"), std::string("\x2B\xFF\xA5", 3));
}

// With the begin above the end no word is exported, but every file is still created. The listing
// header gives the span as 5 - 10 modulo 65536, which is 65531.
TEST(Exporters, BeginAboveEndWritesHeaderOnlyAndEmptyFiles) {
    ExportBench bench;
    bench.listing("10", "5", "prog");
    EXPECT_EQ(bench.file("prog.TXT"),
              listingFile("This program spans 65531 bytes from decimal address 10 to 5", ""));
    bench.rom("10", "5", "prog");
    EXPECT_TRUE(fileExists(bench.dir.file("prog.ROM")));
    EXPECT_EQ(bench.file("prog.ROM"), "");
    bench.binary("10", "5", "prog");
    EXPECT_TRUE(fileExists(bench.dir.file("prog_HI.BIN")));
    EXPECT_EQ(bench.file("prog_HI.BIN"), "");
    EXPECT_EQ(bench.file("prog_LO.BIN"), "");
}

// exportEndAddress turns an end above $ffff or below zero into $ffff and keeps other ends
// unchanged.
TEST(Exporters, EndAboveTheTopOrNegativeIsTheTop) {
    EXPECT_EQ(exportEndAddress(0x12345), 0xFFFF);
    EXPECT_EQ(exportEndAddress(-1), 0xFFFF);
    EXPECT_EQ(exportEndAddress(-65536), 0xFFFF);
    EXPECT_EQ(exportEndAddress(0xFFFF), 0xFFFF);
    EXPECT_EQ(exportEndAddress(5), 5);
    ExportBench bench;
    // $12345 is clamped to $ffff, so only $fffe and $ffff are written, with their start-up values.
    bench.rom("$fffe", "$12345", "prog");
    EXPECT_EQ(bench.file("prog.ROM"), "Mfffe=0100\r\nMffff=0000\r\n");
    bench.rom("$1fffe", "-1", "prog");  // the begin keeps its low 16 bits
    EXPECT_EQ(bench.file("prog.ROM"), "Mfffe=0100\r\nMffff=0000\r\n");
    // The span is the end minus the begin, so $fffe to $ffff counts 1 byte.
    bench.listing("$fffe", "-7", "prog");
    const std::string start =
        crlf("Vireo Emulator TXT Exporter v" + std::string(kVersion) +
             "\n"
             "This program spans 1 bytes from decimal address 65534 to 65535\n");
    EXPECT_EQ(bench.file("prog.TXT").substr(0, start.size()), start);
}

// A one-word instruction leaves the operand column blank and shows two characters, and the zero
// word decodes as NOP. From 0 to 1 the span is 1, yet two lines are written because the end is
// inclusive.
TEST(ListingExport, StartUpMemoryFromZeroToOne) {
    ExportBench bench;
    bench.listing("$0000", "$0001", "prog");
    EXPECT_EQ(bench.file("prog.TXT"),
              listingFile("This program spans 1 bytes from decimal address 0 to 1",
                          "$0000 [00000] $0000       ..  \tNOP\n"
                          "$0001 [00001] $0000       ..  \tNOP\n"));
}

// A two-word instruction at the end of the range still takes its operand from $0101, outside the
// range, and shows four characters for the two words.
TEST(ListingExport, TwoWordInstructionAtTheEndTakesItsOperandFromAfterIt) {
    ExportBench bench;
    bench.bus().memory[0x0100] = Op::LDA;
    bench.bus().memory[0x0101] = 0x0200;
    bench.listing("$0100", "$0100", "prog");
    EXPECT_EQ(bench.file("prog.TXT"),
              listingFile("This program spans 0 bytes from decimal address 256 to 256",
                          "$0100 [00256] $0001 $0200 ....\tLDA\t $0200\n"));
}

// At $ffff the operand is read from $0000, where 0x4142 gives "AB", and the listing has no line
// for $0000.
TEST(ListingExport, TwoWordInstructionAtTheTopTakesItsOperandFromZeroAndEnds) {
    ExportBench bench;
    bench.bus().memory[0xFFFF] = Op::LDAI;  // an operand and a calculated address
    bench.bus().memory[0x0000] = 0x4142;
    bench.listing("$ffff", "$ffff", "prog");
    EXPECT_EQ(bench.file("prog.TXT"),
              listingFile("This program spans 0 bytes from decimal address 65535 to 65535",
                          "$ffff [65535] $0009 $4142 ..AB\tLDAI\t $4142 *\n"));
}

// RESET adds a note line after its own line, and the absent word at $2000 reads as a5a5 and
// decodes as OPEN BUS instead of a mnemonic.
TEST(ListingExport, OpenBusAndTheNoteAfterReset) {
    ExportBench bench;
    bench.bus().memory[0x1FFE] = Op::RESET;
    bench.listing("$1ffe", "$2000", "prog");
    EXPECT_EQ(bench.file("prog.TXT"),
              listingFile("This program spans 2 bytes from decimal address 8190 to 8192",
                          "$1ffe [08190] $0066       .f  \tRESET\n"
                          "\t\t\tTHIS INSTRUCTION IS NOT FULLY EMULATED!\n"
                          "$1fff [08191] $0000       ..  \tNOP\n"
                          "$2000 [08192] $a5a5       \xA5\xA5  \tOPEN BUS\n"));
}

// Rows 12 to 15 show the progress messages; the failure tests below place their errors relative to
// them.
TEST(ListingExport, ScreenTextsAndCursorRows) {
    ExportBench bench;
    bench.listing("0", "1", "prog");
    const std::vector<std::string> expected = {
        kBannerTitleRow,
        std::string(80, '='),
        "",
        "Disassembly export mode",
        "Use $ to denote hex.",
        "Start address?",
        "",
        "End address?",
        "",
        "Filename? Press return to exit.",
        "If a file with this name already exists, it will be overwritten!",
        "",
        "Exporting...",
        "Finished writing header. Decoding and writing.",
        "This might take a moment, please wait...",
        "Done.",
    };
    for (std::size_t y = 0; y < expected.size(); ++y)
        EXPECT_EQ(bench.trimmedRow(static_cast<int>(y)), expected[y]) << "row " << y;
    EXPECT_EQ(bench.trimmedRow(24), "Waiting for user...");
    EXPECT_TRUE(bench.input.script.empty());
}

// The ROM and binary exporters share prompts and rows and differ only in the title on row 3.
TEST(RomExport, ScreenTexts) {
    for (bool binary : {false, true}) {
        ExportBench bench;
        if (binary) bench.binary("0", "1", "prog");
        else bench.rom("0", "1", "prog");
        EXPECT_EQ(bench.trimmedRow(3),
                  binary ? "Binary file exporter" : "Compatibility ROM Exporter");
        EXPECT_EQ(bench.trimmedRow(4), "Use $ to denote hex.");
        EXPECT_EQ(bench.trimmedRow(5), "ROM begin address?");
        EXPECT_EQ(bench.trimmedRow(7), "ROM end address?");
        EXPECT_EQ(bench.trimmedRow(9), "Filename? Press return to exit.");
        EXPECT_EQ(bench.trimmedRow(12), "Exporting...");
        EXPECT_EQ(bench.trimmedRow(13), "Done.");
        EXPECT_TRUE(bench.input.script.empty());
    }
}

// A bad begin is reported on row 7, where the end prompt would go, and a bad end on row 9.
// 4294967296, which is 2^32, is refused, while $12345 above is accepted and clamped.
TEST(Exporters, EntryThatIsNoNumberCancelsWithoutAFile) {
    struct Case {
        std::vector<std::string> entries;
        int row;
        const char* message;
    };
    const Case cases[] = {
        {{"begin"}, 7, "Not a number: begin"},
        {{"$g"}, 7, "Not a number: $g"},
        {{"0", "end"}, 9, "Not a number: end"},
        {{"0", "4294967296"}, 9, "Not a number: 4294967296"},
    };
    for (const Case& c : cases) {
        ExportBench bench;
        for (const std::string& entry : c.entries) bench.typeLine(entry);
        bench.pressKey();
        runListingExport(bench.console, bench.bus());
        EXPECT_EQ(bench.trimmedRow(c.row), c.message);
        EXPECT_EQ(bench.trimmedRow(24), "Waiting for user...");
        EXPECT_TRUE(bench.input.script.empty());
        EXPECT_TRUE(std::filesystem::is_empty(bench.dir.path)) << c.message;
    }
}

// An empty entry at any prompt returns at once, leaving the queued key press unread and creating
// no file.
TEST(Exporters, EmptyEntryCancelsWithoutAFile) {
    for (const std::vector<std::string>& entries :
         {std::vector<std::string>{""}, {"0", ""}, {"0", "1", ""}}) {
        ExportBench bench;
        for (const std::string& entry : entries) bench.typeLine(entry);
        bench.pressKey();
        runRomExport(bench.console, bench.bus());
        EXPECT_EQ(bench.input.script.size(), 1u);  // no key wait
        EXPECT_TRUE(std::filesystem::is_empty(bench.dir.path));
    }
}

// m opens the modern ROM entry, which only shows a notice and waits for the key queued here, so
// the three key waits are menu, notice and menu again.
TEST(ExportMenu, EntriesAndKeys) {
    ExportBench bench;
    bench.input.recordScreens = true;
    bench.type("m");  // the modern ROM entry
    bench.pressKey();
    bench.type("D");  // upper case: back to the main menu
    runExportTools(bench.console, bench.bus());
    EXPECT_TRUE(bench.input.script.empty());
    const std::vector<std::string> expected = {
        kBannerTitleRow,
        std::string(80, '='),
        "",
        "Memory export tool",
        " Disassemble program",
        " Compatibility ROM format export",
        " Modern ROM format export",
        " Binary file export",
        "",
        " Return to main menu",
    };
    for (std::size_t y = 0; y < expected.size(); ++y)
        EXPECT_EQ(bench.trimmedRow(static_cast<int>(y)), expected[y]) << "row " << y;
    // The D of " Disassemble program" on row 4 is the hot letter, drawn in attribute 10.
    EXPECT_EQ(bench.attributeAt(1, 4), 10);
    ASSERT_EQ(bench.input.screensAtKeyWaits.size(), 3u);
    const ConsoleScreen& stub = bench.input.screensAtKeyWaits[1];
    EXPECT_EQ(test::trimmed(consoleRowText(stub, 3)), "This feature is not available yet.");
    EXPECT_EQ(test::trimmed(consoleRowText(stub, 4)), "Come back at a later date.");
    EXPECT_TRUE(std::filesystem::is_empty(bench.dir.path));
}

// A failed open is reported on row 13, where "Done." would go, with row 14 left blank; the
// directory named prog.TXT stays.
TEST(ExportFailures, MissingDirectoryAndDirectoryNamedLikeTheFile) {
    ExportBench bench;
    bench.rom("0", "1", "missing/prog");
    EXPECT_EQ(bench.trimmedRow(13), "Could not write missing/prog.ROM: No such file or directory");
    EXPECT_EQ(bench.trimmedRow(14), "");
    EXPECT_TRUE(bench.input.script.empty());

    std::filesystem::create_directory(bench.dir.path / "prog.TXT");
    bench.listing("0", "1", "prog");
    EXPECT_EQ(bench.trimmedRow(13), "Could not write prog.TXT: Is a directory");
    EXPECT_EQ(bench.trimmedRow(14), "");
    EXPECT_TRUE(std::filesystem::is_directory(bench.dir.path / "prog.TXT"));
}

// When the _LO file cannot be opened, the _HI file is removed as well, so no half pair remains.
TEST(ExportFailures, SecondFileOfThePairFailingRemovesTheFirst) {
    ExportBench bench;
    std::filesystem::create_directory(bench.dir.path / "prog_LO.BIN");
    bench.binary("0", "1", "prog");
    EXPECT_EQ(bench.trimmedRow(13), "Could not write prog_LO.BIN: Is a directory");
    EXPECT_EQ(bench.trimmedRow(14), "");
    EXPECT_FALSE(fileExists(bench.dir.file("prog_HI.BIN")));
}

// Under a 4096-byte limit each export of the whole memory fails partway. The listing reports on
// row 15, after its three progress rows, and the ROM and binary exports report on row 13. No
// output file is left, and for the pair neither file remains.
TEST(ExportFailures, WritesFailingMidwayLeaveNoFile) {
    ExportBench bench;
    const bool listingReported = runWithFileSizeLimit(4096, [&bench] {
        bench.listing("0", "$ffff", "big");
        return bench.trimmedRow(15) == "Could not write big.TXT: File too large" &&
               bench.trimmedRow(16).empty() && bench.input.script.empty();
    });
    EXPECT_TRUE(listingReported);
    EXPECT_FALSE(fileExists(bench.dir.file("big.TXT")));

    const bool romReported = runWithFileSizeLimit(4096, [&bench] {
        bench.rom("0", "$ffff", "big");
        return bench.trimmedRow(13) == "Could not write big.ROM: File too large";
    });
    EXPECT_TRUE(romReported);
    EXPECT_FALSE(fileExists(bench.dir.file("big.ROM")));

    const bool pairReported = runWithFileSizeLimit(4096, [&bench] {
        bench.binary("0", "$ffff", "big");
        return bench.trimmedRow(13) == "Could not write big_HI.BIN: File too large";
    });
    EXPECT_TRUE(pairReported);
    EXPECT_FALSE(fileExists(bench.dir.file("big_HI.BIN")));
    EXPECT_FALSE(fileExists(bench.dir.file("big_LO.BIN")));
}

}  // namespace
}  // namespace vireo
