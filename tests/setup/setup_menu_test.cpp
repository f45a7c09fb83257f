/*
 * Checks the Setup menu screen and its single-key actions by typing keys into a fresh
 * ScriptedEmulator per case and reading the screens captured at each key wait. The cases cover the
 * start-up texts and attributes, the toggles and their value words, Undo, keys that only redraw,
 * and the return to the main menu. Settings are compared whole against a default Settings with the
 * expected fields changed.
 */
#include <gtest/gtest.h>

#include "setup/setup.h"
#include "setup_test_support.h"
#include "support/titles.h"

namespace vireo {
namespace {

using test::attributeOf;
using test::entry;
using test::kValueColumn;
using test::lastScreen;
using test::rowOf;
using test::rowsOf;
using test::runKeys;
using test::ScriptedEmulator;

TEST(SetupMenu, StartUpScreenTextsAndColors) {
    ScriptedEmulator h;
    // Only s is typed, so the last screen is Setup waiting for its first key.
    runKeys(h, "s");
    const ConsoleScreen& screen = lastScreen(h);
    const std::vector<std::string> expected = {
        kBannerTitleRow,
        std::string(80, '='),
        "",
        " 1. Screen colors",
        entry(" 2. Memory size", "[$2000]"),
        entry(" 3. Editor start address", "[$0000]"),
        entry(" 4. Toggle CPU execution logging", "[DISABLED]"),
        entry(" 5. Toggle nextline", "[ENABLED]"),
        entry(" 6. Change emulation mode", "[FAST]"),
        entry(" 7. Toggle WAIT line status", "[HIGH]"),
        entry(" 8. Toggle invalid operation behavior", "[HALT]"),
        entry(" 9. Toggle slow mode", "[DISABLED]"),
        entry(" A. Set slow mode wait period", "[50ms]"),
        entry(" B. Toggle terminal bell", "[ENABLED]"),
        entry(" C. Toggle bell alert flash", "[DISABLED]"),
        entry(" D. Toggle combined LF/CR", "[ENABLED]"),
        entry(" E. Set terminal horizontal tab width", "[7]"),
        entry(" F. Set terminal vertical tab height", "[4]"),
        "",
        " Undo changes",
        " Save configuration",
        " Load configuration",
        " Return to main menu",
        "",
        "Waiting for user...",
    };
    // Rows are trimmed, and entry() pads each label to column 64, where the bracketed value
    // starts.
    EXPECT_EQ(rowsOf(screen, 0, 25), expected);

    // The first four columns of every option row are light green on black (10); the label start
    // and the opening bracket are bright white (15).
    for (int y = 3; y <= 17; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(attributeOf(screen, x, y), 10) << x << "," << y;
        EXPECT_EQ(attributeOf(screen, 4, y), 15) << "row " << y;
        EXPECT_EQ(attributeOf(screen, 64, y), 15) << "the opening bracket, row " << y;
    }
    // The value words: colour, and the closing bracket back in normal colours.
    struct Word {
        int row;
        int length;
        std::uint8_t attribute;
    };
    // Each Word gives a row, its value's length and that value's attribute. The same word may
    // differ by row: DISABLED is 12 on row 6 but 10 on row 11. Rows 5, 16 and 17 are not checked
    // here.
    for (const Word& word : {Word{4, 5, 15}, Word{6, 8, 12}, Word{7, 7, 10}, Word{8, 4, 10},
                             Word{9, 4, 12}, Word{10, 4, 12}, Word{11, 8, 10}, Word{12, 4, 15},
                             Word{13, 7, 10}, Word{14, 8, 10}, Word{15, 7, 10}}) {
        for (int x = kValueColumn; x < kValueColumn + word.length; ++x)
            EXPECT_EQ(attributeOf(screen, x, word.row), word.attribute) << "row " << word.row;
        // The character right after the value, the closing bracket, is back to 15.
        EXPECT_EQ(attributeOf(screen, kValueColumn + word.length, word.row), 15)
            << "row " << word.row;
    }
    // Rows 19 to 22 hold Undo, Save, Load and Return, with the hot letter in column 1.
    for (int y = 19; y <= 22; ++y) {
        EXPECT_EQ(attributeOf(screen, 0, y), 10);
        EXPECT_EQ(attributeOf(screen, 1, y), 10) << "hot letter, row " << y;
        EXPECT_EQ(attributeOf(screen, 2, y), 15) << "row " << y;
    }
}

// Each toggle flips its field and its word on the screen; a second press flips it back.
TEST(SetupMenu, TogglesFlipTheirFieldAndWord) {
    struct Toggle {
        char key;
        int row;
        const char* before;
        const char* after;
        std::uint8_t afterAttribute;
    };
    // Each entry gives the key, its row, the value before and after one press, and the attribute
    // of the flipped value's first letter.
    const Toggle toggles[] = {
        {'4', 6, "[DISABLED]", "[ENABLED]", 10},  {'5', 7, "[ENABLED]", "[DISABLED]", 12},
        {'6', 8, "[FAST]", "[ACCURATE]", 12},     {'7', 9, "[HIGH]", "[LOW]", 10},
        {'8', 10, "[HALT]", "[IGNORE]", 10},      {'9', 11, "[DISABLED]", "[ENABLED]", 12},
        {'b', 13, "[ENABLED]", "[DISABLED]", 12}, {'c', 14, "[DISABLED]", "[ENABLED]", 12},
        {'d', 15, "[ENABLED]", "[DISABLED]", 12},
    };
    for (const Toggle& toggle : toggles) {
        ScriptedEmulator h;
        // Pressing the key twice gives four screens: menu, Setup before, after the first press and
        // after the second.
        runKeys(h, std::string("s") + toggle.key + toggle.key);
        const auto& screens = h.input.screensAtKeyWaits;
        ASSERT_EQ(screens.size(), 4u);
        const ConsoleScreen& flipped = screens[2];
        // substr(64) starts at the opening bracket.
        EXPECT_EQ(rowOf(screens[1], toggle.row).substr(64), toggle.before) << toggle.key;
        EXPECT_EQ(rowOf(flipped, toggle.row).substr(64), toggle.after) << toggle.key;
        EXPECT_EQ(attributeOf(flipped, kValueColumn, toggle.row), toggle.afterAttribute)
            << toggle.key;
        // Among rows 3 to 17, only the toggled row may change.
        for (int y = 3; y <= 17; ++y) {
            if (y == toggle.row) continue;
            EXPECT_EQ(rowOf(flipped, y), rowOf(screens[1], y)) << toggle.key << " row " << y;
        }
        EXPECT_EQ(rowOf(screens[3], toggle.row), rowOf(screens[1], toggle.row)) << toggle.key;
    }
    ScriptedEmulator h;
    // One press of each toggle in a single run, then every field is checked.
    runKeys(h, "s456789bcd");
    const Settings& s = h.e().settings;
    EXPECT_TRUE(s.executionLogging);
    EXPECT_FALSE(s.nextline);
    EXPECT_EQ(s.emulationMode, EmulationMode::Accurate);
    EXPECT_EQ(s.waitLine, WaitLine::Low);
    EXPECT_EQ(s.invalidOpBehavior, InvalidOpBehavior::Ignore);
    EXPECT_TRUE(s.slowMode);
    EXPECT_FALSE(s.terminalBell);
    EXPECT_TRUE(s.bellAlertFlash);
    EXPECT_FALSE(s.combinedLfCr);
}

TEST(SetupMenu, UndoRightAfterStartUpOnlyIgnoresInvalidOperations) {
    ScriptedEmulator h;
    runKeys(h, "su");
    const auto& screens = h.input.screensAtKeyWaits;
    ASSERT_EQ(screens.size(), 3u);
    // Every cell except those on row 10 is redrawn unchanged, since Undo's fixed values differ
    // from the start-up ones only in the invalid-operation behaviour.
    for (int y = 0; y < 25; ++y) {
        if (y == 10) continue;
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(cellAt(screens[2], x, y), cellAt(screens[1], x, y)) << x << "," << y;
    }
    EXPECT_EQ(rowOf(screens[2], 10).substr(64), "[IGNORE]");
    EXPECT_EQ(attributeOf(screens[2], kValueColumn, 10), 10);
    Settings expected;
    expected.invalidOpBehavior = InvalidOpBehavior::Ignore;
    EXPECT_EQ(h.e().settings, expected);
}

// Undo writes its fixed values over every option but leaves the memory range and memory.
TEST(SetupMenu, UndoRestoresEverythingButTheMemoryRange) {
    ScriptedEmulator h;
    h.e().machine.bus.memory[0x0100] = 0x1234;
    // The keys change the colours, editor start, slow-mode wait, both tab sizes and every toggle,
    // then set the range $100-$1FF, which clears $0100, and end with u.
    runKeys(h, "s14ey3$40~a9~e3~f2~456789bcd2$100~$1ff~u");
    Settings expected;
    expected.invalidOpBehavior = InvalidOpBehavior::Ignore;
    expected.memoryStart = 0x0100;
    expected.memoryEnd = 0x01FF;
    // $1FF - $100 = $FF.
    expected.memorySize = 0x00FF;
    EXPECT_EQ(h.e().settings, expected);
    // The screen's base attribute is back to 15, bright white on black, after the red and light
    // yellow pair.
    EXPECT_EQ(lastScreen(h).attribute, 15);
    for (int x = 0; x < 80; ++x) EXPECT_EQ(attributeOf(lastScreen(h), x, 2), 15);
    EXPECT_EQ(h.e().machine.bus.memory[0x0100], 0) << "cleared by the dialog, not by Undo";
}

TEST(SetupMenu, SaveAndLoadKeysOnlyRedraw) {
    // Upper- and lower-case s and l, x and upper-case R each cause only a redraw; R is not taken
    // as the return key r.
    for (const char* keys : {"ss", "sl", "sS", "sL", "sx", "sR"}) {
        ScriptedEmulator h;
        h.e().front.fileLoaded = true;
        runKeys(h, keys);
        const auto& screens = h.input.screensAtKeyWaits;
        ASSERT_EQ(screens.size(), 3u) << keys;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ(cellAt(screens[2], x, y), cellAt(screens[1], x, y)) << keys;
        EXPECT_EQ(h.e().settings, Settings{}) << keys;
        // Unlike the memory-range dialog, these keys leave the loaded-file flag set.
        EXPECT_TRUE(h.e().front.fileLoaded) << keys;
    }
}

TEST(SetupMenu, ReturnKeyGoesBackToTheMainMenu) {
    ScriptedEmulator h;
    runKeys(h, "s4r");
    EXPECT_EQ(rowOf(lastScreen(h), 4), "Select a function to continue.");
    EXPECT_EQ(h.e().front.menuSelection, MenuSelection::Menu);
    // Leaving Setup keeps the setting toggled there.
    EXPECT_TRUE(h.e().settings.executionLogging);
}

}  // namespace
}  // namespace vireo
