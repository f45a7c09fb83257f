/*
 * Tables check how consoleWrite moves the cursor and stores glyphs for tab, line wrap, line feed,
 * carriage return, backspace and bell, and how writing past the last row scrolls. Each row is
 * first filled with its row number mod 10, so an untouched or scrolled row shows by its digit. Two
 * more tests check the bell count, the attribute of a row scrolled in, and that glyph 0 reads back
 * as a space.
 */
#include "console/console_screen.h"

#include <gtest/gtest.h>

namespace vireo {
namespace {

// Each case gives the cursor start, the text, the expected cursor end, and the row whose opening
// characters are compared with rowPrefix.
struct TextCase {
    const char* name;
    int startX, startY;
    std::string input;
    int endX, endY;
    int checkRow;
    std::string rowPrefix;  // expected start of checkRow afterwards
};

class ConsoleTextRules : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConsoleTextRules, MovesCursorAndStoresGlyphs) {
    const TextCase& c = GetParam();
    ConsoleScreen screen;
    // After one scroll, row 0 holds the '1's of the former row 1, so the digit fill shows that a
    // scroll happened.
    for (int row = 0; row < kConsoleRows; ++row)
        for (int x = 0; x < kConsoleColumns; ++x)
            cellAt(screen, x, row).glyph = static_cast<std::uint8_t>('0' + row % 10);
    consoleMoveCursor(screen, c.startX, c.startY);
    consoleWrite(screen, c.input);
    EXPECT_EQ(screen.cursorX, c.endX);
    EXPECT_EQ(screen.cursorY, c.endY);
    EXPECT_EQ(consoleRowText(screen, c.checkRow).substr(0, c.rowPrefix.size()), c.rowPrefix);
}

// Tab stops fall on multiples of 8. From column 76 the next stop, 80, is past the row, so the tab
// wraps and 'z' lands at column 0 of row 4. A wrap or a line feed on row 24 scrolls, and the
// cursor stays on row 24.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleTextRules,
    ::testing::Values(
        TextCase{"TabFromColumn0WritesEightSpaces", 0, 0, "\tx", 9, 0, 0, "        x0"},
        TextCase{"TabAfterOneCharacterStopsAt8", 0, 0, "a\tb", 9, 0, 0, "a       b"},
        TextCase{"TabOnAStopGoesToTheNext", 8, 2, "\t", 16, 2, 2, "22222222        2"},
        TextCase{"TabAtColumn76WrapsToNextRow", 76, 3, "\tz", 1, 4, 4, "z4"},
        TextCase{"EightyGlyphsWrapToNextRow", 0, 5, std::string(80, 'q'), 0, 6, 5,
                 std::string(80, 'q')},
        TextCase{"LineFeedGoesToColumn0", 10, 1, "\nab", 2, 2, 2, "ab2"},
        TextCase{"CarriageReturnKeepsRow", 10, 1, "\rab", 2, 1, 1, "ab1"},
        TextCase{"BackspaceMovesLeftWithoutErasing", 3, 0, "\b", 2, 0, 0, "0000"},
        TextCase{"BackspaceAtColumn0Stays", 0, 7, "\b", 0, 7, 7, "7777"},
        TextCase{"BellIsNotStored", 0, 0, "a\ab", 2, 0, 0, "ab0"},
        TextCase{"LineFeedOnLastRowScrolls", 0, 24, "\nnew", 3, 24, 0, "1111"},
        TextCase{"WrapOnLastRowScrolls", 79, 24, "yz", 1, 24, 23, "4444"},
        TextCase{"ScrolledInRowIsBlank", 0, 24, "\n", 0, 24, 24, "     "}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A bell is counted but not stored. The row scrolled in at 24 takes the current attribute 0x1E,
// checked at column 40.
TEST(ConsoleScreen, BellIsCountedAndScrolledRowTakesCurrentAttribute) {
    ConsoleScreen screen;
    screen.attribute = 0x1E;
    consoleMoveCursor(screen, 0, 24);
    consoleWrite(screen, "\a\a\n");
    EXPECT_EQ(screen.bellCount, 2u);
    EXPECT_EQ(cellAt(screen, 40, 24).attribute, 0x1E);
}

// Glyph 0 stays 0 in the cell but reads back as a space, and 0xBA is kept as it is.
TEST(ConsoleScreen, GlyphZeroReadsAsBlankAndHighBytesAreKept) {
    ConsoleScreen screen;
    consolePut(screen, 0);
    consolePut(screen, 0xBA);
    EXPECT_EQ(cellAt(screen, 0, 0).glyph, 0);
    EXPECT_EQ(cellAt(screen, 1, 0).glyph, 0xBA);
    EXPECT_EQ(consoleRowText(screen, 0).substr(0, 2), std::string(" \xBA"));
}

}  // namespace
}  // namespace vireo
