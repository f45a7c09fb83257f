// The memory monitor: a line-oriented editor over the emulated memory. It shows one current
// address with its word, stores values typed there, moves the address, lists memory as
// words and characters, jumps, and disassembles. Its output scrolls like a line terminal.
#pragma once

#include "common/settings.h"
#include "console/console.h"
#include "core/machine.h"

namespace vireo {

// Runs the monitor from `editorStartAddress` with the help shown, until the user types x
// (or input ends). Values are stored through the bus (present, unprotected words only);
// the N command toggles `nextline` in the settings themselves.
void runMonitor(Console& console, MemoryBus& bus, Settings& settings);

}  // namespace vireo
