// The run-time views. Each is drawn into the console only when something is about to look
// at it (a frame, a stop report, the pause box, a key wait, the end of a Run), from the
// latest state. The console then holds exactly what drawing it at the top of every
// iteration would have left: the terminal view counts its redraws as the terminal changes
// and draws their net effect, the register, peripheral, graphics, memory and split views
// write the same cells whatever they show, and the disassembly log view keeps the lines it
// has still to show.
#pragma once

#include "frontend/emulator.h"

namespace vireo {

// Brings the console up to date with `currentView`: draws it from the current state (the
// terminal window only when the terminal changed or a redraw was forced, the log view's
// waiting lines one after the other). Consumes the terminal's redraw request.
void drawView(Emulator& emulator);

// At the top of an iteration, when the terminal changed or a redraw was forced: the
// terminal view counts a redraw (drawn at the next drawView, as if it had been drawn at
// once), the split view notes it for its next draw.
void noteTerminalChange(Emulator& emulator);
// Draws the terminal view's counted redraws, if any: afterwards the console holds what
// drawing the terminal view whenever the terminal changed would have left.
void drawCountedTerminalRedraws(Emulator& emulator);
// After a pass in the disassembly log view: keeps the pass's line for the next draw.
void keepLogViewLine(Emulator& emulator);
// A stop report was written over the view: its next draw covers it again.
void markViewOverwritten(Emulator& emulator);
// Something else had the whole console (the debugger): it is cleared, and the view's next
// draw covers every part of it, the terminal with a full redraw.
void giveScreenBackToView(Emulator& emulator);
// Step mode has ended: the prompt of its key wait on row 24 gives way to what the view
// shows there without a wait, and the cursor goes back where the views leave it.
void clearStepPrompt(Emulator& emulator);

// Hot keys: F4 to F10 clear the console and select a view; Page Up (-1) and Page Down (+1)
// move the memory window by 32 words or the split view's first terminal row by one.
void selectView(Emulator& emulator, ViewKind view);
void pageView(Emulator& emulator, int direction);

// Resets the terminal, which empties the keyboard queue (F11, the start of a Run); the
// views draw it anew.
void resetTerminalAndDrawing(Emulator& emulator);

}  // namespace vireo
