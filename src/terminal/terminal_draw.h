// Drawing the Dusk Terminal's screen onto the console.
#pragma once

#include "console/console.h"
#include "terminal/terminal_device.h"

namespace vireo {

// Writes terminal rows first..min(end, 24)-1, one console line each, at the console cursor
// in the current colour; the cell under the cursor shows as "|".
void drawRows(const TerminalDevice& terminal, Console& console, int first, int end);
// The whole-screen terminal view: redraws only when the terminal changed or `forced`,
// clears the console first when a full redraw is due, and leaves the console cursor at
// (0, 21). Draws the redraws counted before too.
void drawTerminalView(TerminalDevice& terminal, Console& console, bool forced);

// A redraw in two halves, so that the drawing can wait until someone looks at the console.
// countTerminalRedraw does the books of one redraw: every 33rd (and the first after a
// full-redraw request) clears the console first, a forced one rewrites every row.
// drawCountedRedraws then leaves the console exactly as drawing each counted redraw at
// once would have: cleared once if any of them clears it, then every row changed since
// the last drawing written with its latest text.
void countTerminalRedraw(TerminalDevice& terminal, bool forced);
void drawCountedRedraws(TerminalDevice& terminal, Console& console);
// The console was cleared over the redraws counted and not drawn: they are dropped.
void dropCountedRedraws(TerminalDevice& terminal);

}  // namespace vireo
