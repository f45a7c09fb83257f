/*
 * Turns console key records into key events and finds the rectangle of cells a frame must rewrite,
 * with no Windows header needed. keyEventOf drops releases and lone modifiers, maps the typed
 * UTF-16 unit to a code page 437 byte, and picks out the Alt function keys and Ctrl+S;
 * changedRegion compares the shown cells with the model cell by cell.
 */
#include "platform/windows/windows_translate.h"

#include "console/cp437.h"

namespace vireo {

namespace {

// Shift, Ctrl, Alt (also their left and right forms), Caps Lock, the Windows keys, Num Lock
// and Scroll Lock.
bool isModifierKey(int virtualKey) {
    switch (virtualKey) {
        // clang-format off
        case 0x10: case 0x11: case 0x12: case 0x14: case 0x5B: case 0x5C: case 0x90: case 0x91:
        case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5:
            return true;
        // clang-format on
        default: return false;
    }
}

std::uint8_t glyphOf(char16_t character) {
    // ASCII passes unchanged; any other unit is kept only if unicodeToCp437 returns a byte in the
    // upper half, else it becomes '?'.
    if (character < 0x80) return static_cast<std::uint8_t>(character);
    const int glyph = unicodeToCp437(character);
    return glyph >= 0x80 ? static_cast<std::uint8_t>(glyph) : '?';
}

}  // namespace

std::optional<KeyEvent> keyEventOf(const ConsoleKeyRecord& record) {
    if (!record.keyDown || isModifierKey(record.virtualKey)) return std::nullopt;
    const std::uint8_t glyph = glyphOf(record.character);
    const bool ctrl = (record.controlKeys & (kLeftCtrlPressed | kRightCtrlPressed)) != 0;
    // Alt counts only while Ctrl is up, so AltGr, arriving as Ctrl plus Alt, types its character
    // with altDown false.
    const bool alt = !ctrl && (record.controlKeys & (kLeftAltPressed | kRightAltPressed)) != 0;
    if (alt && altFunctionKey(glyph) != VkNone) return specialKey(altFunctionKey(glyph));
    if (glyph == 0x13) return specialKey(VkPause);  // Ctrl+S
    KeyEvent event{true, record.virtualKey, glyph, false};
    event.altDown = alt;
    return event;
}

CellRegion changedRegion(const std::vector<Cell>& shown, const ConsoleScreen& screen) {
    // A size mismatch, as with the empty `shown` before the first frame, forces the whole screen.
    if (shown.size() != screen.cells.size())
        return CellRegion{0, 0, kConsoleColumns - 1, kConsoleRows - 1};
    CellRegion region;
    // left starts past the last column so the first changed x replaces it; right stays -1 until
    // then, which marks the first changed row as top. Changes only at (5,2) and (9,3) give left 5,
    // top 2, right 9, bottom 3.
    region.left = kConsoleColumns;
    for (int y = 0; y < kConsoleRows; ++y) {
        for (int x = 0; x < kConsoleColumns; ++x) {
            const auto index = static_cast<std::size_t>(y * kConsoleColumns + x);
            if (shown[index] == screen.cells[index]) continue;
            if (isEmpty(region)) region.top = y;
            region.bottom = y;
            if (x < region.left) region.left = x;
            if (x > region.right) region.right = x;
        }
    }
    // With no change the default region is returned, so every empty result compares equal.
    if (isEmpty(region)) return CellRegion{};
    return region;
}

}  // namespace vireo
