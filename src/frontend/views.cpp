#include "frontend/views.h"

#include "terminal/terminal.h"

namespace vireo {

int terminalRowsFor(ViewKind view) {
    switch (view) {
        case ViewKind::TerminalView: return 24;
        case ViewKind::SplitView: return 11;
        default: return 0;
    }
}

void drawView(Emulator& emulator) {
    RunState& run = emulator.run;
    switch (run.currentView) {
        case ViewKind::TerminalView:
            drawTerminalView(emulator.terminal, emulator.console, run.forceTerminalRedraw);
            run.forceTerminalRedraw = false;
            break;
        default:
            // The register, peripheral, memory, disassembly-log, split and graphics views
            // draw nothing yet.
            break;
    }
}

}  // namespace vireo
