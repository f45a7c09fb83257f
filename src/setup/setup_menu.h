// The Setup menu: every field of `Settings` shown with its value, and the keys and dialogs
// that change them.
#pragma once

#include "common/settings.h"
#include "console/console.h"
#include "core/machine.h"

namespace vireo {

// Shows the Setup screen and acts on keys until "r" (or the end of input). The memory-range
// dialog clears and maps memory in `bus` and marks the loaded program gone in `fileLoaded`.
void runSetupMenu(Console& console, Settings& settings, MemoryBus& bus, bool& fileLoaded);

void drawSetupScreen(Console& console, const Settings& settings);

// Undo: the fixed values of every option except the memory range. They are the start-up
// values, except that invalid operations are ignored instead of halting the machine.
void undoSettings(Settings& settings);

}  // namespace vireo
