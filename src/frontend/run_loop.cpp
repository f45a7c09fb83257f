#include "frontend/run_loop.h"

#include <string>

#include "core/engine.h"
#include "core/io_channels.h"
#include "frontend/views.h"
#include "terminal/terminal.h"

namespace vireo {

namespace {

void selectView(Emulator& emulator, ViewKind view) {
    clearScreen(emulator.console);
    emulator.run.currentView = view;
}

void handleHotKeyOrCharacter(Emulator& emulator, const KeyEvent& key) {
    RunState& run = emulator.run;
    FrontState& front = emulator.front;
    switch (key.virtualKey) {
        case VkEscape:
            front.running = false;
            front.menuSelection = MenuSelection::Menu;
            return;
        case VkPause: front.pauseRequested = true; return;
        case 1:
        case 2:
        case 4:               // mouse buttons
        case functionKey(1):  // help: no action during a run
            return;
        case functionKey(3): resetCpu(emulator.machine); return;
        case functionKey(4):
            selectView(emulator, ViewKind::TerminalView);
            requestFullRedraw(emulator.terminal);
            return;
        case functionKey(5): selectView(emulator, ViewKind::RegisterView); return;
        case functionKey(6): selectView(emulator, ViewKind::PeripheralView); return;
        case functionKey(7): selectView(emulator, ViewKind::MemoryView); return;
        case functionKey(8): selectView(emulator, ViewKind::DisassemblyLogView); return;
        case functionKey(9): selectView(emulator, ViewKind::SplitView); return;
        case functionKey(10): selectView(emulator, ViewKind::GraphicsView); return;
        case functionKey(11): resetTerminal(emulator.terminal, emulator.machine.input); return;
        case functionKey(12): front.stepMode = !front.stepMode; return;
        case VkPageUp:
            if (run.currentView == ViewKind::MemoryView) {
                run.memoryWindowBase = static_cast<Word>(run.memoryWindowBase - 32);
            } else if (run.currentView == ViewKind::SplitView) {
                if (run.splitOffset > 0) --run.splitOffset;
                run.forceTerminalRedraw = true;
            }
            return;
        case VkPageDown:
            if (run.currentView == ViewKind::MemoryView) {
                run.memoryWindowBase = static_cast<Word>(run.memoryWindowBase + 32);
            } else if (run.currentView == ViewKind::SplitView) {
                if (run.splitOffset < 24) ++run.splitOffset;
                run.forceTerminalRedraw = true;
            }
            return;
        default: fifoPush(emulator.machine.input, key.asciiChar);
    }
}

// Step mode's wait at the end of an iteration. Its key advances the run by one
// instruction; Esc, F12 and Pause/Break also act as their hot keys (leave the run, leave
// step mode, pause), so that step mode can be left with single key presses.
void waitForStep(Emulator& emulator) {
    Console& console = emulator.console;
    waitForKey(console);
    if (console.inputClosed) {
        emulator.front.running = false;
        return;
    }
    const int key = console.lastVirtualKey;
    if (key == VkEscape || key == VkPause || key == functionKey(12))
        handleHotKeyOrCharacter(emulator, specialKey(key));
}

void pollKeyboard(Emulator& emulator) {
    std::optional<KeyEvent> key = pollKeyEvent(emulator.console);
    if (!key) return;
    if (key->inputClosed) {
        emulator.front.running = false;  // the main loop sees the closed input and ends
        return;
    }
    if (key->keyDown) handleHotKeyOrCharacter(emulator, *key);
}

// Reports a stop; returns whether the Run goes on.
bool showStopMessage(Emulator& emulator) {
    Console& console = emulator.console;
    MachineState& cpu = emulator.machine.cpu;
    writeText(console, "\n");
    writeText(console, stopReportText(cpu.stopReason, cpu.PC, cpu.I1));
    if (emulator.settings.invalidOpBehavior == InvalidOpBehavior::Halt) {
        writeText(console, "\nSystem halted.");
        waitForKey(console);
        emulator.front.running = false;
        return false;
    }
    writeText(console, "\n");
    waitForKey(console);
    markAllRowsDirty(emulator.terminal);  // the report lies over the terminal's rows
    cpu.halted = false;
    cpu.stopReason = StopReason::None;
    return true;
}

void showPauseBox(Emulator& emulator) {
    Console& console = emulator.console;
    drawBox(console, 18, 9, 40, 5);
    writeAt(console, 35, 10, "PAUSED");
    writeAt(console, 26, 11, "Press any key to continue.");
    waitForKey(console);
    clearScreen(console);
    requestFullRedraw(emulator.terminal);
    emulator.front.pauseRequested = false;
}

void ringBuzzer(Emulator& emulator) {
    int& pulses = emulator.machine.events.buzzerPulses;
    for (; pulses > 0; --pulses) ringBell(emulator.console);
}

}  // namespace

void prepareRun(Emulator& emulator) {
    emulator.run.currentView = ViewKind::TerminalView;
    clearScreen(emulator.console);
    emulator.machine.cpu.totalCycles = 0;
    resetTerminal(emulator.terminal, emulator.machine.input);
    resetCpu(emulator.machine);
    emulator.front.running = true;
    emulator.run.splitOffset = 0;
    emulator.run.traceText = TraceText{};
}

namespace {

// The end of an iteration when any of its parts has work, in this order: the stop
// message, the pause box, the step-mode wait and the slow-mode sleep. Returns whether the
// run goes on.
[[gnu::noinline]] bool finishIteration(Emulator& emulator) {
    FrontState& front = emulator.front;
    if (emulator.machine.cpu.halted && !showStopMessage(emulator)) return false;
    if (front.pauseRequested) showPauseBox(emulator);
    if (front.stepMode) waitForStep(emulator);
    if (emulator.settings.slowMode || emulator.run.currentView == ViewKind::DisassemblyLogView)
        sleepMilliseconds(emulator.console, emulator.settings.slowModeWaitMs);
    return front.running;
}

[[gnu::noinline]] void deliverTerminalWrite(Emulator& emulator) {
    Machine& machine = emulator.machine;
    putByte(emulator.terminal, machine.input, emulator.console, emulator.settings,
            machine.io.channelValue[kTerminalChannel]);
    requestRedraw(emulator.terminal);
    // The write is delivered once, even when the next passes execute no step.
    machine.io.channelWritten = false;
}

inline bool iterate(Emulator& emulator) {
    RunState& run = emulator.run;
    FrontState& front = emulator.front;
    Machine& machine = emulator.machine;

    if (run.currentView != ViewKind::TerminalView || redrawRequested(emulator.terminal) ||
        run.forceTerminalRedraw) [[unlikely]]
        drawView(emulator);

    clearRedrawRequest(emulator.terminal);
    if (machine.io.channelWritten && machine.cpu.instructionDone &&
        machine.io.lastChannel == kTerminalChannel) [[unlikely]]
        deliverTerminalWrite(emulator);

    if (consoleServiceDue(emulator.console)) [[unlikely]] {
        presentIfDue(emulator.console);
        pollKeyboard(emulator);
    }

    run.traceText = runMachinePass(machine, emulator.settings, run.traceText);
    if (machine.events.buzzerPulses > 0) [[unlikely]]
        ringBuzzer(emulator);

    if (machine.cpu.halted || front.pauseRequested || front.stepMode ||
        emulator.settings.slowMode || run.currentView == ViewKind::DisassemblyLogView) [[unlikely]]
        return finishIteration(emulator);
    return front.running;
}

}  // namespace

bool runIteration(Emulator& emulator) { return iterate(emulator); }

bool runIterations(Emulator& emulator, int count) {
    for (int i = 0; i < count; ++i)
        if (!iterate(emulator)) return false;
    return true;
}

void endRun(Emulator& emulator) {
    emulator.front.running = false;
    emulator.front.menuSelection = MenuSelection::Menu;
}

void runProgram(Emulator& emulator) {
    prepareRun(emulator);
    while (runIterations(emulator, 4096)) {
    }
    endRun(emulator);
}

}  // namespace vireo
