// Drawing the Dusk Terminal's screen onto the console (the terminal view and the split
// view's window), and what the views keep between draws to do it.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "terminal/terminal.h"

namespace vireo {

// The terminal's drawing state, which the front end keeps beside the device: the device
// reports each change (TerminalChange), and the views count their redraws as the changes
// come and draw them when someone looks at the console.
struct TerminalDrawing {
    bool needsRedraw = true;   // the terminal changed since the views last drew or noted it
    bool forceRedraw = false;  // the next redraw comes whether or not it changed, every row
    // Rows changed since the terminal view last drew them (bit n for row n): an in-place
    // redraw rewrites only these, since the other console rows still show the same text.
    std::uint32_t dirtyRows = kAllTerminalRows;
    int redrawCounter = 0;  // in-place redraws since the last full one
    int fullRedrawThreshold = 32;
    // Redraws of the terminal view counted but not drawn yet, and whether one of them
    // clears the console first.
    bool redrawsWaiting = false;
    bool clearWaiting = false;
};

// The next terminal draw clears the console first.
void requestFullRedraw(TerminalDrawing& drawing);
// Whether the views must draw the terminal again: it changed, or a redraw is forced.
inline bool redrawRequested(const TerminalDrawing& drawing) {
    return drawing.needsRedraw || drawing.forceRedraw;
}
inline void requestRedraw(TerminalDrawing& drawing) { drawing.needsRedraw = true; }
// The views have drawn or noted the request, forced or not.
inline void clearRedrawRequest(TerminalDrawing& drawing) {
    drawing.needsRedraw = false;
    drawing.forceRedraw = false;
}
// The next in-place draw rewrites every row (something else wrote over the console).
inline void markAllRowsDirty(TerminalDrawing& drawing) { drawing.dirtyRows = kAllTerminalRows; }

// Takes what a terminal operation changed: its rows are drawn again, after a full change
// with the console cleared first, and after a reset the redraws count from 0 again.
inline void recordTerminalChange(TerminalDrawing& drawing, TerminalChange change) {
    drawing.dirtyRows |= change.rows;
    if (change.redraw == TerminalRedraw::None) return;
    drawing.needsRedraw = true;
    if (change.redraw > TerminalRedraw::Rows) [[unlikely]]
        drawing.redrawCounter =
            change.redraw == TerminalRedraw::Full ? drawing.fullRedrawThreshold : 0;
}

// Writes terminal rows first..min(end, 24)-1, one console line each, at the console cursor
// in the current colour; the cell under the cursor shows as "|".
void drawRows(const TerminalDevice& terminal, Console& console, int first, int end);
// The whole-screen terminal view: redraws only when a redraw is requested, clears the
// console first when a full redraw is due, and leaves the console cursor at (0, 21). Draws
// the redraws counted before too.
void drawTerminalView(TerminalDrawing& drawing, const TerminalDevice& terminal, Console& console);

// A redraw in two halves, so that the drawing can wait until someone looks at the console.
// countTerminalRedraw does the books of one redraw: every 33rd (and the first after a
// full-redraw request) clears the console first, a forced one rewrites every row.
// drawCountedRedraws then leaves the console exactly as drawing each counted redraw at
// once would have: cleared once if any of them clears it, then every row changed since
// the last drawing written with its latest text.
void countTerminalRedraw(TerminalDrawing& drawing);
void drawCountedRedraws(TerminalDrawing& drawing, const TerminalDevice& terminal, Console& console);
// The console was cleared over the redraws counted and not drawn: they are dropped.
void dropCountedRedraws(TerminalDrawing& drawing);

}  // namespace vireo
