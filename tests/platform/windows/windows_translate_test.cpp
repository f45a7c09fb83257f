// What the Windows console backend makes of the console's key records and of the model's
// changes. The backend itself runs only on Windows (scripts/windows-build.sh checks it under
// wine); these rules are plain code and are checked on every build.
#include "platform/windows/windows_translate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vireo {
namespace {

// Control-state flag for Shift in a record's fourth field; a shifted letter is expected to come
// through as the character typed, with no flag of its own in the event.
constexpr std::uint32_t kShiftPressed = 0x0010;
// AltGr arrives as right Alt and left Ctrl held together; the table expects this pair to type its
// character rather than act as Alt.
constexpr std::uint32_t kAltGr = kRightAltPressed | kLeftCtrlPressed;

// Copies an expected event and sets altDown, for Alt held with a key that has no function-key
// meaning.
KeyEvent withAlt(KeyEvent event) {
    event.altDown = true;
    return event;
}

// One table row: name becomes the test name; record holds key-down, key code, UTF-16 character and
// control state; expected is nullopt when the record should give no keystroke.
struct RecordCase {
    const char* name;
    ConsoleKeyRecord record;
    std::optional<KeyEvent> expected;
};

class KeyRecords : public ::testing::TestWithParam<RecordCase> {};

// In the table, key releases and modifier-only keys give nothing. Alt with 1 to 9, 0, minus and
// equals gives F1 to F12. Ctrl+S gives Pause, while Ctrl+C stays a character. Characters beyond
// ASCII become their code page 437 byte (é becomes 0x82). Anything outside the code page,
// including half a surrogate pair, becomes a question mark.
TEST_P(KeyRecords, BecomeTheKeyEventsOfEveryTerminal) {
    const RecordCase& c = GetParam();
    EXPECT_EQ(keyEventOf(c.record), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, KeyRecords,
    ::testing::Values(
        RecordCase{"LetterTypesItself", {true, 'A', u'a', 0}, KeyEvent{true, 'A', 'a', false}},
        RecordCase{"ReleaseIsNoKeystroke", {false, 'A', u'a', 0}, std::nullopt},
        RecordCase{"ShiftedLetter", {true, 'A', u'A', kShiftPressed},
                   KeyEvent{true, 'A', 'A', false}},
        RecordCase{"ShiftAloneIsNoKeystroke", {true, 0x10, 0, kShiftPressed}, std::nullopt},
        RecordCase{"CtrlAloneIsNoKeystroke", {true, 0x11, 0, kLeftCtrlPressed}, std::nullopt},
        RecordCase{"AltAloneIsNoKeystroke", {true, 0x12, 0, kLeftAltPressed}, std::nullopt},
        RecordCase{"CapsLockIsNoKeystroke", {true, 0x14, 0, 0}, std::nullopt},
        RecordCase{"WindowsKeyIsNoKeystroke", {true, 0x5B, 0, 0}, std::nullopt},
        RecordCase{"LeftShiftFormIsNoKeystroke", {true, 0xA0, 0, kShiftPressed}, std::nullopt},
        RecordCase{"FunctionKeyTypesNothing", {true, functionKey(5), 0, 0},
                   specialKey(functionKey(5))},
        RecordCase{"PageDown", {true, VkPageDown, 0, 0}, specialKey(VkPageDown)},
        RecordCase{"Escape", {true, VkEscape, 27, 0}, KeyEvent{true, VkEscape, 27, false}},
        RecordCase{"Enter", {true, VkEnter, 13, 0}, KeyEvent{true, VkEnter, 13, false}},
        RecordCase{"Backspace", {true, VkBackspace, 8, 0},
                   KeyEvent{true, VkBackspace, 8, false}},
        RecordCase{"PauseKey", {true, VkPause, 0, 0}, specialKey(VkPause)},
        RecordCase{"CtrlSIsPause", {true, 'S', 0x13, kLeftCtrlPressed}, specialKey(VkPause)},
        RecordCase{"CtrlCIsAKey", {true, 'C', 3, kRightCtrlPressed}, KeyEvent{true, 'C', 3, false}},
        RecordCase{"AltOneIsF1", {true, '1', u'1', kLeftAltPressed}, specialKey(functionKey(1))},
        RecordCase{"AltNineIsF9", {true, '9', u'9', kLeftAltPressed}, specialKey(functionKey(9))},
        RecordCase{"AltZeroIsF10", {true, '0', u'0', kRightAltPressed},
                   specialKey(functionKey(10))},
        RecordCase{"AltMinusIsF11", {true, 0xBD, u'-', kLeftAltPressed},
                   specialKey(functionKey(11))},
        RecordCase{"AltEqualsIsF12", {true, 0xBB, u'=', kLeftAltPressed},
                   specialKey(functionKey(12))},
        RecordCase{"AltLetterCarriesAlt", {true, 'X', u'x', kLeftAltPressed},
                   withAlt(KeyEvent{true, 'X', 'x', false})},
        RecordCase{"AltGrTypesItsCharacter", {true, 'Q', u'@', kAltGr},
                   KeyEvent{true, 'Q', '@', false}},
        RecordCase{"AltGrDigitIsNoFunctionKey", {true, '2', u'\u00B2', kAltGr},
                   KeyEvent{true, '2', 0xFD, false}},
        RecordCase{"AccentedLetterIsItsCodePageByte", {true, 0xDE, u'\u00E9', 0},
                   KeyEvent{true, 0xDE, 0x82, false}},
        RecordCase{"BoxLineIsItsCodePageByte", {true, 0, u'\u2554', 0},
                   KeyEvent{true, 0, 0xC9, false}},
        RecordCase{"CharacterOutsideTheCodePageIsAQuestionMark", {true, 0xE7, u'\u20AC', 0},
                   KeyEvent{true, 0xE7, '?', false}},
        RecordCase{"HalfASurrogatePairIsAQuestionMark", {true, 0xE7, u'\xD83D', 0},
                   KeyEvent{true, 0xE7, '?', false}}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

TEST(ChangedRegion, IsTheWholeScreenWhenNothingIsShownYet) {
    ConsoleScreen screen;
    // Nothing is shown yet, so the region spans the whole 80x25 screen; the corners are inclusive,
    // with 79 and 24 the last column and row.
    EXPECT_EQ(changedRegion({}, screen), (CellRegion{0, 0, 79, 24}));
}

TEST(ChangedRegion, IsEmptyWhenNothingChanged) {
    ConsoleScreen screen;
    cellAt(screen, 3, 4).glyph = 'x';
    // The shown copy is taken after the change, so shown and screen agree cell for cell.
    const std::vector<Cell> shown(screen.cells.begin(), screen.cells.end());
    EXPECT_TRUE(isEmpty(changedRegion(shown, screen)));
}

TEST(ChangedRegion, HoldsOneChangedCell) {
    ConsoleScreen screen;
    // The snapshot is taken before the change, so one cell differs.
    const std::vector<Cell> shown(screen.cells.begin(), screen.cells.end());
    cellAt(screen, 5, 3).glyph = 'x';
    EXPECT_EQ(changedRegion(shown, screen), (CellRegion{5, 3, 5, 3}));
}

TEST(ChangedRegion, SpansEveryChangeAndCountsAttributes) {
    ConsoleScreen screen;
    const std::vector<Cell> shown(screen.cells.begin(), screen.cells.end());
    cellAt(screen, 70, 1).glyph = 'x';
    // A change of attribute alone, with the same glyph, still counts.
    cellAt(screen, 2, 20).attribute = 0x1E;  // the same blank in other colours
    cellAt(screen, 79, 24).glyph = 'y';
    // The region is the bounding box of all changes: left edge 2 from (2,20), top edge 1 from
    // (70,1), and right edge 79 and bottom edge 24 from (79,24).
    EXPECT_EQ(changedRegion(shown, screen), (CellRegion{2, 1, 79, 24}));
}

TEST(ChangedRegion, OfTheTopLeftCell) {
    ConsoleScreen screen;
    const std::vector<Cell> shown(screen.cells.begin(), screen.cells.end());
    cellAt(screen, 0, 0).glyph = 'x';
    // Because the corners are inclusive, {0,0,0,0} is one cell, the top-left one, and not an empty
    // region.
    EXPECT_EQ(changedRegion(shown, screen), (CellRegion{0, 0, 0, 0}));
}

}  // namespace
}  // namespace vireo
