/*
 * Drives the emulator's main loop through a scripted emulator and checks the first menu screen,
 * menu keys that open no tool, the exit question and the start state. Each test types keys into
 * the script and calls runMainLoop, which returns 0 once the script runs out of keys or the
 * program ends. It then reads trimmed console rows and the attribute at a column and row. The
 * start-up test reads the emulator's fields straight after construction, before any loop runs.
 */
#include <gtest/gtest.h>

#include "support/scripted_emulator.h"
#include "support/titles.h"

namespace vireo {
namespace {

using test::ScriptedEmulator;
using test::trimmed;

// Pads the name to 32 columns so every description starts at column 32; " Run" has 4 characters,
// so 28 spaces follow it. Every name used here is shorter than 32 characters.
std::string entry(const std::string& name, const std::string& description) {
    return name + std::string(32 - name.size(), ' ') + description;
}

TEST(MainMenu, FirstScreenTextAndColors) {
    ScriptedEmulator h;
    EXPECT_EQ(runMainLoop(h.e()), 0);  // input ends at the first key read
    const std::vector<std::string> expected = {
        kBannerTitleRow,
        std::string(80, '='),
        "",
        "No file is currently loaded!",
        "Select a function to continue.",
        "",
        entry(" Run", "Execute data held in memory"),
        entry(" Monitor", "Manually view or modify contents of memory"),
        entry(" Dump mode", "Select data to be dumped to a file"),
        entry(" Export mode", "Select data to be exported to another format"),
        entry(" BIN file loader", "Load a binary file into memory"),
        entry(" CROM loader", "Load a ROM file in compatibility mode"),
        entry(" Load modern ROM", "Select a file to be loaded into RAM"),
        entry(" Insert disk", "Insert a disk image into an emulated drive"),
        entry(" Setup", "View and change emulator settings"),
        entry(" About", "Frequently answered questions"),
        entry(" Exit", "Exit the program safely"),
    };
    // The expected list covers rows 0 to 16, so the menu's last entry, Exit, sits on row 16.
    for (std::size_t y = 0; y < expected.size(); ++y)
        EXPECT_EQ(trimmed(h.row(static_cast<int>(y))), expected[y]) << "row " << y;
    // Rows 17 to 23 stay blank, and the prompt takes the last row, 24.
    for (int y = 17; y < 24; ++y) EXPECT_EQ(trimmed(h.row(y)), "") << "row " << y;
    EXPECT_EQ(trimmed(h.row(24)), "Waiting for user...");

    // attributeAt takes the column first, then the row.
    EXPECT_EQ(h.attributeAt(0, 3), 12);   // the warning
    EXPECT_EQ(h.attributeAt(0, 4), 11);   // "Select a function..."
    EXPECT_EQ(h.attributeAt(1, 6), 10);   // hot letter R
    EXPECT_EQ(h.attributeAt(2, 6), 15);   // "un"
    EXPECT_EQ(h.attributeAt(1, 11), 10);  // hot letter C
    // Two columns of the Insert disk line, 1 and 40, show one attribute along the line, with no
    // separate hot-letter colour as the other entries have.
    EXPECT_EQ(h.attributeAt(1, 13), 7);   // the grey Insert disk line
    EXPECT_EQ(h.attributeAt(40, 13), 7);
    EXPECT_EQ(h.attributeAt(1, 16), 15);  // " E" of Exit in the normal colour
    EXPECT_EQ(h.attributeAt(2, 16), 10);  // its hot letter x
    EXPECT_EQ(h.attributeAt(3, 16), 15);
    EXPECT_EQ(h.attributeAt(0, 24), 8);  // the prompt
}

TEST(MainMenu, KeysWithoutAToolOnlyRedrawTheMenu) {
    // The upper-case letters of tools that exist (R, M, X) are here too, so these hot keys only
    // act in lower case; "iRz" checks that several such keys in a row keep the menu up.
    for (const char* keys : {"i", "R", "z", "X", "M", "iRz"}) {
        ScriptedEmulator h;
        h.type(keys);
        EXPECT_EQ(runMainLoop(h.e()), 0);
        // An empty script shows the menu read every key rather than stopping at one of them.
        EXPECT_TRUE(h.input.script.empty());
        // No Run started (it would show the terminal screen), and the menu is up again.
        EXPECT_EQ(trimmed(h.row(4)), "Select a function to continue.") << keys;
        EXPECT_EQ(h.e().front.menuSelection, MenuSelection::Menu) << keys;
        EXPECT_TRUE(h.e().front.programAlive);
    }
}

TEST(ExitScreen, TextsAndColors) {
    ScriptedEmulator h;
    h.type("x");
    runMainLoop(h.e());
    EXPECT_EQ(trimmed(h.row(0)), kBannerTitleRow);
    EXPECT_EQ(trimmed(h.row(3)), "Are you sure you want to exit?");
    EXPECT_EQ(trimmed(h.row(4)), "All unsaved data will be lost!");
    EXPECT_EQ(trimmed(h.row(5)), "");
    EXPECT_EQ(trimmed(h.row(6)), "Y or N.");
    EXPECT_EQ(h.attributeAt(0, 3), 15);
    EXPECT_EQ(h.attributeAt(8, 3), 14);  // "sure"
    EXPECT_EQ(h.attributeAt(12, 3), 15);
    EXPECT_EQ(h.attributeAt(0, 4), 12);
    EXPECT_EQ(h.attributeAt(0, 6), 10);  // Y
    EXPECT_EQ(h.attributeAt(1, 6), 15);
    EXPECT_EQ(h.attributeAt(5, 6), 12);  // N
    EXPECT_EQ(h.attributeAt(6, 6), 15);
}

TEST(ExitScreen, OnlyLowerCaseYEnds) {
    for (const char* answer : {"n", "Y", "q"}) {
        ScriptedEmulator h;
        h.type("x");
        h.type(answer);
        EXPECT_EQ(runMainLoop(h.e()), 0);
        EXPECT_TRUE(h.e().front.programAlive) << answer;
        EXPECT_EQ(trimmed(h.row(4)), "Select a function to continue.") << answer;
    }
    ScriptedEmulator h;
    // The first x opens the question and n goes back to the menu; the second x opens it again and
    // y ends the program.
    h.type("xnxy");
    h.type("r");  // never read: the program has ended
    EXPECT_EQ(runMainLoop(h.e()), 0);
    EXPECT_FALSE(h.e().front.programAlive);
    // The trailing "r" is still queued, so the loop ended on y without reading further.
    EXPECT_EQ(h.input.script.size(), 1u);
}

TEST(Startup, SettingsMachineAndTerminalStartValues) {
    ScriptedEmulator h;
    const Emulator& e = h.e();
    EXPECT_EQ(e.machine.cpu.PC, 0x0000);
    EXPECT_EQ(e.machine.cpu.SP, 0x0100);
    EXPECT_EQ(e.machine.cpu.SI, 0x41FF);
    EXPECT_EQ(e.machine.cpu.statusValue, 0xF000);
    EXPECT_EQ(e.machine.io.channelValue[0], 0xFFFF);
    EXPECT_EQ(e.machine.io.channelValue[15], 0);
    EXPECT_TRUE(e.machine.io.channelConnected[7]);
    EXPECT_FALSE(e.machine.io.channelConnected[2]);
    EXPECT_EQ(e.run.terminalDrawing.fullRedrawThreshold, 32);
    EXPECT_FALSE(e.front.fileLoaded);
    EXPECT_EQ(e.front.menuSelection, MenuSelection::Menu);
    EXPECT_EQ(e.settings.tabWidth, 7);
    EXPECT_EQ(e.console.screen.attribute, 15);

    // Only the first argument becomes the file to load, and it switches the first menu step to the
    // command-line load.
    ScriptedEmulator withFile({"PROG.ROM", "ignored"});
    EXPECT_EQ(withFile.e().front.commandLineFile, "PROG.ROM");
    EXPECT_EQ(withFile.e().front.menuSelection, MenuSelection::CommandLineLoad);
}

}  // namespace
}  // namespace vireo
