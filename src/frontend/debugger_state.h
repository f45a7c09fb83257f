// What the debugger keeps of the program in memory: its names from the symbol file beside
// the ROM file it came from. Everything here belongs to one program: loading another ROM
// file starts afresh.
#pragma once

#include <string>

#include "filetools/symbol_file.h"

namespace vireo {

struct DebuggerState {
    // The names of the program and where they came from (or why there are none), as the
    // last ROM load left them.
    ProgramSymbols symbols;
};

// Forgets everything that belonged to the program in memory.
void clearForNewProgram(DebuggerState& debugger);

// A ROM file was read into memory: the debugger starts afresh with the names of the symbol
// file beside it (NAME.sym for NAME.ROM). Nothing is shown: a missing or malformed file is
// kept as the reason why there are no names.
void attachProgram(DebuggerState& debugger, const std::string& romPath);

}  // namespace vireo
