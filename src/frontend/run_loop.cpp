#include "frontend/run_loop.h"

#include <algorithm>
#include <string>

#include "core/debug_points.h"
#include "core/engine.h"
#include "core/io_channels.h"
#include "frontend/startup.h"
#include "frontend/terminal_draw.h"
#include "frontend/views.h"
#include "terminal/terminal.h"

namespace vireo {

namespace {

// Rings the terminal bell `count` times when the bell is on, and zeroes the count.
void ringTerminalBell(Emulator& emulator, int& count) {
    for (; count > 0; --count)
        if (emulator.settings.terminalBell) ringBell(emulator.console);
}

// A key for the program. Should the queue be full, the key is dropped, and the first key
// of each burst of dropped ones rings the terminal bell.
void typeKey(Emulator& emulator, std::uint8_t character) {
    pushTypedByte(emulator.machine, character);
    ringTerminalBell(emulator, emulator.machine.input.droppedBursts);
}

void handleHotKeyOrCharacter(Emulator& emulator, const KeyEvent& key) {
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
        case functionKey(4): selectView(emulator, ViewKind::TerminalView); return;
        case functionKey(5): selectView(emulator, ViewKind::RegisterView); return;
        case functionKey(6): selectView(emulator, ViewKind::PeripheralView); return;
        case functionKey(7): selectView(emulator, ViewKind::MemoryView); return;
        case functionKey(8): selectView(emulator, ViewKind::DisassemblyLogView); return;
        case functionKey(9): selectView(emulator, ViewKind::SplitView); return;
        case functionKey(10): selectView(emulator, ViewKind::GraphicsView); return;
        case functionKey(11): resetTerminalAndDrawing(emulator); return;
        case functionKey(12):
            front.stepMode = !front.stepMode;
            // Leaving step mode, at its key wait or by the loop's own poll: the run goes
            // on, so the wait's prompt must not stay on the screen.
            if (!front.stepMode) clearStepPrompt(emulator);
            return;
        case VkPageUp: pageView(emulator, -1); return;
        case VkPageDown: pageView(emulator, +1); return;
        default: typeKey(emulator, key.asciiChar);
    }
}

// Step mode's wait at the end of an iteration. Its key advances the run by one
// instruction; Esc, F12 and Pause/Break also act as their hot keys (leave the run, leave
// step mode, pause), so that step mode can be left with single key presses.
void waitForStep(Emulator& emulator) {
    Console& console = emulator.console;
    const KeyEvent key = waitForKey(console);
    if (key.inputClosed) {
        emulator.front.running = false;
        return;
    }
    const int virtualKey = key.virtualKey;
    if (virtualKey == VkEscape || virtualKey == VkPause || virtualKey == functionKey(12))
        handleHotKeyOrCharacter(emulator, specialKey(virtualKey));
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

// Reports a stop under the up-to-date view (so that what the program wrote last is on the
// screen); returns whether the Run goes on. Under IGNORE, Esc as the key that dismisses the
// report leaves the run: a program that stops again at once (a halt in a loop) has every
// key taken by this wait, so the run loop's own poll would never see Esc.
bool showStopMessage(Emulator& emulator) {
    Console& console = emulator.console;
    MachineState& cpu = emulator.machine.cpu;
    drawView(emulator);
    writeText(console, "\n");
    writeText(console, stopReportText(cpu.stopReason, cpu.PC, cpu.I1));
    if (emulator.settings.invalidOpBehavior == InvalidOpBehavior::Halt) {
        writeText(console, "\nSystem halted.");
        waitForKey(console);
        emulator.front.running = false;
        return false;
    }
    writeText(console, "\n");
    const KeyEvent key = waitForKey(console);
    markViewOverwritten(emulator);  // the report lies over the view
    cpu.halted = false;
    cpu.stopReason = StopReason::None;
    if (key.virtualKey == VkEscape) handleHotKeyOrCharacter(emulator, specialKey(VkEscape));
    return emulator.front.running;
}

void showPauseBox(Emulator& emulator) {
    Console& console = emulator.console;
    drawView(emulator);
    drawBox(console, 18, 9, 40, 5);
    writeAt(console, 35, 10, "PAUSED");
    writeAt(console, 26, 11, "Press any key to continue.");
    waitForKey(console);
    clearScreen(console);
    requestFullRedraw(emulator.run.terminalDrawing);
    emulator.front.pauseRequested = false;
}

void ringBuzzer(Emulator& emulator) {
    int& pulses = emulator.machine.events.buzzerPulses;
    for (; pulses > 0; --pulses) ringBell(emulator.console);
}

// Opens LOG.TXT when logging is on. Returns false when the user chose to end the program
// after it could not be opened.
bool openLogForRun(Emulator& emulator) {
    if (!emulator.settings.executionLogging) return true;
    if (openLog(emulator.run.log, emulator.console, emulator.settings) != LogOpening::EndProgram)
        return true;
    emulator.front.programAlive = false;
    emulator.front.exitCode = 1;
    return false;
}

// After the pass: its interrupt lines and trace line to the log, and its line for the
// disassembly log view.
void tracePass(Emulator& emulator) {
    // A pass stopped at a breakpoint is not done: the pass that finishes it is logged, its
    // interrupt events with it.
    if (emulator.machine.debug.passWaiting) return;
    if (emulator.settings.executionLogging)
        logPass(emulator.run.log, emulator.machine, emulator.settings, emulator.run.traceText);
    if (emulator.run.currentView == ViewKind::DisassemblyLogView) keepLogViewLine(emulator);
}

// A frame is shown only now and then; the view is brought up to date just before it.
void presentFrameIfDue(Emulator& emulator) {
    if (!frameDue(emulator.console)) return;
    drawView(emulator);
    presentNow(emulator.console);
}

}  // namespace

bool prepareRun(Emulator& emulator) {
    emulator.run.currentView = ViewKind::TerminalView;
    clearScreen(emulator.console);
    dropCountedRedraws(emulator.run.terminalDrawing);
    if (!openLogForRun(emulator)) return false;
    prepareMachineForRun(emulator);
    emulator.front.running = true;
    emulator.run.splitOffset = 0;
    emulator.run.logViewLines.count = 0;
    return true;
}

namespace {

// The end of an iteration when any of its parts has work, in this order: the trace, the
// stop message, the pause box, the step-mode wait and the slow-mode sleep. Returns whether
// the run goes on.
[[gnu::noinline]] bool finishIteration(Emulator& emulator) {
    FrontState& front = emulator.front;
    tracePass(emulator);
    if (emulator.machine.cpu.halted && !showStopMessage(emulator)) return false;
    if (front.pauseRequested) showPauseBox(emulator);
    if (front.stepMode) {
        drawView(emulator);
        waitForStep(emulator);
    }
    // The sleep paces the iterations. None follows when the run ends here (Esc), so a long
    // wait does not hold up the way back to the menu.
    if (front.running &&
        (emulator.settings.slowMode || emulator.run.currentView == ViewKind::DisassemblyLogView))
        sleepMilliseconds(emulator.console, emulator.settings.slowModeWaitMs);
    return front.running;
}

// The value goes to the terminal, and the views learn what changed. The bells it rings
// are sounded by the caller (soundTerminalBells), after one value or after a batch's
// values: ringing is counted by the console, and nothing between looks at it.
void handToTerminal(Emulator& emulator, Word value) {
    TerminalDrawing& drawing = emulator.run.terminalDrawing;
    recordTerminalChange(
        drawing, putByte(emulator.terminal, emulator.machine.input, emulator.settings, value));
    requestRedraw(drawing);
}

void soundTerminalBells(Emulator& emulator) {
    if (emulator.terminal.bells > 0) [[unlikely]]
        ringTerminalBell(emulator, emulator.terminal.bells);
}

[[gnu::noinline]] void deliverTerminalWrite(Emulator& emulator) {
    Machine& machine = emulator.machine;
    handToTerminal(emulator, machine.io.channelValue[kTerminalChannel]);
    soundTerminalBells(emulator);
    // The write is delivered once, even when the next passes execute no step.
    machine.io.channelWritten = false;
}

// The terminal writes a batch collected, each handled as the top of the iteration after
// its pass would have: the redraw waiting is noted, then the value goes to the terminal.
// (The keyboard queue is empty while passes are collected, so a terminal reset among them
// empties nothing the passes after it could have seen.)
[[gnu::noinline]] void deliverCollectedWrites(Emulator& emulator) {
    PassEvents& events = emulator.machine.events;
    for (int i = 0; i < events.terminalWriteCount; ++i) {
        if (redrawRequested(emulator.run.terminalDrawing)) noteTerminalChange(emulator);
        handToTerminal(emulator, events.terminalWrites[static_cast<std::size_t>(i)]);
    }
    soundTerminalBells(emulator);
    events.terminalWriteCount = 0;
}

// Whether the iteration must end with finishIteration: a stop to report, a debugger stop,
// a pause waiting, step mode, slow mode, the log or the disassembly log view. Each is also
// what keeps the passes after the iteration's own from running in one batch with it,
// since something would have to be done after each of them.
bool iterationNeedsFinish(const Emulator& emulator) {
    const FrontState& front = emulator.front;
    const Settings& settings = emulator.settings;
    return emulator.machine.cpu.halted || debugStopPending(emulator.machine.debug) ||
           front.pauseRequested || front.stepMode || settings.slowMode ||
           settings.executionLogging || emulator.run.currentView == ViewKind::DisassemblyLogView;
}

struct IterationEnd {
    int passes;   // the iteration's pass and the passes batched with it
    bool goesOn;  // the run goes on
};

// One iteration, whose pass may take up to `maxPasses - 1` more passes with it.
inline IterationEnd iterate(Emulator& emulator, int maxPasses) {
    RunState& run = emulator.run;
    FrontState& front = emulator.front;
    Machine& machine = emulator.machine;
    Console& console = emulator.console;

    if (redrawRequested(run.terminalDrawing)) [[unlikely]]
        noteTerminalChange(emulator);

    if (terminalWritePending(machine)) [[unlikely]]
        deliverTerminalWrite(emulator);

    if (consoleServiceDue(run.consolePacing, console)) [[unlikely]] {
        presentFrameIfDue(emulator);
        pollKeyboard(emulator);
    }

    int passes = 1;
    const int quietPasses =
        std::min(maxPasses - 1, passesBeforeConsoleService(run.consolePacing, console));
    if (quietPasses > 0 && front.running && !iterationNeedsFinish(emulator)) [[likely]] {
        // The batch. Each pass after this iteration's own would be an iteration that does
        // nothing but its pass, or only terminal work that no pass sees: the console is not
        // due, nothing is to be done after the pass, and at the top the redraw waiting is
        // noted (which only counts it) and a terminal write is handed on. So the core runs
        // the passes in one call and collects the terminal writes of those that need
        // nothing but the fetch; after it, the loop does their terminal work in order.
        // Nothing looks at the console in between (a stop report notes the redraw waiting
        // when it draws the view). The batch returns after the first pass that needs the
        // loop (any other terminal write, a stop, a buzzer pulse), which the loop then
        // handles as after a single pass, or when the console is due again: a real
        // terminal is looked at every kConsoleServiceStride passes.
        const BatchResult batch = runMachinePasses(machine, emulator.settings, run.traceText,
                                                   PassBatch{quietPasses + 1, false, true});
        run.traceText = batch.text;
        passes = batch.passes;
        skipConsoleService(run.consolePacing, passes - 1);
        if (machine.events.terminalWriteCount > 0) deliverCollectedWrites(emulator);
    } else {
        run.traceText = runMachinePass(machine, emulator.settings, run.traceText);
    }
    if (machine.events.buzzerPulses > 0) [[unlikely]]
        ringBuzzer(emulator);

    if (iterationNeedsFinish(emulator)) [[unlikely]]
        return {passes, finishIteration(emulator)};
    return {passes, front.running};
}

}  // namespace

bool runIteration(Emulator& emulator) {
    const bool goesOn = iterate(emulator, 1).goesOn;
    drawCountedTerminalRedraws(emulator);
    return goesOn;
}

bool runIterations(Emulator& emulator, int count) {
    bool goesOn = true;
    for (int done = 0; goesOn && done < count;) {
        const IterationEnd end = iterate(emulator, count - done);
        done += end.passes;
        goesOn = end.goesOn;
    }
    return goesOn;
}

void endRun(Emulator& emulator) {
    emulator.front.running = false;
    emulator.front.menuSelection = MenuSelection::Menu;
    // After "System halted." the report stays on the screen; otherwise the view is shown
    // as the run left it.
    if (!emulator.machine.cpu.halted) drawView(emulator);
    closeLog(emulator.run.log);
    reportIncompleteLog(emulator.run.log, emulator.console);
}

void runProgram(Emulator& emulator) {
    if (!prepareRun(emulator)) return;  // the main loop ends the program
    while (runIterations(emulator, 4096)) {
    }
    endRun(emulator);
}

}  // namespace vireo
