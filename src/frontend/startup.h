// Start-up: settings, machine, channels, terminal and processor in their start-up state;
// and the machine's part of the start of a Run.
#pragma once

#include <string>
#include <vector>

#include "frontend/emulator.h"

namespace vireo {

// Brings a freshly built emulator to its start-up state. The console's key source and
// backend are the caller's; `arguments` are the command-line arguments after the program
// name (the first one names a ROM file that is loaded and run at once).
void startEmulator(Emulator& emulator, const std::vector<std::string>& arguments);

// The start of every Run, in a console or headless: the cycle count from 0, the terminal
// and the CPU reset, no instruction traced yet. Each run does its own part around it (the
// console, LOG.TXT, the view).
void prepareMachineForRun(Emulator& emulator);

}  // namespace vireo
