#include "frontend/run_loop.h"

#include <algorithm>
#include <string>

#include "core/debug_points.h"
#include "core/engine.h"
#include "core/io_channels.h"
#include "frontend/debugger_control.h"
#include "frontend/debugger_session.h"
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
        case functionKey(2): front.debuggerRequested = true; return;
        case 1:
        case 2:
        case 4:               // mouse buttons
        case functionKey(1):  // help: no action during a run
            return;
        case functionKey(3):
            resetCpu(emulator.machine);
            // The calls a finish counted are gone with the reset.
            emulator.run.debuggerRun.finishing = false;
            return;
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
// instruction; Esc, F12, Pause/Break and F2 also act as their hot keys (leave the run,
// leave step mode, pause, open the debugger), so that step mode can be left with single
// key presses.
void waitForStep(Emulator& emulator) {
    Console& console = emulator.console;
    const KeyEvent key = waitForKey(console);
    if (key.inputClosed) {
        emulator.front.running = false;
        return;
    }
    const int virtualKey = key.virtualKey;
    if (virtualKey == VkEscape || virtualKey == VkPause || virtualKey == functionKey(12) ||
        virtualKey == functionKey(2))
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
    prepareDebuggerForRun(emulator);
    return true;
}

namespace {

// The last part of an iteration: the sleep that paces the iterations. None follows when
// the run ends here (Esc), so that a long wait does not hold up the way back to the menu,
// nor after the debugger's own step, which is paced by its prompt. Returns whether the run
// goes on.
bool endIteration(Emulator& emulator) {
    const FrontState& front = emulator.front;
    if (front.running && !emulator.run.debuggerRun.stepping &&
        (emulator.settings.slowMode || emulator.run.currentView == ViewKind::DisassemblyLogView))
        sleepMilliseconds(emulator.console, emulator.settings.slowModeWaitMs);
    return front.running;
}

// The end of an iteration when any of its parts has work, in this order: the trace, the
// count of a finish, the stop message, the pause box, then either the debugger or the
// step-mode wait (never both for one instruction: the debugger's prompt is its wait), and
// the slow-mode sleep. Returns whether the loop goes on with the next iteration: not when
// the run ends, nor when the debugger opened (the iteration ends when it closes).
[[gnu::noinline]] bool finishIteration(Emulator& emulator, bool debuggerShown = false) {
    FrontState& front = emulator.front;
    tracePass(emulator);
    if (emulator.run.debuggerRun.finishing) noteFinishProgress(emulator);
    if (emulator.machine.cpu.halted && !showStopMessage(emulator)) return false;
    if (front.pauseRequested) showPauseBox(emulator);
    if (front.debuggerRequested && front.running) {
        openDebugger(emulator);
        return false;
    }
    if (front.stepMode && !debuggerShown) {
        drawView(emulator);
        waitForStep(emulator);
        if (front.debuggerRequested && front.running) {  // F2 as the step key
            openDebugger(emulator);
            return false;
        }
    }
    return endIteration(emulator);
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
// a pause waiting, the debugger to open (F2, a stop, its step), a finish counting calls,
// step mode, slow mode, the log or the disassembly log view. Each is also what keeps the
// passes after the iteration's own from running in one batch with it, since something
// would have to be done after each of them.
bool iterationNeedsFinish(const Emulator& emulator) {
    const FrontState& front = emulator.front;
    const Settings& settings = emulator.settings;
    return emulator.machine.cpu.halted || debugStopPending(emulator.machine.debug) ||
           front.pauseRequested || front.debuggerRequested || emulator.run.debuggerRun.finishing ||
           front.stepMode || settings.slowMode || settings.executionLogging ||
           emulator.run.currentView == ViewKind::DisassemblyLogView;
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

    // (Not before the debugger's step: the screen shows the debugger, and keys typed ahead
    // are for its prompt.)
    if (consoleServiceDue(run.consolePacing, console) && !run.debuggerRun.stepping) [[unlikely]] {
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
    if (debugStopPending(machine.debug)) [[unlikely]]
        settleDebugStop(emulator);
    if (machine.events.buzzerPulses > 0) [[unlikely]]
        ringBuzzer(emulator);

    if (iterationNeedsFinish(emulator)) [[unlikely]]
        return {passes, finishIteration(emulator)};
    return {passes, front.running};
}

}  // namespace

bool runIteration(Emulator& emulator) {
    iterate(emulator, 1);
    if (!emulator.run.debuggerRun.open) drawCountedTerminalRedraws(emulator);
    return emulator.front.running;
}

bool runIterations(Emulator& emulator, int count) {
    bool goesOn = true;
    for (int done = 0; goesOn && done < count;) {
        const IterationEnd end = iterate(emulator, count - done);
        done += end.passes;
        goesOn = end.goesOn;
    }
    return emulator.front.running;
}

bool resumeAfterDebugger(Emulator& emulator) {
    Machine& machine = emulator.machine;
    RunState& run = emulator.run;
    run.debuggerRun.open = false;
    run.debuggerRun.reason.clear();
    giveScreenBackToView(emulator);
    // Going on from a breakpoint: the instruction at PC runs, whether its pass waits at the
    // breakpoint or the debugger stopped there for another reason (a step that ended on it).
    if (machine.debug.passWaiting || machine.debug.breakAt[machine.cpu.PC])
        resumeAfterStop(machine);
    if (!machine.debug.passWaiting) return endIteration(emulator);
    // The pass that waits at the breakpoint finishes now: its instruction belongs to the
    // iteration the debugger opened in, which then ends as any does.
    run.traceText = runMachinePass(machine, emulator.settings, run.traceText);
    if (debugStopPending(machine.debug)) settleDebugStop(emulator);
    if (machine.events.buzzerPulses > 0) ringBuzzer(emulator);
    finishIteration(emulator, true);
    return emulator.front.running;
}

void endRun(Emulator& emulator) {
    emulator.front.running = false;
    emulator.front.menuSelection = MenuSelection::Menu;
    // A run that ends in the debugger (its input closed) shows the view again.
    if (emulator.run.debuggerRun.open) {
        emulator.run.debuggerRun.open = false;
        giveScreenBackToView(emulator);
    }
    // After "System halted." the report stays on the screen; otherwise the view is shown
    // as the run left it.
    if (!emulator.machine.cpu.halted) drawView(emulator);
    closeLog(emulator.run.log);
    reportIncompleteLog(emulator.run.log, emulator.console);
}

void runProgram(Emulator& emulator) {
    if (!prepareRun(emulator)) return;  // the main loop ends the program
    while (runIterations(emulator, 4096)) {
        if (emulator.run.debuggerRun.open && !runDebugger(emulator)) break;
    }
    endRun(emulator);
}

}  // namespace vireo
