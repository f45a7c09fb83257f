/*
 * Tests of drawing the terminal on the console. drawRows copies a range of terminal rows onto
 * consecutive console lines, starting at the console cursor, and marks the terminal cursor with
 * '|' on the console only. drawTerminalView, reached through the bench's draw, draws only when the
 * terminal changed or a redraw is forced. It counts redraws and clears the console on the 33rd one
 * and after a full-redraw request, then restores the color and the cursor. recordTerminalChange
 * folds each kind of change into the drawing state, and each test starts from a fresh
 * TerminalViewBench.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/identity.h"
#include "terminal_view_bench.h"

namespace vireo {
namespace {

// Overwrites one character with the '|' that drawRows puts on the terminal's cursor cell; column
// must lie inside row, since the index is not checked.
std::string withCursor(std::string row, int column) {
    row[static_cast<std::size_t>(column)] = '|';
    return row;
}

TEST(TerminalDrawRows, WritesEachRowOnItsOwnConsoleLineWithTheCursorCell) {
    TerminalViewBench bench;
    bench.fillRowsWithLetters();
    bench.moveTo(3, 10);
    moveCursor(bench.console, 0, 5);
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
    TerminalViewBench bench;
    bench.fillRowsWithLetters();
    bench.moveTo(23, 80);
    moveCursor(bench.console, 0, 0);
    drawRows(bench.terminal, bench.console, 22, 40);
    EXPECT_EQ(consoleRowText(bench.console.screen, 0), filledRow('w'));
    EXPECT_EQ(consoleRowText(bench.console.screen, 1), filledRow('x'));
    EXPECT_EQ(consoleRowText(bench.console.screen, 2), std::string(80, ' '));
    EXPECT_EQ(bench.console.screen.cursorY, 2);
}

// A fresh terminal has kTerminalName on row 0, padded to 80 by 60 blanks, so the name takes 20
// columns; the cursor rests at row 1, column 0.
TEST(TerminalDrawRows, BlankCellsAfterAResetShowBlank) {
    TerminalViewBench bench;
    moveCursor(bench.console, 0, 0);
    drawRows(bench.terminal, bench.console, 0, 2);
    EXPECT_EQ(consoleRowText(bench.console.screen, 0),
              std::string(kTerminalName) + std::string(60, ' '));
    EXPECT_EQ(consoleRowText(bench.console.screen, 1), withCursor(std::string(80, ' '), 0));
}

// Every terminal cell is written in attribute 10, from the first row to the last cell. Afterwards
// the console's own attribute is back to normal, the cursor is at column 0, row 21, and the one
// redraw has raised the count to 1.
TEST(TerminalView, DrawsTheTerminalInColorTenAndLeavesTheCursorAtRow21) {
    TerminalViewBench bench;
    bench.putText("Hi");
    bench.moveTo(23, 5);
    bench.draw(false);
    EXPECT_EQ(consoleRowText(bench.console.screen, 0),
              std::string(kTerminalName) + std::string(60, ' '));
    EXPECT_EQ(consoleRowText(bench.console.screen, 1).substr(0, 3), "Hi ");
    EXPECT_EQ(consoleRowText(bench.console.screen, 23), withCursor(std::string(80, ' '), 5));
    EXPECT_EQ(cellAt(bench.console.screen, 0, 1).attribute, 10);
    EXPECT_EQ(cellAt(bench.console.screen, 79, 23).attribute, 10);
    EXPECT_EQ(bench.console.screen.attribute, normalAttribute(bench.console));
    EXPECT_EQ(bench.console.screen.cursorX, 0);
    EXPECT_EQ(bench.console.screen.cursorY, 21);
    EXPECT_EQ(bench.drawing.redrawCounter, 1);
}

// The attribute keeps the background in the high four bits and the foreground in the low four:
// Blue (1 here) gives 1 * 16 + 10 = 26.
TEST(TerminalView, ColorTenSitsOnTheCurrentBackground) {
    TerminalViewBench bench;
    bench.settings.backgroundColor = Color::Blue;
    bench.draw(false);
    EXPECT_EQ(cellAt(bench.console.screen, 0, 0).attribute, 1 * 16 + 10);
}

// With needsRedraw cleared, an unforced draw writes nothing and counts nothing; forcing then draws
// and counts 1.
TEST(TerminalView, DrawsNothingUnlessChangedOrForced) {
    TerminalViewBench bench;
    bench.drawing.needsRedraw = false;
    bench.draw(false);
    EXPECT_EQ(consoleRowText(bench.console.screen, 0), std::string(80, ' '));
    EXPECT_EQ(bench.drawing.redrawCounter, 0);

    bench.draw(true);
    EXPECT_EQ(consoleRowText(bench.console.screen, 0).substr(0, 20), kTerminalName);
    EXPECT_EQ(bench.drawing.redrawCounter, 1);
}

TEST(TerminalView, ClearsTheConsoleOnThe33rdRedrawAndAfterAFullRedrawRequest) {
    TerminalViewBench bench;
    moveCursor(bench.console, 0, 24);
    writeText(bench.console, "marker");
    for (int draw = 1; draw <= 32; ++draw) {
        bench.draw(true);
        ASSERT_EQ(consoleRowText(bench.console.screen, 24).substr(0, 6), "marker") << draw;
        ASSERT_EQ(bench.drawing.redrawCounter, draw);
    }
    bench.draw(true);
    EXPECT_EQ(consoleRowText(bench.console.screen, 24), std::string(80, ' '));
    EXPECT_EQ(bench.drawing.redrawCounter, 0);
    EXPECT_EQ(consoleRowText(bench.console.screen, 0).substr(0, 20), kTerminalName);

    moveCursor(bench.console, 0, 24);
    writeText(bench.console, "marker");
    bench.put(kTerminalClear);
    bench.draw(false);
    EXPECT_EQ(consoleRowText(bench.console.screen, 24), std::string(80, ' '));
    EXPECT_EQ(bench.drawing.redrawCounter, 0);
}

// What each kind of change asks of the views: its rows drawn again, a redraw unless nothing
// changed, the console cleared at the next redraw after a full change, and the count of
// in-place redraws started again after a reset.
TEST(TerminalDrawing, TakesEachKindOfChange) {
    // The state expected after recording one change of the given kind.
    struct Case {
        TerminalRedraw redraw;
        bool needsRedraw;
        int redrawCounter;
    };
    // None keeps the count at 7 and asks for no redraw; Full sets the count to 32, so the next
    // redraw is a clearing one; Reset zeroes it.
    const Case cases[] = {
        {TerminalRedraw::None, false, 7},
        {TerminalRedraw::Rows, true, 7},
        {TerminalRedraw::Full, true, 32},
        {TerminalRedraw::Reset, true, 0},
    };
    // Every case starts with row 2 dirty, a count of 7 and no redraw pending, and its change
    // carries row 3. Each kind, None included, ORs its rows in, leaving bits 2 and 3.
    for (const Case& c : cases) {
        TerminalDrawing drawing;
        drawing.needsRedraw = false;
        drawing.redrawCounter = 7;
        drawing.dirtyRows = 1u << 2;
        recordTerminalChange(drawing, {1u << 3, c.redraw});
        EXPECT_EQ(drawing.dirtyRows, 1u << 2 | 1u << 3) << static_cast<int>(c.redraw);
        EXPECT_EQ(drawing.needsRedraw, c.needsRedraw) << static_cast<int>(c.redraw);
        EXPECT_EQ(drawing.redrawCounter, c.redrawCounter) << static_cast<int>(c.redraw);
    }
}

}  // namespace
}  // namespace vireo
