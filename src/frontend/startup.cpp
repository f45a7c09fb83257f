/*
 * Puts a freshly built emulator into its start-up state, and resets the machine at the start of
 * each Run. Both go through resetTerminalAndDrawing, so the terminal's reset reaches the views'
 * drawing state, and both then reset the CPU.
 */
#include "frontend/startup.h"

#include "frontend/views.h"

namespace vireo {

void startEmulator(Emulator& emulator, const std::vector<std::string>& arguments) {
    FrontState& front = emulator.front;
    front = FrontState{};
    emulator.machine.cpu.stopReason = StopReason::None;
    emulator.settings = Settings{};
    emulator.console.settings = &emulator.settings;
    initialiseMachine(emulator.machine);  // memory map and channel latches
    clearForNewProgram(emulator.debugger, emulator.machine);
    front.fileLoaded = false;
    // With 32, countTerminalRedraw clears the console on every 33rd counted redraw: 32 in-place
    // redraws follow each clearing one.
    emulator.run.terminalDrawing.fullRedrawThreshold = 32;
    resetTerminalAndDrawing(emulator);
    resetCpu(emulator.machine);
    restoreColor(emulator.console);
    if (!arguments.empty()) {
        front.commandLineFile = arguments.front();
        front.menuSelection = MenuSelection::CommandLineLoad;
    }
}

void prepareMachineForRun(Emulator& emulator) {
    emulator.machine.cpu.totalCycles = 0;
    resetTerminalAndDrawing(emulator);
    resetCpu(emulator.machine);
    emulator.run.traceText = TraceText{};
}

}  // namespace vireo
