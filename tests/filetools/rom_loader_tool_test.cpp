#include <gtest/gtest.h>

#include <string>

#include "filetools/filetools.h"
#include "filetools_test_support.h"
#include "support/titles.h"

namespace vireo {
namespace {

const std::string kRule(80, '=');
// The rule fills its row, so the banner's line feed leaves row 2 blank.
constexpr int kFirstTextRow = 3;

// The ROM loader run from the menu in a folder that holds one file, `file` with `contents`:
// the user types `name`, then a key for the message that follows. `loaded` is what the
// tool returned.
struct MenuLoad : LoaderBench {
    TempDir dir;
    bool loaded = false;

    MenuLoad(const std::string& file, const std::string& contents, const std::string& name) {
        dir.write(file, contents);
        const ScopedWorkingDirectory inDir(dir.path);
        typeLine(name);
        pressKey();
        loaded = runRomLoaderTool(console, bus());
    }
};

TEST(RomLoaderTool, PromptAsksForANameWithoutExtension) {
    LoaderBench bench;
    bench.settings.backgroundColor = Color::Blue;
    printRomLoaderPrompt(bench.console);
    EXPECT_EQ(bench.trimmedRow(0), kBannerTitleRow);
    EXPECT_EQ(bench.row(1), kRule);
    EXPECT_EQ(bench.trimmedRow(kFirstTextRow), "Load ROM Tool");
    EXPECT_EQ(bench.trimmedRow(kFirstTextRow + 1), "File name to load? Press return to exit.");
    EXPECT_EQ(bench.trimmedRow(kFirstTextRow + 2), "Do not include the file extension!");
    EXPECT_EQ(cellAt(bench.console.screen, 0, kFirstTextRow + 1).attribute, 1 * 16 + 15);
    EXPECT_EQ(cellAt(bench.console.screen, 0, kFirstTextRow + 2).attribute, 1 * 16 + 12);
    EXPECT_EQ(bench.console.screen.attribute, normalAttribute(bench.console));
}

TEST(RomLoaderTool, NameWithoutExtensionOpensTheRomFile) {
    MenuLoad load("PROG.ROM", "M0100=00a5\nM0101=1234\n", "PROG");
    EXPECT_TRUE(load.loaded);
    EXPECT_EQ(load.bus().memory[0x0100], 0x00A5);
    EXPECT_EQ(load.bus().memory[0x0101], 0x1234);
    EXPECT_EQ(load.trimmedRow(0), kBannerTitleRow);
    EXPECT_EQ(load.row(1), kRule);
    EXPECT_EQ(load.trimmedRow(kFirstTextRow), "File loaded.");
    EXPECT_EQ(load.trimmedRow(24), "Waiting for user...");
    EXPECT_TRUE(load.input.script.empty());  // the key after the message was taken
}

TEST(RomLoaderTool, ExtensionTypedByTheUserIsDoubledAndReported) {
    MenuLoad load("PROG.ROM", "M0100=00a5\n", "PROG.ROM");
    EXPECT_FALSE(load.loaded);
    const LoaderBench untouched;
    EXPECT_EQ(load.bus().memory, untouched.machine->bus.memory);
    EXPECT_EQ(load.trimmedRow(0), "Load error: No such file PROG.ROM.ROM exists!");
    EXPECT_EQ(load.trimmedRow(1), "");
    EXPECT_EQ(load.trimmedRow(24), "Waiting for user...");
    EXPECT_TRUE(load.input.script.empty());
}

TEST(RomLoaderTool, EmptyNameReturnsAtOnceWithoutAMessage) {
    LoaderBench bench;
    bench.typeLine("");
    bench.pressKey();
    EXPECT_FALSE(runRomLoaderTool(bench.console, bench.bus()));
    EXPECT_EQ(bench.trimmedRow(0), kBannerTitleRow);
    EXPECT_EQ(bench.row(1), kRule);
    EXPECT_EQ(bench.trimmedRow(kFirstTextRow), "");
    EXPECT_EQ(bench.trimmedRow(24), "");       // no key wait
    EXPECT_EQ(bench.input.script.size(), 1u);  // the extra key is still there
}

TEST(RomLoaderTool, CorruptLineIsReportedAndTheLoadStillCompletes) {
    MenuLoad load("BAD.ROM", "M0000=0001\n\nhello there\nM0001=0002\n", "BAD");
    EXPECT_TRUE(load.loaded);
    EXPECT_EQ(load.bus().memory[0x0000], 1);
    EXPECT_EQ(load.bus().memory[0x0001], 0);
    const std::string expected = kBannerTitleRow + "\n" + kRule + "\n\n" +
                                 "An error occurred while reading the file at line 2\n"
                                 "The text of the line was:\n"
                                 "hello there\n"
                                 "The file is corrupt. Loaded program data may also be damaged.\n"
                                 "It is recommended that you restart the program now.\n"
                                 "\n"
                                 "File loaded.\n";
    EXPECT_EQ(load.screenText().substr(0, expected.size()), expected);
}

// The bad line comes from a file: its control bytes show as their code page 437 glyphs and
// neither ring the bell nor move the cursor, so the line shows whole and in place.
TEST(RomLoaderTool, ControlBytesOfTheCorruptLineShowAsGlyphs) {
    std::string controls;
    for (int byte = 1; byte < 32; ++byte) controls += static_cast<char>(byte);
    controls += '\x7f';
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"every control byte", "x" + controls + "y"},
        {"a bell and a tab", "bad\a\tline"},
        {"a backspace at the start", "\b\b\bbad"},
    };
    for (const Case& c : cases) {
        LoaderBench bench;
        moveCursor(bench.console, 0, 5);
        printCorruptLineReport(bench.console, CorruptLine{7, c.text});
        EXPECT_EQ(bench.console.screen.bellCount, 0u) << c.name;
        EXPECT_EQ(bench.trimmedRow(5), "An error occurred while reading the file at line 7");
        EXPECT_EQ(bench.trimmedRow(6), "The text of the line was:");
        EXPECT_EQ(bench.row(7).substr(0, c.text.size()), c.text) << c.name;
        EXPECT_EQ(bench.trimmedRow(8),
                  "The file is corrupt. Loaded program data may also be damaged.")
            << c.name;
    }
}

