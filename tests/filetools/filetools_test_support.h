// A console on scripted keys and temporary directories for the file tool tests.
#pragma once

#include <memory>
#include <string>

#include "console/console.h"
#include "core/machine.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace vireo {

// A console whose keys come from a script; a fresh, start-up memory map.
struct LoaderBench : test::ScriptedConsole {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();

    LoaderBench() { initialiseMachine(*machine); }
    MemoryBus& bus() { return machine->bus; }
    void typeLine(const std::string& text) {
        type(text);
        input.script.push_back(specialKey(VkEnter));
    }
    void pressKey() { input.script.push_back(characterKey(' ')); }
    // A row's text without the blanks at its end.
    std::string trimmedRow(int r) const { return test::trimmed(row(r)); }
    // Every row, trimmed, joined with line feeds: the screen as the user reads it.
    std::string screenText() const {
        std::string text;
        for (int r = 0; r < kConsoleRows; ++r) text += trimmedRow(r) + "\n";
        return text;
    }
};

}  // namespace vireo
