/*
 * Checks how the POSIX terminal backend turns an 80x25 console screen into escape-sequence output.
 * buildFrame compares the screen with what the terminal last showed and puts only the difference
 * into a frame string. The first frame clears and paints all 2000 cells. Later frames hide the
 * cursor, move to each run of changed cells, write their glyphs as UTF-8 in ANSI colours, then put
 * the cursor back. The terminal and frame string are reused from call to call, so results depend
 * on the order of those calls. A too-small terminal gets a fitted notice instead of the screen,
 * and a round trip checks the code page table.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "platform/posix/posix_terminal.h"

namespace vireo {
namespace {

// A screen with some text, painted once, so the next frame shows only what changes.
struct PaintedScreen {
    // Keeps the cells last shown, which the next buildFrame compares the screen against.
    PosixTerminal terminal;
    ConsoleScreen screen;
    // Reused by every buildFrame call; next() returns what that call leaves in it, which the tests
    // expect to be empty when nothing changed.
    std::string frame;
    // The first full frame is painted here, so each test starts with "Hello" already shown and the
    // cursor at row 1, column 6.
    PaintedScreen() {
        consoleWrite(screen, "Hello");
        buildFrame(terminal, screen, frame);
    }
    std::string next() {
        buildFrame(terminal, screen, frame);
        return frame;
    }
};

// Counts overlapping hits too, because each search restarts one character after the last hit: "aa"
// occurs twice in "aaa".
std::size_t countOf(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(Render, FirstFramePaintsEverything) {
    PosixTerminal terminal;
    ConsoleScreen screen;
    consoleWrite(screen, "Hello");
    std::string frame;
    buildFrame(terminal, screen, frame);
    // rfind with start 0 can only match at position 0, so this is a starts-with check: reset
    // attributes first, then clear the screen.
    EXPECT_EQ(frame.rfind("\x1b[0m\x1b[2J", 0), 0u) << "clears the whole terminal first";
    EXPECT_NE(frame.find("\x1b[1;1H\x1b[97;40mHello"), std::string::npos);
    // 80 by 25 gives 2000 cells, and the five holding "Hello" are the only ones not written as a
    // space.
    EXPECT_EQ(countOf(frame, " "), 2000u - 5u) << "every other cell painted as a blank";
    // The 12-character tail moves to row 1, column 6 (1-based, one past "Hello") and then shows
    // the cursor.
    EXPECT_EQ(frame.substr(frame.size() - 12), "\x1b[1;6H\x1b[?25h")
        << "cursor after the text, shown";
    // After the first frame the terminal holds a copy of all 2000 cells for the next frame to diff
    // against.
    EXPECT_EQ(terminal.shown.cells.size(), 2000u);
}

TEST(Render, IdenticalFrameWritesNothing) {
    PaintedScreen painted;
    EXPECT_EQ(painted.next(), "");
}

TEST(Render, OneChangedCellWritesOneMoveAndTheGlyph) {
    PaintedScreen painted;
    // cellAt takes x then y, while the move sequence is 1-based row;column, so cell (10,5) becomes
    // ESC[6;11H; the cursor is hidden while drawing and sent back to 1;6 afterwards.
    cellAt(painted.screen, 10, 5).glyph = 'Z';
    EXPECT_EQ(painted.next(), "\x1b[?25l\x1b[6;11HZ\x1b[1;6H\x1b[?25h");
    // The change is now shown, so the following frame has nothing to write.
    EXPECT_EQ(painted.next(), "");
}

TEST(Render, NeighbouringCellsNeedNoSecondMove) {
    PaintedScreen painted;
    cellAt(painted.screen, 0, 24).glyph = 'a';
    cellAt(painted.screen, 1, 24).glyph = 'b';
    // Writing a leaves the terminal's cursor on the next column, so b follows without a move of
    // its own.
    EXPECT_EQ(painted.next(), "\x1b[?25l\x1b[25;1Hab\x1b[1;6H\x1b[?25h");
}

TEST(Render, CursorMoveAloneWritesOnlyTheMove) {
    PaintedScreen painted;
    consoleMoveCursor(painted.screen, 0, 24);
    // With no cell changed, the frame is only the cursor move, with no hiding and showing around
    // it.
    EXPECT_EQ(painted.next(), "\x1b[25;1H");
}

// attribute is a console cell attribute, with the foreground in the low nibble and the background
// in the high nibble (0x70 gives black on white); sgr is the colour sequence expected for it.
struct ColorCase {
    std::uint8_t attribute;
    const char* sgr;
    // Lets gtest print the attribute as a number in failure messages rather than as a raw byte.
    friend void PrintTo(const ColorCase& c, std::ostream* out) {
        *out << "attribute " << int(c.attribute);
    }
};

class RenderColors : public ::testing::TestWithParam<ColorCase> {};

// Console colours are BGR-ordered, ANSI colours RGB-ordered.
TEST_P(RenderColors, MapsConsoleAttributeToAnsi) {
    PaintedScreen painted;
    // The cell at (40,10) is blank, so its new attribute shows up as the colour sequence followed
    // by a space. For 0x0C, foreground 12 is the bright bit plus red; red is the third bit in
    // console order but the first in ANSI order, giving 90 + 1 = 91.
    cellAt(painted.screen, 40, 10).attribute = GetParam().attribute;
    std::string frame = painted.next();
    // Requiring the space after the sequence ties it to this blank cell.
    EXPECT_NE(frame.find(std::string(GetParam().sgr) + " "), std::string::npos) << frame;
}

INSTANTIATE_TEST_SUITE_P(Table, RenderColors,
                         ::testing::Values(ColorCase{0x01, "\x1b[34;40m"},   // blue
                                           ColorCase{0x0C, "\x1b[91;40m"},   // light red
                                           ColorCase{0x70, "\x1b[30;47m"},   // black on white
                                           ColorCase{0x0E, "\x1b[93;40m"},   // light yellow
                                           ColorCase{0x03, "\x1b[36;40m"},   // aqua
                                           ColorCase{0x9F, "\x1b[97;104m"},  // on light blue
                                           ColorCase{0x08, "\x1b[90;40m"}),  // grey
                         [](const auto& testCase) {
                             // Names use the attribute in decimal, so 0x9F becomes Attribute159.
                             return "Attribute" + std::to_string(testCase.param.attribute);
                         });

// glyph is a code page 437 byte, and utf8 is the text the terminal should receive for it; byte 0
// is expected to show as a space.
struct GlyphCase {
    std::uint8_t glyph;
    const char* utf8;
    friend void PrintTo(const GlyphCase& c, std::ostream* out) { *out << "glyph " << int(c.glyph); }
};

class RenderGlyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(RenderGlyphs, ShowsCodePageGlyphAsUtf8) {
    PaintedScreen painted;
    // Cell (3,3) is reached with ESC[4;4H, and the glyph's UTF-8 bytes sit between that move and
    // the usual cursor restore.
    cellAt(painted.screen, 3, 3).glyph = GetParam().glyph;
    EXPECT_EQ(painted.next(),
              std::string("\x1b[?25l\x1b[4;4H") + GetParam().utf8 + "\x1b[1;6H\x1b[?25h");
}

INSTANTIATE_TEST_SUITE_P(Table, RenderGlyphs,
                         ::testing::Values(GlyphCase{0xBA, "║"}, GlyphCase{0xDB, "█"},
                                           GlyphCase{0xDD, "▌"}, GlyphCase{0xDE, "▐"},
                                           GlyphCase{0x82, "é"}, GlyphCase{0x01, "☺"},
                                           GlyphCase{0x7F, "⌂"}, GlyphCase{0x00, " "}),
                         [](const auto& testCase) {
                             // Glyph 0xBA, for example, becomes Glyph186.
                             return "Glyph" + std::to_string(testCase.param.glyph);
                         });

TEST(Render, AtMostOneBelPerFrame) {
    PaintedScreen painted;
    // The bell goes in through consoleWrite like text, but the frame carries it as a bare BEL,
    // with no cursor hide or move.
    consoleWrite(painted.screen, "\a");
    EXPECT_EQ(painted.next(), "\a");
    EXPECT_EQ(painted.next(), "");
    // Even 5000 bells between two frames give a single BEL.
    for (int i = 0; i < 5000; ++i) consoleWrite(painted.screen, "\a");
    EXPECT_EQ(painted.next(), "\a");
}

TEST(Render, SmallTerminalShowsNoticeThenRepaintsWhenBigAgain) {
    PaintedScreen painted;
    // While tooSmall is set, the frame carries the enlarge notice instead of the screen's text.
    painted.terminal.tooSmall = true;
    std::string notice = painted.next();
    EXPECT_NE(notice.find(kEnlargeNotice), std::string::npos);
    EXPECT_EQ(notice.find("Hello"), std::string::npos);
    EXPECT_EQ(painted.next(), "") << "the notice is written once";
    // Once tooSmall is cleared, the next frame repaints in full, starting with the reset-and-clear
    // sequence.
    painted.terminal.tooSmall = false;
    std::string repaint = painted.next();
    EXPECT_EQ(repaint.rfind("\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_NE(repaint.find("Hello"), std::string::npos);
}

TEST(Render, EnlargeNoticeFitsTheTerminalItIsShownIn) {
    struct Case {
        int width, height;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {79, 25, {"Please enlarge the terminal to at least 80x25."}},
        {40, 24, {"Please enlarge the terminal to at least", "80x25."}},
        {20, 5, {"Please enlarge the", "terminal to at least", "80x25."}},
        {12, 3, {"Enlarge the", "terminal to", "80x25."}},
        {10, 2, {"Enlarge to", "80x25"}},
        {16, 1, {"Enlarge to 80x25"}},
        {4, 1, {"80x2"}},
        {1, 1, {"8"}},
    };
    // Each case pins the wording for one size; the text gets shorter as space runs out, and when
    // even "Enlarge to 80x25" does not fit, only the first width characters of 80x25 remain (4x1
    // keeps "80x2").
    for (const Case& c : cases)
        EXPECT_EQ(enlargeNoticeLines(c.width, c.height), c.rows) << c.width << "x" << c.height;
    // Every size narrower than 80 columns and up to 25 rows must give at least one row, no more
    // rows than the height, and no row wider than the width.
    for (int width = 1; width < 80; ++width)
        for (int height = 1; height <= 25; ++height) {
            const std::vector<std::string> rows = enlargeNoticeLines(width, height);
            ASSERT_FALSE(rows.empty());
            ASSERT_LE(rows.size(), static_cast<std::size_t>(height)) << width << "x" << height;
            for (const std::string& row : rows)
                ASSERT_LE(row.size(), static_cast<std::size_t>(width)) << width << "x" << height;
        }
}

TEST(Render, EnlargeNoticeRowsArePlacedOneUnderTheOther) {
    PosixTerminal terminal;
    terminal.tooSmall = true;
    // At 20x5 the notice breaks into the three rows of the 20x5 case above, each placed by its own
    // move to column 1 of rows 1, 2 and 3.
    terminal.width = 20;
    terminal.height = 5;
    ConsoleScreen screen;
    std::string frame;
    buildFrame(terminal, screen, frame);
    EXPECT_NE(frame.find("\x1b[1;1HPlease enlarge the\x1b[2;1Hterminal to at least\x1b[3;1H80x25."),
              std::string::npos);
}

TEST(CodePage437, EveryHighGlyphMapsBackToItself) {
    // Each byte from 128 to 255 goes to its Unicode code point and back to the same byte, so no
    // two high bytes share a code point.
    for (int glyph = 128; glyph < 256; ++glyph)
        EXPECT_EQ(unicodeToCp437(cp437CodePoint(static_cast<std::uint8_t>(glyph))), glyph) << glyph;
    EXPECT_EQ(unicodeToCp437(0x20AC), -1);  // the euro sign is not in the code page
    // Byte 0 is written as a space, and ASCII letters pass through unchanged.
    EXPECT_EQ(cp437ToUtf8(0), " ");
    EXPECT_EQ(cp437ToUtf8('A'), "A");
}

}  // namespace
}  // namespace vireo
