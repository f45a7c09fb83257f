// The run-time views; the run loop draws the current one at the top of every iteration.
#pragma once

#include "frontend/emulator.h"

namespace vireo {

// Rows of the terminal the current view shows: 24, 11 in the split view, 0 otherwise.
inline int terminalRowsFor(ViewKind view) {
    return view == ViewKind::TerminalView ? 24 : view == ViewKind::SplitView ? 11 : 0;
}
// Draws `currentView` once.
void drawView(Emulator& emulator);

}  // namespace vireo
