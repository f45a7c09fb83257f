#include "frontend/views.h"

#include "terminal/terminal.h"

namespace vireo {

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
