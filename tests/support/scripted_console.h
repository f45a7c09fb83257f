// A console on scripted keys for tests: keys typed into the script, the screen's text and
// attributes readable.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "support/scripted_keys.h"

namespace vireo::test {

struct ScriptedConsole {
    Settings settings;
    ScriptedKeys input;
    Console console;

    ScriptedConsole() {
        console.settings = &settings;
        console.backend = &input;
    }
    ScriptedConsole(const ScriptedConsole&) = delete;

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

}  // namespace vireo::test
