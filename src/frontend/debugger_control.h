// The debugger in the run loop: its stops (taken after a pass or a batch), its opening at
// the end of an iteration, and the run control its commands set going: a step (one pass),
// a step over a call (a run to the instruction after it), a finish (single passes that
// count calls and returns) and a run to an address. The view and the command loop are in
// frontend/debugger_session.h.
#pragma once

#include "frontend/emulator.h"

namespace vireo {

// A Run starts without the debugger: nothing asked of it, its history off (the points stay
// set; they go with the program), no stop of its own left from an earlier Run.
void prepareDebuggerForRun(Emulator& emulator);

// After a pass or a batch that stopped for the debugger: a stop it passes over (a breakpoint
// whose condition does not hold, a watched access no point wants) leaves no trace: a pass
// waiting at such a breakpoint finishes at once, as if it had never stopped. Any other stop
// asks for the debugger, with its reason, at the end of the iteration.
void settleDebugStop(Emulator& emulator);

// During a finish, after each pass: counts the calls (JSR, JSI, JSPH) and interrupts entered
// and the returns (RTS and RTI that return, RSPOP), and asks for the debugger after the
// return that leaves the level the finish started at.
void noteFinishProgress(Emulator& emulator);

// Opens the debugger at the end of an iteration: the run waits in it. Whatever run control
// was going ends (a step, a finish, a run to an address), and the machine keeps the history
// of executed instructions for the rest of the Run.
void openDebugger(Emulator& emulator);

// --- Run control, for the commands; the debugger then closes and the run goes on ---
// s: one pass, then the debugger again.
void startStep(Emulator& emulator);
// Whether the instruction at `address` is a call (JSR, JSI, JSPH).
bool isCallAt(const MemoryBus& bus, Word address);
// n: over a call at PC, a run to the instruction after it; otherwise a step.
void startStepOver(Emulator& emulator);
// f: a run until the current subroutine (or interrupt handler) returns.
void startFinish(Emulator& emulator);
// g: a run until the instruction at `address` is about to execute.
void startRunTo(Emulator& emulator, Word address);

}  // namespace vireo