// A file whose corrupt line holds a bell and a vertical tab, loaded from the menu.
TEST(RomLoaderTool, CorruptLineFromAFileKeepsItsControlBytesOnItsRow) {
    MenuLoad load("BEL.ROM", "M0000=0001\nring\a\v\fhere\n", "BEL");
    EXPECT_TRUE(load.loaded);
    EXPECT_EQ(load.console.screen.bellCount, 0u);
    EXPECT_EQ(load.trimmedRow(kFirstTextRow + 2), "ring\a\v\fhere");
    EXPECT_EQ(load.trimmedRow(kFirstTextRow + 3),
              "The file is corrupt. Loaded program data may also be damaged.");
}

// A corrupt line is shown whole while the report still fits on the screen; a longer one is
// cut and ended with "...", so that the report's first line stays in view.
TEST(RomLoaderTool, LongCorruptLineIsCutSoTheReportStaysOnTheScreen) {
    struct Case {
        std::size_t length;
        std::string lastTextRow;  // row 19, the last row the line may take
    };
    const Case cases[] = {
        {1199, std::string(79, 'y')},          // fills rows 5 to 19 but the last cell: whole
        {1200, std::string(76, 'y') + "..."},  // would push the report down: cut
        {5000, std::string(76, 'y') + "..."},
    };
    for (const Case& c : cases) {
        MenuLoad load("LONG.ROM", "M0000=0001\n" + std::string(c.length, 'y') + "\nM0001=0002\n",
                      "LONG");
        EXPECT_TRUE(load.loaded);
        EXPECT_EQ(load.trimmedRow(kFirstTextRow),
                  "An error occurred while reading the file at line 1")
            << c.length;
        EXPECT_EQ(load.trimmedRow(kFirstTextRow + 1), "The text of the line was:");
        for (int row = kFirstTextRow + 2; row < 19; ++row)
            EXPECT_EQ(load.row(row), std::string(80, 'y')) << c.length << " row " << row;
        EXPECT_EQ(load.trimmedRow(19), c.lastTextRow) << c.length;
        EXPECT_EQ(load.trimmedRow(20),
                  "The file is corrupt. Loaded program data may also be damaged.");
        EXPECT_EQ(load.trimmedRow(21), "It is recommended that you restart the program now.");
        EXPECT_EQ(load.trimmedRow(23), "File loaded.");
        EXPECT_EQ(load.trimmedRow(24), "Waiting for user...");
    }
}

