// A Run on scripted keys driven one iteration at a time, for the run-loop, view and
// log tests.
#pragma once

#include <initializer_list>

#include "core/opcode_table.h"
#include "frontend/run_loop.h"
#include "frontend/views.h"
#include "support/scripted_emulator.h"

namespace vireo {

// Puts a program into RAM at `start` and points the reset vector at it.
inline void loadProgram(Emulator& e, Word start, std::initializer_list<Word> words) {
    Word address = start;
    for (Word word : words) e.machine.bus.memory[address++] = word;
    e.machine.bus.memory[kResetVector] = start;
}

// Keys come from the script; a poll with an empty script finds nothing. Every key wait
// keeps the screen it waited on.
struct RunFixture : test::ScriptedEmulator {
    RunFixture() {
        input.closeWhenEmpty = false;
        input.recordScreens = true;
    }
    bool start() { return prepareRun(e()); }
    // Runs iterations until the run ends or `count` are done; returns whether it goes on.
    bool iterate(int count) {
        for (int i = 0; i < count; ++i)
            if (!runIteration(e())) return false;
        return true;
    }
    void idle(int iterations) {  // key releases: each is one poll that changes nothing
        for (int i = 0; i < iterations; ++i)
            input.script.push_back(KeyEvent{false, 'Q', 'q', false});
    }
    const ConsoleScreen& lastWaitScreen() { return input.screensAtKeyWaits.back(); }
    // A view brought up to date, as before a frame.
    void look() { drawView(e()); }
};

}  // namespace vireo
