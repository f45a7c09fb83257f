// The changed-cells frame for a terminal that takes ANSI escape sequences: what such a
// terminal shows, and the bytes that bring it to the console model (16 colours as SGR,
// code page 437 glyphs as UTF-8, auto-wrap off). No I/O: the POSIX backend writes the bytes
// to its descriptor, the browser's hands them to the terminal widget.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console_screen.h"

namespace vireo {

// What the terminal shows now.
struct AnsiScreen {
    std::vector<Cell> cells;         // empty until the first full paint
    int cursorX = -1, cursorY = -1;  // -1 when unknown
    int attribute = -1;              // the SGR colours in force, -1 when unknown
    std::uint32_t bellCount = 0;     // the model's bell count at the last frame
};

// Forgets what the terminal shows: the next frame paints everything.
void forgetShownScreen(AnsiScreen& shown);

// Appends to `out` the bytes that bring the terminal from `shown` to `screen`, and records
// `screen` as shown. The first frame (or the first after forgetShownScreen) clears the
// whole terminal and paints every cell; later ones write only the cells that changed.
void appendAnsiFrame(AnsiScreen& shown, const ConsoleScreen& screen, std::string& out);

// One BEL when the bell rang since the last frame.
void appendAnsiBell(AnsiScreen& shown, const ConsoleScreen& screen, std::string& out);

// The cursor to column x, row y (both from 0).
void appendAnsiMove(std::string& out, int x, int y);

}  // namespace vireo
