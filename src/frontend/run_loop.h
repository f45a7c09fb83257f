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
bool runIteration(Emulator& emulator);
// Iterations until `count` passes have run or the Run ends; returns whether it goes on.
// Passes that need nothing of the loop run in batches, which looks to the program, the
// screen, the terminal, the keys and LOG.TXT exactly like one pass per iteration. The
// terminal view's latest redraws may wait for the next drawView.
bool runIterations(Emulator& emulator, int count);
// Shows the view, closes the log and reports a log that could not be written in full.
void endRun(Emulator& emulator);

}  // namespace vireo
