// A whole emulator on scripted keys, for screen tests of the front end.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/main_menu.h"
#include "frontend/startup.h"
#include "support/scripted_console.h"

namespace vireo::test {

// The emulator's console reads its keys from `input`, a member of this same struct, so the struct
// must stay alive for as long as the emulator runs; copying or moving it would leave the backend
// pointing at the old `input`.
struct ScriptedEmulator {
    ScriptedKeys input;
    std::unique_ptr<Emulator> emulator = std::make_unique<Emulator>();

    explicit ScriptedEmulator(const std::vector<std::string>& arguments = {}) {
        // The backend is set before startEmulator runs, so any key read during start-up already
        // comes from the script.
        emulator->console.backend = &input;
        startEmulator(*emulator, arguments);
    }

    Emulator& e() { return *emulator; }
    Console& console() { return emulator->console; }
    void type(std::string_view text) { typeKeys(input, text); }
    void press(int virtualKey) { input.script.push_back(specialKey(virtualKey)); }
    std::string row(int y) const { return consoleRowText(emulator->console.screen, y); }
    std::uint8_t attributeAt(int x, int y) const {
        return cellAt(emulator->console.screen, x, y).attribute;
    }
};

}  // namespace vireo::test
