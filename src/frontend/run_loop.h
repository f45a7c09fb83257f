// The run loop: runs the program in memory one instruction per iteration, with the views,
// the terminal, the keyboard and the hot keys.
#pragma once

#include "frontend/emulator.h"

namespace vireo {

// A whole Run, from its preparation to the return to the main menu.
void runProgram(Emulator& emulator);

// The pieces of a Run, for tests and benchmarks.
void prepareRun(Emulator& emulator);
// One iteration; returns whether the Run goes on.
bool runIteration(Emulator& emulator);
// Up to `count` iterations; returns whether the Run goes on.
bool runIterations(Emulator& emulator, int count);
void endRun(Emulator& emulator);

}  // namespace vireo
