/*
 * Tests drawRows and drawTerminalView, which copy a TerminalBench's terminal grid onto a console
 * screen. drawRows writes a range of terminal rows starting at the console's current cursor line
 * and marks the terminal cursor cell with '|' on the console only. drawTerminalView draws the
 * whole grid in attribute 10 over the background color. It draws only when the terminal needs a
 * redraw or the call is forced. It counts redraws and clears the console on the 33rd one or after
 * a clear byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/identity.h"
#include "terminal_test_support.h"

namespace vireo {
namespace {

// Puts '|', the mark drawRows uses for the terminal cursor, at the given column. Nothing checks
// the bounds, so column must lie inside row, for example 10 in an 80-character row.
std::string withCursor(std::string row, int column) {
    row[static_cast<std::size_t>(column)] = '|';
    return row;
}

TEST(TerminalDrawRows, WritesEachRowOnItsOwnConsoleLineWithTheCursorCell) {
    TerminalBench bench;
    bench.fillRowsWithLetters();
    bench.moveTo(3, 10);
    moveCursor(bench.console, 0, 5);
    // The range runs from row 2 up to but not including row 5, starting at console row 5. So 'c',
    // 'd' and 'e' land on console rows 5 to 7, while rows 4 and 8 stay blank.
    drawRows(bench.terminal, bench.console, 2, 5);
    EXPECT_EQ(consoleRowText(bench.console.screen, 4), std::string(80, ' '));
    EXPECT_EQ(consoleRowText(bench.console.screen, 5), filledRow('c'));
    EXPECT_EQ(consoleRowText(bench.console.screen, 6), withCursor(filledRow('d'), 10));
    EXPECT_EQ(consoleRowText(bench.console.screen, 7), filledRow('e'));
    EXPECT_EQ(consoleRowText(bench.console.screen, 8), std::string(80, ' '));
    // The terminal itself keeps its letter under the cursor.
    EXPECT_EQ(terminalCell(bench.terminal, 10, 3), 'd');
}

TEST(TerminalDrawRows, StopsAtTheLastTerminalRowAndHidesACursorAtColumnEighty) {
    TerminalBench bench;
    bench.fillRowsWithLetters();
    bench.moveTo(23, 80);
    moveCursor(bench.console, 0, 0);
    drawRows(bench.terminal, bench.console, 22, 40);
    EXPECT_EQ(consoleRowText(bench.console.screen, 0), filledRow('w'));
    EXPECT_EQ(consoleRowText(bench.console.screen, 1), filledRow('x'));
    EXPECT_EQ(consoleRowText(bench.console.screen, 2), std::string(80, ' '));
    EXPECT_EQ(bench.console.screen.cursorY, 2);
}

TEST(TerminalDrawRows, BlankCellsAfterAResetShowBlank) {
    TerminalBench bench;
    moveCursor(bench.console, 0, 0);
    drawRows(bench.terminal, bench.console, 0, 2);
    // After a reset, row 0 holds kTerminalName in its first 20 columns followed by 60 spaces. The
    // cursor starts at column 0 of row 1.
    EXPECT_EQ(consoleRowText(bench.console.screen, 0),
              std::string(kTerminalName) + std::string(60, ' '));
    EXPECT_EQ(consoleRowText(bench.console.screen, 1), withCursor(std::string(80, ' '), 0));
}

TEST(TerminalView, DrawsTheTerminalInColorTenAndLeavesTheCursorAtRow21) {
    TerminalBench bench;
    bench.putText("Hi");
    bench.moveTo(23, 5);
    drawTerminalView(bench.terminal, bench.console, false);
    EXPECT_EQ(consoleRowText(bench.console.screen, 0),
              std::string(kTerminalName) + std::string(60, ' '));
    EXPECT_EQ(consoleRowText(bench.console.screen, 1).substr(0, 3), "Hi ");
    EXPECT_EQ(consoleRowText(bench.console.screen, 23), withCursor(std::string(80, ' '), 5));
    // cellAt takes x before y. Attribute 10 reaches from the first cell to column 79 of row 23,
    // while the console's own attribute goes back to normal.
    EXPECT_EQ(cellAt(bench.console.screen, 0, 1).attribute, 10);
    EXPECT_EQ(cellAt(bench.console.screen, 79, 23).attribute, 10);
    EXPECT_EQ(bench.console.screen.attribute, normalAttribute(bench.console));
    EXPECT_EQ(bench.console.screen.cursorX, 0);
    EXPECT_EQ(bench.console.screen.cursorY, 21);
    EXPECT_EQ(bench.terminal.redrawCounter, 1);
}

TEST(TerminalView, ColorTenSitsOnTheCurrentBackground) {
    TerminalBench bench;
    bench.settings.backgroundColor = Color::Blue;
    drawTerminalView(bench.terminal, bench.console, false);
    // Blue counts as 1 in the high nibble, so the attribute is 1 * 16 + 10 = 26.
    EXPECT_EQ(cellAt(bench.console.screen, 0, 0).attribute, 1 * 16 + 10);
}

TEST(TerminalView, DrawsNothingUnlessChangedOrForced) {
    TerminalBench bench;
    // With needsRedraw cleared and force false, nothing is written and the counter stays 0. A
    // forced call below draws anyway.
    bench.terminal.needsRedraw = false;
    drawTerminalView(bench.terminal, bench.console, false);
    EXPECT_EQ(consoleRowText(bench.console.screen, 0), std::string(80, ' '));
    EXPECT_EQ(bench.terminal.redrawCounter, 0);

    drawTerminalView(bench.terminal, bench.console, true);
    EXPECT_EQ(consoleRowText(bench.console.screen, 0).substr(0, 20), kTerminalName);
    EXPECT_EQ(bench.terminal.redrawCounter, 1);
}

TEST(TerminalView, ClearsTheConsoleOnThe33rdRedrawAndAfterAFullRedrawRequest) {
    TerminalBench bench;
    moveCursor(bench.console, 0, 24);
    writeText(bench.console, "marker");
    // Row 24 lies below the terminal rows 0 to 23, so the marker survives each of the first 32
    // forced draws. Each of those draws raises the counter to its draw number.
    for (int draw = 1; draw <= 32; ++draw) {
        drawTerminalView(bench.terminal, bench.console, true);
        ASSERT_EQ(consoleRowText(bench.console.screen, 24).substr(0, 6), "marker") << draw;
        ASSERT_EQ(bench.terminal.redrawCounter, draw);
    }
    // The 33rd draw clears the whole console, blanking the marker, and leaves the counter at 0.
    drawTerminalView(bench.terminal, bench.console, true);
    EXPECT_EQ(consoleRowText(bench.console.screen, 24), std::string(80, ' '));
    EXPECT_EQ(bench.terminal.redrawCounter, 0);
    EXPECT_EQ(consoleRowText(bench.console.screen, 0).substr(0, 20), kTerminalName);

    moveCursor(bench.console, 0, 24);
    writeText(bench.console, "marker");
    // The clear byte requests a full redraw, so even an unforced draw clears the console and the
    // counter stays 0.
    bench.put(kTerminalClear);
    drawTerminalView(bench.terminal, bench.console, false);
    EXPECT_EQ(consoleRowText(bench.console.screen, 24), std::string(80, ' '));
    EXPECT_EQ(bench.terminal.redrawCounter, 0);
}

}  // namespace
}  // namespace vireo
