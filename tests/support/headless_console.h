// A headless console for tests: scripted keys, screen text and attributes readable.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace vireo::testing {

// Queues typed text: each character one keystroke.
inline void typeKeys(HeadlessInput& input, std::string_view text) {
    for (char c : text) input.script.push_back(characterKey(static_cast<std::uint8_t>(c)));
}

struct HeadlessConsole {
    Settings settings;
    HeadlessInput input;
    Console console;

    HeadlessConsole() {
        console.settings = &settings;
        console.headless = &input;
    }
    HeadlessConsole(const HeadlessConsole&) = delete;

    void type(std::string_view text) { typeKeys(input, text); }
    void press(int virtualKey) { input.script.push_back(specialKey(virtualKey)); }
    std::string row(int y) const { return consoleRowText(console.screen, y); }
    std::uint8_t attributeAt(int x, int y) const { return cellAt(console.screen, x, y).attribute; }
};

// Text of a row without trailing blanks.
inline std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace vireo::testing
