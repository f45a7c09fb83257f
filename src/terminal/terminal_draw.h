// Drawing the Dusk Terminal's screen onto the console.
#pragma once

#include "console/console.h"
#include "terminal/terminal_device.h"

namespace vireo {

// Writes terminal rows first..min(end, 24)-1, one console line each, at the console cursor
// in the current colour; the cell under the cursor shows as "|".
void drawRows(const TerminalDevice& terminal, Console& console, int first, int end);
// The whole-screen terminal view: draws only when the terminal changed or `forced`, clears
// the console first when a full redraw is due, and leaves the console cursor at (0, 21).
void drawTerminalView(TerminalDevice& terminal, Console& console, bool forced);

}  // namespace vireo
