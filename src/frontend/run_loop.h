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
// One iteration; returns whether the Run goes on.
bool runIteration(Emulator& emulator);
// Up to `count` iterations; returns whether the Run goes on.
bool runIterations(Emulator& emulator, int count);
// Shows the view, closes the log and reports a log that could not be written in full.
void endRun(Emulator& emulator);

}  // namespace vireo
