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
    // Runs iterations until the run ends or `count` are done; returns whether it goes on. An
    // iteration that finds an idle mark at the front of the script takes it, and its polls
    // find nothing.
    bool iterate(int count) {
        for (int i = 0; i < count; ++i) {
            input.pollsFindNothing = !input.script.empty() && input.script.front() == kIdleMark;
            if (input.pollsFindNothing) input.script.pop_front();
            const bool goesOn = runIteration(e());
            input.pollsFindNothing = false;
            if (!goesOn) return false;
        }
        return true;
    }
    // The next `iterations` iterations take no key at their polls, however many polls each
    // makes; their key waits (a stop report, a step) take the keys queued after this.
    void idle(int iterations) {
        for (int i = 0; i < iterations; ++i) input.script.push_back(kIdleMark);
    }
    const ConsoleScreen& lastWaitScreen() { return input.screensAtKeyWaits.back(); }
    // A view brought up to date, as before a frame.
    void look() { drawView(e()); }

    // A key release of no key, which nothing types: where a key wait takes it (idle marks
    // queued past the iterations run), it is a release, which changes nothing.
    static constexpr KeyEvent kIdleMark{false, VkNone, 0, false};
};

}  // namespace vireo
