/*
 * Checks the register panel. statusFlagGlyphs turns the 16-bit status word into eight characters,
 * one for each pair of bits. printCompactRegisterPanel writes the labelled registers into a
 * scripted console, whose rows are read back. The panel is drawn from the console's cursor and
 * leaves it at the start of row 10.
 */
#include "disasm/register_panel.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/scripted_console.h"

namespace vireo {
namespace {

TEST(RegisterPanel, FlagGlyphsShowEachPairOfStatusBits) {
    // 11110 then U2 U1 Z D S G L E C r R.
    EXPECT_EQ(statusFlagGlyphs(0xF000), "\xDB\xDB      ");
    // A pair with only its lower bit set gives \xDE, only its upper bit \xDD, both bits \xDB and
    // neither a space. Here bit 10 is the lower bit of the pair 11-10.
    EXPECT_EQ(statusFlagGlyphs(0xF400), "\xDB\xDB\xDE     ");                 // U2
    EXPECT_EQ(statusFlagGlyphs(0xF200), "\xDB\xDB \xDD    ");                 // U1
    EXPECT_EQ(statusFlagGlyphs(0xF7FF), "\xDB\xDB\xDE\xDB\xDB\xDB\xDB\xDB");  // bit 11 is 0
    EXPECT_EQ(statusFlagGlyphs(0xF001), "\xDB\xDB     \xDE");                 // R
    EXPECT_EQ(statusFlagGlyphs(0xF088), "\xDB\xDB  \xDD \xDD ");              // D and E
}

TEST(RegisterPanel, RowsAfterStartUp) {
    test::ScriptedConsole h;
    auto machine = std::make_unique<Machine>();
    initialiseMachine(*machine);
    resetCpu(*machine);
    MachineState& cpu = machine->cpu;
    cpu.A = 0x1234;
    cpu.C = 1;
    cpu.totalCycles = 26;
    cpu.TA = 0xFFFD;
    printCompactRegisterPanel(h.console, *machine);
    EXPECT_EQ(test::trimmed(h.row(0)), "Current CPU Status Display");
    EXPECT_EQ(test::trimmed(h.row(2)), " A      $1234    PC     $0000   INTS    $0000");
    EXPECT_EQ(test::trimmed(h.row(3)), " B      $0000    SP     $0100   INT1    $0000");
    EXPECT_EQ(test::trimmed(h.row(4)), " X      $0000   RTS     $0000   INT2    $0000");
    EXPECT_EQ(test::trimmed(h.row(5)), " Y      $0000   IRS     $0000     SC    $41ff");
    // 26 cycles show as 000001a, seven hex digits with leading zeros.
    EXPECT_EQ(test::trimmed(h.row(6)), " S      %\xDB\xDB    \xDE         TOTAL CYCLES  000001a");
    EXPECT_EQ(test::trimmed(h.row(7)), "TA      $fffd   TCN     $0000     I1    $0000");
    EXPECT_EQ(test::trimmed(h.row(8)), "TB      $0000    IV     $0000     I2    $0000");
    EXPECT_EQ(h.console.screen.cursorY, 10);
    EXPECT_EQ(h.console.screen.cursorX, 0);
}

TEST(RegisterPanel, ShorterCycleCountLeavesNoDigitOfALongerOne) {
    test::ScriptedConsole h;
    auto machine = std::make_unique<Machine>();
    initialiseMachine(*machine);
    machine->cpu.totalCycles = 0xFFFFFFFFu;
    printCompactRegisterPanel(h.console, *machine);
    EXPECT_EQ(h.row(6).substr(24, 23), " TOTAL CYCLES  ffffffff");
    machine->cpu.totalCycles = 0x2A;  // after the count wrapped
    // Homing the cursor makes the second panel overwrite the rows of the first. A stale f left
    // after the shorter seven-digit count would then show in the trimmed row.
    moveCursor(h.console, 0, 0);
    printCompactRegisterPanel(h.console, *machine);
    EXPECT_EQ(test::trimmed(h.row(6).substr(24)), " TOTAL CYCLES  000002a");
}

}  // namespace
}  // namespace vireo
