/*
 * Checks the terminal device through TerminalBench: reset restoring the title row and emptying the
 * key queue, glyphs stored by their low byte and wrapping after column 80, and each control code
 * moving the cursor under the line-end and tab settings. Each write's TerminalChange is checked
 * too: a bit mask of rows plus a redraw kind. Scroll tests compare the screen against a literal
 * one-row-at-a-time reference, and the huge-tab tests push tab width and height to INT_MAX and
 * INT_MIN to check the cursor stays within rows 0 to 23 and columns 0 to 80. Every case builds a
 * fresh bench, so no state carries from one case to the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "common/identity.h"
#include "terminal_test_support.h"

namespace vireo {
namespace {

// A glyph, a form feed and a queued key come first, so the reset is seen undoing each: row 0 holds
// kTerminalName padded with zero bytes rather than blanks, every other row is all zero bytes, and
// the queue is empty.
TEST(TerminalReset, TitleOnRowZeroCursorOnRowOneEverythingElseZero) {
    TerminalBench bench;
    bench.put('x');
    bench.put(kTerminalFormFeed);
    fifoPush(bench.fifo, 'k');

    const TerminalChange change = resetTerminal(bench.terminal, bench.fifo);

    const std::string title(kTerminalName);
    EXPECT_EQ(bench.row(0), title + std::string(kTerminalColumns - title.size(), '\0'));
    for (int row = 1; row < kTerminalRows; ++row) EXPECT_EQ(bench.row(row), filledRow('\0')) << row;
    EXPECT_EQ(bench.terminal.cursorRow, 1);
    EXPECT_EQ(bench.terminal.cursorColumn, 0);
    // A reset reports every row with its own redraw kind, Reset, where a clear or scroll reports
    // Full.
    EXPECT_EQ(change.rows, kAllTerminalRows);
    EXPECT_EQ(change.redraw, TerminalRedraw::Reset);
    EXPECT_TRUE(fifoEmpty(bench.fifo));
}

// After the 80th glyph the cursor rests at column 80, one past the last cell, still on row 3; only
// the next glyph wraps, landing in row 4 column 0 and leaving the cursor at column 1.
TEST(TerminalGlyphs, EightyFillARowAndTheNextStartsTheFollowingRow) {
    TerminalBench bench;
    bench.moveTo(3, 0);
    bench.putText(filledRow('x'));
    EXPECT_EQ(bench.row(3), filledRow('x'));
    EXPECT_EQ(bench.terminal.cursorRow, 3);
    EXPECT_EQ(bench.terminal.cursorColumn, 80);

    bench.put('y');
    EXPECT_EQ(terminalCell(bench.terminal, 0, 4), 'y');
    EXPECT_EQ(bench.terminal.cursorRow, 4);
    EXPECT_EQ(bench.terminal.cursorColumn, 1);
}

// From row 23 column 80 the pending wrap has no row below, so the screen scrolls before 'Z' is
// stored: row 0 now holds row 1's 'b', row 22 holds the old bottom row, and the change covers all
// rows with a Full redraw.
TEST(TerminalGlyphs, GlyphAtTheEndOfTheBottomRowScrollsFirst) {
    TerminalBench bench;
    bench.fillRowsWithLetters();
    bench.moveTo(23, 80);
    const TerminalChange change = bench.put('Z');
    EXPECT_EQ(bench.row(0), filledRow('b'));
    EXPECT_EQ(bench.row(22), filledRow('x'));
    EXPECT_EQ(bench.row(23), "Z" + std::string(79, ' '));
    EXPECT_EQ(bench.terminal.cursorRow, 23);
    EXPECT_EQ(bench.terminal.cursorColumn, 1);
    EXPECT_EQ(change.rows, kAllTerminalRows);
    EXPECT_EQ(change.redraw, TerminalRedraw::Full);
}

// Only the low byte matters: 0x1241 and 0xFF41 both store 'A', and 0x0105 stores the same '.' as
// 5. The listed values below 32 store '.', while bytes from 128 up are stored unchanged; every
// case moves the cursor exactly one column.
TEST(TerminalGlyphs, StoredCharacterFollowsTheLowByte) {
    struct Case {
        Word value;
        std::uint8_t stored;
    };
    const Case cases[] = {
        {5, '.'},     {0x1241, 'A'}, {0, '.'},      {6, '.'},      {14, '.'},
        {27, '.'},    {31, '.'},     {32, ' '},     {'~', '~'},    {128, 128},
        {0xB0, 0xB0}, {249, 249},    {0xFF41, 'A'}, {0x0105, '.'},
    };
    for (const Case& c : cases) {
        TerminalBench bench;
        bench.moveTo(5, 10);
        bench.put(c.value);
        EXPECT_EQ(terminalCell(bench.terminal, 10, 5), c.stored) << "value " << c.value;
        EXPECT_EQ(bench.terminal.cursorColumn, 11) << "value " << c.value;
    }
}

// One control code from a start position, with the settings it reads.
struct CursorCase {
    const char* name;
    std::uint8_t byte;
    int startRow, startColumn;
    bool combinedLfCr;
    int tabWidth, tabHeight;
    int row, column;
};

// A tab adds tabWidth columns and wraps in rows of 81 positions (columns 0 to 80): from column 73,
// 73 + 7 = 80 stays on row 2, but from 75, 82 becomes row 3 column 1, and a width of 81 * 3 moves
// exactly three rows. Backspace from column 0 goes to column 79 of the row above, or of row 0 at
// home; delete past column 78 goes to the next row's column 0. Negative widths and heights clamp
// to column 0 or row 0, and a huge height stops at row 23.
TEST(TerminalControlCodes, MoveTheCursorAsDefined) {
    const CursorCase cases[] = {
        {"LF combined", kTerminalLineFeed, 5, 30, true, 7, 4, 6, 0},
        {"LF alone", kTerminalLineFeed, 5, 30, false, 7, 4, 6, 30},
        {"CR combined", kTerminalCarriageReturn, 5, 30, true, 7, 4, 6, 0},
        {"CR alone", kTerminalCarriageReturn, 5, 30, false, 7, 4, 5, 0},
        {"LF alone at column 80", kTerminalLineFeed, 5, 80, false, 7, 4, 6, 80},
        {"tab", kTerminalTab, 2, 10, true, 7, 4, 2, 17},
        {"tab to column 80", kTerminalTab, 2, 73, true, 7, 4, 2, 80},
        {"tab past the row end", kTerminalTab, 2, 75, true, 7, 4, 3, 1},
        {"tab of three rows", kTerminalTab, 2, 5, true, 81 * 3, 4, 5, 5},
        {"vertical tab", kTerminalVerticalTab, 2, 9, true, 7, 4, 6, 9},
        {"backspace", kTerminalBackspace, 4, 9, true, 7, 4, 4, 8},
        {"backspace at column 80", kTerminalBackspace, 4, 80, true, 7, 4, 4, 79},
        {"backspace at column 0", kTerminalBackspace, 4, 0, true, 7, 4, 3, 79},
        {"backspace at home", kTerminalBackspace, 0, 0, true, 7, 4, 0, 79},
        {"delete", kTerminalDelete, 4, 9, true, 7, 4, 4, 10},
        {"delete at column 79", kTerminalDelete, 4, 79, true, 7, 4, 5, 0},
        {"delete at column 80", kTerminalDelete, 4, 80, true, 7, 4, 5, 0},
        {"form feed", kTerminalFormFeed, 9, 44, true, 7, 4, 0, 0},
        {"clear", kTerminalClear, 9, 44, true, 7, 4, 9, 44},
        {"bell", kTerminalBell, 9, 44, true, 7, 4, 9, 44},
        {"negative tab width", kTerminalTab, 9, 44, true, -100, 4, 9, 0},
        {"negative tab height", kTerminalVerticalTab, 9, 44, true, 7, -100, 0, 44},
        {"most negative tab width", kTerminalTab, 9, 44, true, INT_MIN, 4, 9, 0},
        {"most negative tab height", kTerminalVerticalTab, 9, 44, true, 7, INT_MIN, 0, 44},
        {"huge tab height", kTerminalVerticalTab, 9, 44, true, 7, INT_MAX, 23, 44},
    };
    for (const CursorCase& c : cases) {
        TerminalBench bench;
        // With combinedLfCr set, LF and CR both go to the next row's column 0; with it clear, LF
        // keeps the column (even 80) and CR keeps the row.
        bench.settings.combinedLfCr = c.combinedLfCr;
        bench.settings.tabWidth = c.tabWidth;
        bench.settings.tabHeight = c.tabHeight;
        bench.moveTo(c.startRow, c.startColumn);
        bench.put(c.byte);
        EXPECT_EQ(bench.terminal.cursorRow, c.row) << c.name;
        EXPECT_EQ(bench.terminal.cursorColumn, c.column) << c.name;
    }
}

// Backspace and delete blank the cell they move onto, not the one they leave: from home, backspace
// wraps to row 0 column 79; from row 6 column 79, delete blanks row 7 column 0 and leaves row 6's
// 'g' in place.
TEST(TerminalControlCodes, BackspaceAndDeleteBlankTheCellTheyReach) {
    TerminalBench bench;
    bench.fillRowsWithLetters();
    bench.moveTo(0, 0);
    bench.put(kTerminalBackspace);
    EXPECT_EQ(terminalCell(bench.terminal, 79, 0), ' ');
    EXPECT_EQ(terminalCell(bench.terminal, 78, 0), 'a');

    bench.moveTo(6, 79);
    bench.put(kTerminalDelete);
    EXPECT_EQ(terminalCell(bench.terminal, 0, 7), ' ');
    EXPECT_EQ(terminalCell(bench.terminal, 1, 7), 'h');
    EXPECT_EQ(terminalCell(bench.terminal, 79, 6), 'g');
}

// A line feed on row 23 scrolls the whole screen up one row, so row r then holds 'b' + r and the
// bottom row is blank; with the bench's default settings the cursor also returns to column 0.
TEST(TerminalControlCodes, LineFeedOnTheBottomRowScrollsOneRow) {
    TerminalBench bench;
    bench.fillRowsWithLetters();
    bench.moveTo(23, 12);
    const TerminalChange change = bench.put(kTerminalLineFeed);
    for (int row = 0; row < 23; ++row)
        EXPECT_EQ(bench.row(row), filledRow(static_cast<char>('b' + row))) << row;
    EXPECT_EQ(bench.row(23), filledRow(' '));
    EXPECT_EQ(bench.terminal.cursorRow, 23);
    EXPECT_EQ(bench.terminal.cursorColumn, 0);
    EXPECT_EQ(change.rows, kAllTerminalRows);
    EXPECT_EQ(change.redraw, TerminalRedraw::Full);
}

// Bytes 0xFA to 0xFD leave the cells and the cursor untouched and report no rows and no redraw.
TEST(TerminalControlCodes, ColorCodesChangeNothing) {
    for (Word byte = 0xFA; byte <= 0xFD; ++byte) {
        TerminalBench bench;
        bench.fillRowsWithLetters();
        bench.moveTo(7, 33);
        const TerminalDevice before = bench.terminal;
        const TerminalChange change = bench.put(byte);
        EXPECT_EQ(bench.terminal.cells, before.cells) << byte;
        EXPECT_EQ(bench.terminal.cursorRow, 7) << byte;
        EXPECT_EQ(bench.terminal.cursorColumn, 33) << byte;
        EXPECT_EQ(change.rows, 0u) << byte;
        EXPECT_EQ(change.redraw, TerminalRedraw::None) << byte;
    }
}

// Unlike a reset, which fills with zero bytes, clear and form feed fill every cell with blanks.
TEST(TerminalControlCodes, ClearAndFormFeedBlankEveryCellAndAskForAFullRedraw) {
    for (std::uint8_t byte : {kTerminalClear, kTerminalFormFeed}) {
        TerminalBench bench;
        bench.fillRowsWithLetters();
        const TerminalChange change = bench.put(byte);
        for (int row = 0; row < kTerminalRows; ++row)
            EXPECT_EQ(bench.row(row), filledRow(' ')) << row;
        EXPECT_EQ(change.rows, kAllTerminalRows);
        EXPECT_EQ(change.redraw, TerminalRedraw::Full);
    }
}

TEST(TerminalControlCodes, ResetByteResetsTheScreenAndEmptiesTheQueue) {
    TerminalBench bench;
    bench.fillRowsWithLetters();
    bench.moveTo(12, 40);
    fifoPush(bench.fifo, 'q');
    // A high byte is set here, yet the write still resets, as the title row and the rows of zero
    // bytes afterwards show.
    const TerminalChange change = bench.put(0x12FE);
    EXPECT_EQ(bench.row(0).substr(0, 20), kTerminalName);
    EXPECT_EQ(bench.row(5), filledRow('\0'));
    EXPECT_EQ(bench.terminal.cursorRow, 1);
    EXPECT_EQ(bench.terminal.cursorColumn, 0);
    EXPECT_TRUE(fifoEmpty(bench.fifo));
    EXPECT_EQ(change.rows, kAllTerminalRows);
    EXPECT_EQ(change.redraw, TerminalRedraw::Reset);
}

// The device only counts its bells; whoever shows the terminal sounds them (when its bell
// setting is on) and zeroes the count.
TEST(TerminalControlCodes, BellIsCountedAndAsksForAFullRedraw) {
    TerminalBench bench;
    bench.moveTo(9, 44);
    const TerminalChange change = bench.put(kTerminalBell);
    EXPECT_EQ(bench.terminal.bells, 1);
    EXPECT_EQ(change.rows, kAllTerminalRows);
    EXPECT_EQ(change.redraw, TerminalRedraw::Full);
    bench.put(kTerminalBell);
    // The value 0x0107 counts as a bell as well, as the total of 3 shows.
    bench.put(0x0107);
    EXPECT_EQ(bench.terminal.bells, 3);
    const TerminalChange reset = bench.put(kTerminalReset);
    EXPECT_EQ(reset.redraw, TerminalRedraw::Reset);
    EXPECT_EQ(bench.terminal.bells, 3) << "a reset takes back no bell";
}

// The rows an ordinary change names: the row the cursor leaves and every row a cell or
// the cursor changes on.
TEST(TerminalChanges, NameTheRowsOfTheCellsAndTheCursorThatChanged) {
    struct Case {
        const char* name;
        std::uint8_t byte;
        int startRow, startColumn;
        std::uint32_t rows;
    };
    // Rows form a bit mask with bit r for row r: a glyph at column 80 wraps, naming rows 5 and 6;
    // a vertical tab from row 5 at the bench's default height lands on row 9, naming 5 and 9.
    const Case cases[] = {
        {"glyph", 'x', 5, 10, 1u << 5},
        {"glyph at column 80", 'x', 5, 80, 1u << 5 | 1u << 6},
        {"line feed", kTerminalLineFeed, 5, 10, 1u << 5 | 1u << 6},
        {"carriage return", kTerminalCarriageReturn, 5, 10, 1u << 5 | 1u << 6},
        {"backspace at column 0", kTerminalBackspace, 5, 0, 1u << 4 | 1u << 5},
        {"vertical tab", kTerminalVerticalTab, 5, 10, 1u << 5 | 1u << 9},
        {"delete at column 79", kTerminalDelete, 5, 79, 1u << 5 | 1u << 6},
    };
    for (const Case& c : cases) {
        TerminalBench bench;
        bench.moveTo(c.startRow, c.startColumn);
        const TerminalChange change = bench.put(c.byte);
        EXPECT_EQ(change.rows, c.rows) << c.name;
        EXPECT_EQ(change.redraw, TerminalRedraw::Rows) << c.name;
    }
}

// Four hundred keys pushed back to back come out in the same order with none dropped, and the
// queue is empty afterwards.
TEST(TerminalInput, KeysAreStillQueuedBehindThreeHundredOthers) {
    TerminalBench bench;
    for (int i = 0; i < 400; ++i) fifoPush(bench.fifo, static_cast<std::uint8_t>(i));
    for (int i = 0; i < 400; ++i) ASSERT_EQ(fifoPop(bench.fifo), static_cast<std::uint8_t>(i)) << i;
    EXPECT_TRUE(fifoEmpty(bench.fifo));
}

// The scroll of an overflow of n rows, done literally: n one-row steps, each moving rows
// n..23 up by one and blanking the bottom row.
std::vector<std::string> referenceScroll(std::vector<std::string> rows, int n) {
    for (int step = 0; step < n; ++step) {
        // Each step starts at row n rather than at row 1, so rows 0 to n - 2 never move; an
        // overflow of 3 therefore keeps rows 0 and 1 and fills row 2 from row 5.
        for (int row = n; row < kTerminalRows; ++row) rows[row - 1] = rows[row];
        rows[kTerminalRows - 1] = filledRow(' ');
    }
    return rows;
}

// Each overflow from 1 to 23 comes from a vertical tab of exactly that height from row 23, and the
// cursor keeps row 23 and column 6.
TEST(TerminalScroll, OverflowOfSeveralRowsMovesOnlyTheLowerRows) {
    for (int overflow = 1; overflow < kTerminalRows; ++overflow) {
        TerminalBench bench;
        bench.fillRowsWithLetters();
        std::vector<std::string> before(kTerminalRows);
        for (int row = 0; row < kTerminalRows; ++row)
            before[static_cast<std::size_t>(row)] = bench.row(row);
        bench.settings.tabHeight = overflow;
        bench.moveTo(23, 6);
        bench.put(kTerminalVerticalTab);
        const std::vector<std::string> expected = referenceScroll(before, overflow);
        for (int row = 0; row < kTerminalRows; ++row) {
            EXPECT_EQ(bench.row(row), expected[row]) << "overflow " << overflow << " row " << row;
        }
        EXPECT_EQ(bench.terminal.cursorRow, 23);
        EXPECT_EQ(bench.terminal.cursorColumn, 6);
    }
}

// With the default tab height, row 22 reaches 26; rows 0 and 1 keep 'a' and 'b', row 2 takes row
// 5's 'f', row 20 takes row 23's 'x', and rows 21 to 23 are blank.
TEST(TerminalScroll, OverflowOfThreeRowsKeepsRowsZeroAndOne) {
    TerminalBench bench;
    bench.fillRowsWithLetters();
    bench.moveTo(22, 0);  // 22 + 4 = 26: three rows too far
    bench.put(kTerminalVerticalTab);
    EXPECT_EQ(bench.row(0), filledRow('a'));
    EXPECT_EQ(bench.row(1), filledRow('b'));
    EXPECT_EQ(bench.row(2), filledRow('f'));
    EXPECT_EQ(bench.row(20), filledRow('x'));
    EXPECT_EQ(bench.row(21), filledRow(' '));
    EXPECT_EQ(bench.row(23), filledRow(' '));
}

// An overflow of 24 or more blanks every row; the largest height, INT_MAX - 23, makes 23 + height
// exactly INT_MAX, the biggest sum an int can hold.
TEST(TerminalScroll, OverflowOfAWholeScreenOrMoreBlanksEveryRow) {
    for (int overflow : {24, 25, 1000, INT_MAX - 23}) {
        TerminalBench bench;
        bench.fillRowsWithLetters();
        bench.settings.tabHeight = overflow;
        bench.moveTo(23, 0);
        bench.put(kTerminalVerticalTab);
        for (int row = 0; row < kTerminalRows; ++row)
            EXPECT_EQ(bench.row(row), filledRow(' ')) << overflow;
        EXPECT_EQ(bench.terminal.cursorRow, 23);
    }
}

// For every mix of extreme tab width, start column and start row, with tabHeight at INT_MAX, a tab
// must leave the cursor within rows 0 to 23 and columns 0 to 80. A glyph, a vertical tab past the
// bottom and another glyph must then leave it on row 23 with at least one column used.
TEST(TerminalHugeTabs, FinishAndKeepTheCursorOnTheGrid) {
    const int widths[] = {INT_MAX, INT_MAX - 1, 1 << 30, 81 * 24, 81 * 20 + 3, -1, INT_MIN};
    for (int width : widths) {
        for (int startColumn : {0, 1, 75, 80}) {
            for (int startRow : {0, 12, 23}) {
                TerminalBench bench;
                bench.settings.tabWidth = width;
                bench.settings.tabHeight = INT_MAX;
                bench.moveTo(startRow, startColumn);
                bench.put(kTerminalTab);
                EXPECT_GE(bench.terminal.cursorRow, 0);
                EXPECT_LE(bench.terminal.cursorRow, 23);
                EXPECT_GE(bench.terminal.cursorColumn, 0);
                EXPECT_LE(bench.terminal.cursorColumn, 80);
                bench.put('g');
                bench.put(kTerminalVerticalTab);
                bench.put('h');
                EXPECT_EQ(bench.terminal.cursorRow, 23) << width;
                EXPECT_GE(bench.terminal.cursorColumn, 1) << width;
                EXPECT_LE(bench.terminal.cursorColumn, 80) << width;
            }
        }
    }
}

// A tab of INT_MAX from home scrolls until every row is blank, with the cursor on the bottom row
// at the remainder column.
TEST(TerminalHugeTabs, MaximalTabWidthLandsWhereTheRowWrapPutsIt) {
    TerminalBench bench;
    bench.fillRowsWithLetters();
    bench.settings.tabWidth = INT_MAX;
    bench.moveTo(0, 0);
    bench.put(kTerminalTab);
    // 2147483647 columns are 26512143 rows of 81 and 4 columns: far past the bottom.
    EXPECT_EQ(bench.terminal.cursorRow, 23);
    EXPECT_EQ(bench.terminal.cursorColumn, INT_MAX % 81);
    EXPECT_EQ(bench.row(0), filledRow(' '));
}

}  // namespace
}  // namespace vireo
