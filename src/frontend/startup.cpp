#include "frontend/startup.h"

namespace vireo {

void startEmulator(Emulator& emulator, const std::vector<std::string>& arguments) {
    FrontState& front = emulator.front;
    front = FrontState{};
    emulator.machine.cpu.stopReason = StopReason::None;
    emulator.settings = Settings{};
    emulator.console.settings = &emulator.settings;
    initialiseMachine(emulator.machine);  // memory map and channel latches
    front.fileLoaded = false;
    emulator.terminal.fullRedrawThreshold = 32;
    resetTerminal(emulator.terminal, emulator.machine.input);
    resetCpu(emulator.machine);
    restoreColor(emulator.console);
    if (!arguments.empty()) {
        front.commandLineFile = arguments.front();
        front.menuSelection = MenuSelection::CommandLineLoad;
    }
}

void prepareMachineForRun(Emulator& emulator) {
    emulator.machine.cpu.totalCycles = 0;
    resetTerminal(emulator.terminal, emulator.machine.input);
    resetCpu(emulator.machine);
    emulator.run.traceText = TraceText{};
}

}  // namespace vireo