TEST(CommandLineLoad, LoadsTheNamedFileUnchangedWithoutWaiting) {
    TempDir dir;
    const std::string path = dir.write("program.rom", "M0100=00a5\n");
    LoaderBench bench;
    bench.pressKey();
    EXPECT_TRUE(runCommandLineLoad(bench.console, bench.bus(), path));
    EXPECT_EQ(bench.bus().memory[0x0100], 0x00A5);
    EXPECT_EQ(bench.input.script.size(), 1u);  // no key wait, no message
    EXPECT_EQ(bench.trimmedRow(0), "");
}

TEST(CommandLineLoad, MissingFileIsReportedAndNothingRuns) {
    TempDir dir;
    const std::string path = dir.file("missing.ROM");
    LoaderBench bench;
    bench.pressKey();
    const auto before = bench.bus().memory;
    EXPECT_FALSE(runCommandLineLoad(bench.console, bench.bus(), path));
    EXPECT_EQ(bench.bus().memory, before);
    EXPECT_EQ(bench.trimmedRow(0), "Load error: No such file " + path + " exists!");
    EXPECT_EQ(bench.trimmedRow(24), "Waiting for user...");
    EXPECT_TRUE(bench.input.script.empty());
}

// /proc/self/mem opens, but reading it from its start fails: the process has nothing
// mapped at address 0. A read error is a load error, not an empty program.
TEST(CommandLineLoad, ReadErrorIsReportedAndNothingRuns) {
    LoaderBench bench;
    bench.pressKey();
    const auto before = bench.bus().memory;
    EXPECT_FALSE(runCommandLineLoad(bench.console, bench.bus(), "/proc/self/mem"));
    EXPECT_EQ(bench.bus().memory, before);
    EXPECT_EQ(bench.trimmedRow(0),
              "Load error: /proc/self/mem could not be read: Input/output error");
    EXPECT_EQ(bench.trimmedRow(1), "The lines read before the error are in memory.");
    EXPECT_EQ(bench.trimmedRow(24), "Waiting for user...");
}

TEST(CommandLineLoad, CorruptLineReportWaitsForAKeySoItCanBeRead) {
    TempDir dir;
    const std::string path = dir.write("bad.ROM", "Z\n");
    LoaderBench bench;
    bench.pressKey();
    bench.pressKey();
    EXPECT_TRUE(runCommandLineLoad(bench.console, bench.bus(), path));
    EXPECT_EQ(bench.trimmedRow(0), "An error occurred while reading the file at line 0");
    EXPECT_EQ(bench.trimmedRow(2), "Z");
    EXPECT_EQ(bench.trimmedRow(24), "Waiting for user...");
    EXPECT_EQ(bench.input.script.size(), 1u);  // exactly one key taken
}

TEST(CommandLineLoad, LongCorruptLineIsCutUnderTheHeader) {
    TempDir dir;
    const std::string path = dir.write("long.ROM", std::string(3000, 'z') + "\n");
    LoaderBench bench;
    bench.pressKey();
    EXPECT_TRUE(runCommandLineLoad(bench.console, bench.bus(), path));
    EXPECT_EQ(bench.trimmedRow(0), "An error occurred while reading the file at line 0");
    EXPECT_EQ(bench.row(2), std::string(80, 'z'));
    EXPECT_EQ(bench.trimmedRow(19), std::string(76, 'z') + "...");
    EXPECT_EQ(bench.trimmedRow(20),
              "The file is corrupt. Loaded program data may also be damaged.");
    EXPECT_EQ(bench.trimmedRow(24), "Waiting for user...");
}

TEST(LoaderStubs, ShowTheirTitleAndWaitForAKey) {
    for (std::string_view title : {kBinaryLoaderTitle, kModernRomLoaderTitle}) {
        LoaderBench bench;
        bench.pressKey();
        runLoaderStub(bench.console, title);
        EXPECT_EQ(bench.trimmedRow(0), kBannerTitleRow);
        EXPECT_EQ(bench.row(1), kRule);
        EXPECT_EQ(bench.trimmedRow(kFirstTextRow) + "\n", std::string(title));
        EXPECT_EQ(bench.trimmedRow(kFirstTextRow + 1), "This feature is not available yet.");
        EXPECT_EQ(bench.trimmedRow(24), "Waiting for user...");
        EXPECT_TRUE(bench.input.script.empty());
    }
}

}  // namespace
}  // namespace vireo
