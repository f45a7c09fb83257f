// The main menu and the main loop that runs one tool at a time.
#pragma once

#include "frontend/emulator.h"

namespace vireo {

void drawMainMenu(Emulator& emulator);
// Draws the menu, reads one key and selects the tool it names.
void runMainMenu(Emulator& emulator);
// Runs tools until a confirmed Exit or the end of input; returns the exit code.
int runMainLoop(Emulator& emulator);

}  // namespace vireo
