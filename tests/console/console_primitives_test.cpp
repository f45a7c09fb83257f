/*
 * Drawing and input primitives run on a ScriptedConsole, which keeps the screen in memory and
 * feeds key events from a script, so the tests read back rows, cells and attributes. An attribute
 * is background*16+foreground: 0x1E is background 1 and foreground 14. Input tests queue events in
 * h.input.script before calling the reading function, which consumes them in order. The script's
 * counters and recorded screens show how often the code waited or slept. Number parsing and hex
 * formatting are checked at the end.
 */
#include <gtest/gtest.h>

#include "common/number_format.h"
#include "support/scripted_console.h"
#include "support/titles.h"

namespace vireo {
namespace {

using test::ScriptedConsole;
using test::trimmed;

// Setting the colors in settings does not change the screen by itself; clearScreen reads them.
// Blue (1) and light yellow (14) give 1*16+14 = 0x1E, both in every blank cell and as the
// attribute left for later text, and the text written first must be gone.
TEST(ClearScreen, BlanksEveryCellInTheNewNormalAttributeAndHomesTheCursor) {
    ScriptedConsole h;
    writeText(h.console, "some text\n\tmore");
    h.settings.backgroundColor = Color::Blue;
    h.settings.foregroundColor = Color::LightYellow;
    clearScreen(h.console);
    for (int y = 0; y < kConsoleRows; ++y)
        for (int x = 0; x < kConsoleColumns; ++x) {
            ASSERT_EQ(cellAt(h.console.screen, x, y), (Cell{' ', 0x1E})) << x << "," << y;
        }
    EXPECT_EQ(h.console.screen.cursorX, 0);
    EXPECT_EQ(h.console.screen.cursorY, 0);
    EXPECT_EQ(h.console.screen.attribute, 0x1E);
}

// On a green background (2), the title's cells at columns 0, 1, 2 and 4 carry foregrounds 10, 11,
// 12 and 15. The rule on row 1 uses 112+2 = 0x72, which is background 7 and foreground 2, whatever
// the title's colors are.
TEST(Banner, TitleAndRuleHasAFullWidthRuleInItsOwnAttribute) {
    ScriptedConsole h;
    h.settings.backgroundColor = Color::Green;
    printBanner(h.console, Banner::TitleAndRule);
    EXPECT_EQ(trimmed(h.row(0)), kBannerTitleRow);
    EXPECT_EQ(h.row(1), std::string(80, '='));
    EXPECT_EQ(h.attributeAt(0, 0), 2 * 16 + 10);
    EXPECT_EQ(h.attributeAt(1, 0), 2 * 16 + 11);
    EXPECT_EQ(h.attributeAt(2, 0), 2 * 16 + 12);
    EXPECT_EQ(h.attributeAt(4, 0), 2 * 16 + 15);
    EXPECT_EQ(h.attributeAt(79, 1), 112 + 2);
    EXPECT_EQ(h.console.screen.cursorY, 3);  // the rule fills its row; "\n" leaves one blank
}

// Mark and Quillmark leave the cursor on row 0, and Title moves it to row 2. A fresh console is
// used for the Quillmark attribute check: column 4 is 14, meaning background 0 and foreground 14.
TEST(Banner, OtherVariants) {
    struct Case {
        Banner variant;
        std::string row0;
        int cursorY;
    };
    for (const Case& c : {Case{Banner::Mark, "Kyt", 0}, Case{Banner::Title, kBannerTitleRow, 2},
                          Case{Banner::Quillmark, "Kyt Quillmark", 0}}) {
        ScriptedConsole h;
        printBanner(h.console, c.variant);
        EXPECT_EQ(trimmed(h.row(0)), c.row0) << static_cast<int>(c.variant);
        EXPECT_EQ(h.console.screen.cursorY, c.cursorY) << static_cast<int>(c.variant);
    }
    ScriptedConsole h;
    printBanner(h.console, Banner::Quillmark);
    EXPECT_EQ(h.attributeAt(4, 0), 14);
}

// Labels up to 98 are padded to four columns, and a single digit gets a leading space. From 99 up
// the trailing space is gone, so "99." and "123." follow the number directly. The label starts in
// attribute 10 at column 1, and the attribute afterwards is 15.
TEST(Labels, NumberLabelWidths) {
    struct Case {
        int n;
        const char* text;
    };
    for (Case c : {Case{5, " 5. "}, Case{10, "10. "}, Case{98, "98. "}, Case{99, "99."},
                   Case{123, "123."}}) {
        ScriptedConsole h;
        writeText(h.console, "|");
        printNumberLabel(h.console, c.n);
        writeText(h.console, "|");
        EXPECT_EQ(trimmed(h.row(0)), std::string("|") + c.text + "|") << c.n;
        EXPECT_EQ(h.attributeAt(1, 0), 10);
        EXPECT_EQ(h.console.screen.attribute, 15);
    }
}

// The counter is placed so that it ends at the last column: "Page 1/3" has 8 characters and starts
// at 72, and "Page 12/12" has 10 and starts at 70, 72+8 = 70+10 = 80.
TEST(Labels, PageCounterColumns) {
    struct Case {
        int page, pages, column;
    };
    for (Case c : {Case{1, 3, 72}, Case{6, 7, 72}, Case{12, 12, 70}}) {
        ScriptedConsole h;
        printPageCounter(h.console, c.page, c.pages);
        std::string expected = "Page " + std::to_string(c.page) + "/" + std::to_string(c.pages);
        EXPECT_EQ(h.row(0).substr(static_cast<std::size_t>(c.column)), expected) << c.page;
    }
}

// inverted swaps the two colors: enabled is 10 and disabled is 12, and the reverse holds when
// inverted. Every label ends with a line feed, which leaves the cursor on row 1.
TEST(Labels, StateLabelColorsFollowTheSense) {
    struct Case {
        bool on, inverted;
        const char* text;
        int color;
    };
    for (Case c : {Case{true, false, "ENABLED]", 10}, Case{false, false, "DISABLED]", 12},
                   Case{true, true, "ENABLED]", 12}, Case{false, true, "DISABLED]", 10}}) {
        ScriptedConsole h;
        printStateLabel(h.console, c.on, c.inverted);
        EXPECT_EQ(trimmed(h.row(0)), c.text);
        EXPECT_EQ(h.attributeAt(0, 0), c.color);
        EXPECT_EQ(h.console.screen.cursorY, 1);
    }
}

// A hot letter is written after a space in attribute 10, and the attribute goes back to 15 at
// once, so 'u' at column 2 is 15. The true flag adds a period after the letter, as in " Q.".
TEST(Labels, HotLetter) {
    ScriptedConsole h;
    printHotLetter(h.console, 'R', false);
    writeText(h.console, "un");
    printHotLetter(h.console, 'Q', true);
    EXPECT_EQ(trimmed(h.row(0)), " Run Q.");
    EXPECT_EQ(h.attributeAt(1, 0), 10);
    EXPECT_EQ(h.attributeAt(2, 0), 15);
}

// Filling the screen with 'x' first makes untouched cells visible. With arguments 2, 1, 5, 4 the
// box covers rows 1 to 4, and its right side lands at column 7, one past the five cells from
// column 2. Column 8 keeps the fill's attribute 0x0F while the box takes 0x1E.
TEST(Box, BlanksItsCellsWithRulesAndSidesInTheCurrentAttribute) {
    ScriptedConsole h;
    writeText(h.console, std::string(kConsoleColumns * kConsoleRows, 'x'));
    setAttribute(h.console, 0x1E);
    drawBox(h.console, 2, 1, 5, 4);
    const std::string expected[] = {
        "xxxxxxxxx",  // row 0: untouched
        "xx|====|x",  // the top rule, the left side over its first cell, the right side after
        "xx|    |x", "xx|    |x", "xx|====|x", "xxxxxxxxx",
    };
    for (int y = 0; y < 6; ++y) EXPECT_EQ(h.row(y).substr(0, 9), expected[y]) << y;
    EXPECT_EQ(h.attributeAt(2, 1), 0x1E);
    EXPECT_EQ(h.attributeAt(7, 4), 0x1E);
    EXPECT_EQ(h.attributeAt(8, 4), 0x0F);
}

// From column 70 only ten characters fit, so "AB" goes on at column 0 of row 4.
TEST(WriteAt, WritesFromThePlaceGiven) {
    ScriptedConsole h;
    writeAt(h.console, 70, 3, "0123456789AB");
    EXPECT_EQ(h.row(3).substr(70), "0123456789");
    EXPECT_EQ(h.row(4).substr(0, 3), "AB ") << "wraps like any text";
}

// Every call counts as one sleep, including zero and -5. The total stays 50, so neither of those
// adds time.
TEST(Sleep, ScriptedConsoleCountsInsteadOfSleeping) {
    ScriptedConsole h;
    sleepMilliseconds(h.console, 50);
    sleepMilliseconds(h.console, 0);
    sleepMilliseconds(h.console, -5);
    EXPECT_EQ(h.input.sleeps, 3);
    EXPECT_EQ(h.input.sleptMilliseconds, 50);
}

// waitForKey skips the key release and the event with no virtual key. It returns Shift even though
// its character is 0. The prompt stays on row 24 in attribute 8, and when the script is used up
// the console returns closedEvent and marks input closed.
TEST(WaitForKey, ShowsPromptAndSkipsReleasesAndKeysWithoutCode) {
    ScriptedConsole h;
    h.input.script.push_back(KeyEvent{false, 'A', 'a', false});  // a key release
    h.input.script.push_back(specialKey(VkShift));               // Shift: character 0
    h.type("r");
    EXPECT_EQ(waitForKey(h.console), specialKey(VkShift));  // Shift comes back as character 0
    EXPECT_EQ(waitForKey(h.console), (KeyEvent{true, 'R', 'r', false}));
    EXPECT_EQ(trimmed(h.row(24)), "Waiting for user...");
    EXPECT_EQ(h.attributeAt(0, 24), 8);
    h.input.script.push_back(KeyEvent{true, VkNone, 'x', false});  // no virtual key: skipped
    EXPECT_EQ(waitForKey(h.console), closedEvent());               // then input ends
    EXPECT_TRUE(h.console.inputClosed);
}

// Backspace drops 'c' from the returned text. After Enter, bar row 23 is blank again in attribute
// 15 and the cursor stays on that row.
TEST(ReadLineOnBar, EditsWithBackspaceAndReturnsOnEnter) {
    ScriptedConsole h;
    h.type("abc");
    h.press(VkBackspace);
    h.type("d");
    h.press(VkEnter);
    EXPECT_EQ(readLineOnBar(h.console), "abd");
    EXPECT_EQ(h.row(23), std::string(80, ' '));
    EXPECT_EQ(h.attributeAt(0, 23), 15);
    EXPECT_EQ(h.console.screen.cursorY, 23);
}

// recordScreens keeps a copy of the screen at each key wait; there are three, for 'a', 'b' and
// Enter. The third shows "ab", then cursor mark 0xBA, then 77 underscores, 2+1+77 = 80 columns,
// all in attribute 240: background 15, foreground 0.
TEST(ReadLineOnBar, DrawsTheBarWithTheTextAndCursorMark) {
    ScriptedConsole h;
    h.input.recordScreens = true;
    h.type("ab");
    h.press(VkEnter);
    readLineOnBar(h.console);
    ASSERT_EQ(h.input.screensAtKeyWaits.size(), 3u);
    const ConsoleScreen& waiting = h.input.screensAtKeyWaits[2];  // before Enter
    EXPECT_EQ(consoleRowText(waiting, 23), "ab\xBA" + std::string(77, '_'));
    EXPECT_EQ(cellAt(waiting, 0, 23).attribute, 240);
    EXPECT_EQ(cellAt(waiting, 79, 23).attribute, 240);
    EXPECT_EQ(trimmed(consoleRowText(waiting, 24)), "Waiting for user...");
}

// If input ends before Enter, the partial "ab" is dropped and the result is empty.
TEST(ReadLineOnBar, EndOfInputCancelsTheEntry) {
    ScriptedConsole h;
    h.type("ab");
    EXPECT_EQ(readLineOnBar(h.console), "");
    EXPECT_TRUE(h.console.inputClosed);
}

// Enter on an empty line also returns empty, but inputClosed stays false, which tells it apart
// from end of input.
TEST(ReadLineOnBar, BackspaceOnEmptyAndEnterOnEmpty) {
    ScriptedConsole h;
    h.press(VkBackspace);
    h.press(VkEnter);
    EXPECT_EQ(readLineOnBar(h.console), "");
    EXPECT_FALSE(h.console.inputClosed);
}

// At 79 characters the bar ends without Enter. The next key, 'z', is still taken from the script
// but not added.
TEST(ReadLineOnBar, StopsAfter79CharactersWithoutAddingTheNextKey) {
    ScriptedConsole h;
    h.type(std::string(79, 'k'));
    h.type("z");
    EXPECT_EQ(readLineOnBar(h.console), std::string(79, 'k'));
    EXPECT_TRUE(h.input.script.empty());
    EXPECT_FALSE(h.console.inputClosed);
}

TEST(ReadLineOnBar, KeysWithoutCharacterAreIgnored) {
    ScriptedConsole h;
    h.type("a");
    h.press(functionKey(5));
    h.type("b");
    h.press(VkEnter);
    EXPECT_EQ(readLineOnBar(h.console), "ab");
}

// readLine echoes at the cursor, after the "-" already on the row. Backspace erases the echoed
// 'x', and Enter leaves the cursor at column 4, just past "-123", on the same row.
TEST(ReadLine, EchoesErasesAndReturnsOnEnterWithoutLineFeed) {
    ScriptedConsole h;
    writeText(h.console, "-");
    h.type("12x");
    h.press(VkBackspace);
    h.type("3");
    h.press(VkEnter);
    EXPECT_EQ(readLine(h.console), "123");
    EXPECT_EQ(trimmed(h.row(0)), "-123");
    EXPECT_EQ(h.console.screen.cursorY, 0);
    EXPECT_EQ(h.console.screen.cursorX, 4);
}

// Unlike the bar, readLine stops as soon as the 79th character arrives, so 'q' stays unread in the
// script.
TEST(ReadLine, The79thCharacterEndsInputAtOnce) {
    ScriptedConsole h;
    h.type(std::string(79, 'w'));
    h.type("q");
    EXPECT_EQ(readLine(h.console), std::string(79, 'w'));
    ASSERT_EQ(h.input.script.size(), 1u);
}

TEST(ReadLine, BackspaceOnEmptyTextWritesNothing) {
    ScriptedConsole h;
    h.press(VkBackspace);
    h.press(VkEnter);
    EXPECT_EQ(readLine(h.console), "");
    EXPECT_EQ(h.console.screen.cursorX, 0);
}

// The rules follow strtol. "$" selects hex, digits stop at the first non-digit ("12ab" gives 12),
// and leading spaces and a sign are allowed. A lone "$" or text without digits is InvalidArgument,
// while an empty string and anything past 2147483647 is OutOfRange. value is compared only on
// success.
TEST(ParseNumber, FollowsStrtolRules) {
    struct Case {
        const char* text;
        int value;
        ParseError error;
    };
    for (Case c : {Case{"$1F", 31, ParseError::None}, Case{"31", 31, ParseError::None},
                   Case{"12ab", 12, ParseError::None}, Case{"$ff", 255, ParseError::None},
                   Case{"  -7", -7, ParseError::None}, Case{"$", 0, ParseError::InvalidArgument},
                   Case{"abc", 0, ParseError::InvalidArgument}, Case{"", 0, ParseError::OutOfRange},
                   Case{"2147483647", 2147483647, ParseError::None},
                   Case{"2147483648", 0, ParseError::OutOfRange},
                   Case{"$100000000", 0, ParseError::OutOfRange}}) {
        ParsedNumber parsed = parseNumber(c.text);
        EXPECT_EQ(parsed.error, c.error) << c.text;
        if (c.error == ParseError::None) {
            EXPECT_EQ(parsed.value, c.value) << c.text;
        }
    }
}

// toHex4 pads to four lower-case digits. hexDec adds a five-digit decimal: 0x1FFF is 8191, giving
// "$1fff [08191]".
TEST(NumberFormat, Hex4AndHexDec) {
    EXPECT_EQ(toHex4(0), "0000");
    EXPECT_EQ(toHex4(255), "00ff");
    EXPECT_EQ(toHex4(65535), "ffff");
    EXPECT_EQ(hexDec(0x1FFF), "$1fff [08191]");
    EXPECT_EQ(toDec5(65535), "65535");
}

}  // namespace
}  // namespace vireo
