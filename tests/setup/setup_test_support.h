// Shared helpers for the Setup and About screen tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/scripted_emulator.h"

namespace vireo::test {

// Types `keys`, where '~' stands for Enter, then runs the main loop until the script ends.
// Every screen that waited for a key is kept.
inline void runKeys(ScriptedEmulator& h, std::string_view keys) {
    for (char c : keys) {
        if (c == '~') h.press(VkEnter);
        else h.type(std::string(1, c));
    }
    h.input.recordScreens = true;
    runMainLoop(h.e());
}

inline std::string rowOf(const ConsoleScreen& screen, int y) {
    return trimmed(consoleRowText(screen, y));
}

inline std::uint8_t attributeOf(const ConsoleScreen& screen, int x, int y) {
    return cellAt(screen, x, y).attribute;
}

// The screen that waited for the last key (the one the closed input ended).
inline const ConsoleScreen& lastScreen(const ScriptedEmulator& h) {
    return h.input.screensAtKeyWaits.back();
}

// A Setup entry row: the label and its text, then the value from column 64.
inline std::string entry(const std::string& text, const std::string& value) {
    return text + std::string(64 - text.size(), ' ') + value;
}

inline constexpr int kValueColumn = 65;  // the first character after "["

// Rows `first`.. of a screen, trimmed, for comparison with a list of expected rows.
inline std::vector<std::string> rowsOf(const ConsoleScreen& screen, int first, int count) {
    std::vector<std::string> rows;
    for (int y = first; y < first + count; ++y) rows.push_back(rowOf(screen, y));
    return rows;
}

}  // namespace vireo::test
