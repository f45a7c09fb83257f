// A terminal with the views' drawing state and a console on scripted keys, fresh for each
// test of the terminal's drawing.
#pragma once

#include <string>

#include "frontend/terminal_draw.h"
#include "support/scripted_keys.h"
#include "terminal/terminal_test_support.h"

namespace vireo {

struct TerminalViewBench : TerminalBench {
    ScriptedKeys input;
    Console console;
    TerminalDrawing drawing;  // as a reset leaves it: every row to draw

    TerminalViewBench() {
        console.settings = &settings;
        console.backend = &input;
    }
    TerminalViewBench(const TerminalViewBench&) = delete;

    // A byte to the terminal, its change taken by the drawing.
    void put(Word value) { recordTerminalChange(drawing, TerminalBench::put(value)); }
    void putText(const std::string& text) {
        for (char c : text) put(static_cast<std::uint8_t>(c));
    }
    // The terminal view drawn, with a forced redraw or not.
    void draw(bool forced) {
        drawing.forceRedraw = forced;
        drawTerminalView(drawing, terminal, console);
    }
};

}  // namespace vireo
