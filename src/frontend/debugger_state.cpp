#include "frontend/debugger_state.h"

namespace vireo {

void clearForNewProgram(DebuggerState& debugger) { debugger = DebuggerState{}; }

void attachProgram(DebuggerState& debugger, const std::string& romPath) {
    clearForNewProgram(debugger);
    debugger.symbols = readSymbolsFor(romPath);
}

}  // namespace vireo
