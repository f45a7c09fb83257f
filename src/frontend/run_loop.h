// The run loop: runs the program in memory one instruction per iteration, with the views,
// the terminal, the keyboard and the hot keys.
#pragma once

#include "frontend/emulator.h"

namespace vireo {

// A whole Run, from its preparation to the return to the main menu.
void runProgram(Emulator& emulator);

// The pieces of a Run, for tests and benchmarks. prepareRun returns false when the program
// is to end instead (the user declined to run on after LOG.TXT could not be opened).
bool prepareRun(Emulator& emulator);
// One iteration with exactly one pass; returns whether the Run goes on. Afterwards the
// console shows the terminal view drawn, as if it were drawn whenever the terminal changed.
// When the debugger opened at its end (F2, a breakpoint or watchpoint, a step's end),
// run.debuggerRun.open is set, and the iteration ends when resumeAfterDebugger is called.
bool runIteration(Emulator& emulator);
// Iterations until `count` passes have run, the Run ends or the debugger opens; returns
// whether the Run goes on.
// Passes that need nothing of the loop run in batches, which looks to the program, the
// screen, the terminal, the keys and LOG.TXT exactly like one pass per iteration. The
// terminal view's latest redraws may wait for the next drawView.
bool runIterations(Emulator& emulator, int count);
// The debugger closed with the machine set to go on (the command's run control set up):
// the run's view is drawn afresh, a pass stopped at a breakpoint finishes now (its
// instruction belongs to the iteration the debugger opened in) and the iteration ends as
// any does, which may open the debugger again. Returns whether the Run goes on.
bool resumeAfterDebugger(Emulator& emulator);
// Shows the view, closes the log and reports a log that could not be written in full.
void endRun(Emulator& emulator);

}  // namespace vireo
