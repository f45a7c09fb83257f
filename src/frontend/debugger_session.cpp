/*
 * Runs the debugger's interactive session. It reads keystrokes into a command line and redraws the
 * view before each one. On Enter it parses the line and applies it through CommandRunner. Commands
 * that change points, registers or the pane stay at the prompt, while step, finish, continue and
 * run-to let the run go on. runDebugger repeats sessions while the debugger stays open, resuming
 * the run after each. Closed input stops the front end. The pane, scroll and message live in
 * emulator.run.debuggerRun and are shared with the drawing code.
 */
#include "frontend/debugger_session.h"

#include <algorithm>
#include <string>
#include <variant>

#include "common/number_format.h"
#include "frontend/debugger_command.h"
#include "frontend/debugger_control.h"
#include "frontend/debugger_view.h"
#include "frontend/run_loop.h"

namespace vireo {

namespace {

// An empty message clears the row. The error flag makes the next keystroke clear it.
void say(Emulator& emulator, std::string message, bool error = false) {
    DebuggerRun& view = emulator.run.debuggerRun;
    view.message = std::move(message);
    view.messageIsError = error;
}

// Resets the scroll so a pane opens at its top, or for history at its newest line.
void showPane(Emulator& emulator, DebuggerPane pane) {
    DebuggerRun& view = emulator.run.debuggerRun;
    view.pane = pane;
    view.scroll = 0;
}

// Each command's effect; returns whether the run goes on.
struct CommandRunner {
    Emulator& emulator;

    // The memory and history panes stay while the user steps; the help goes.
    void keepPaneForStep() const {
        // Help gives way to the code pane so a step shows where it went. The memory and history
        // panes stay, so their changes show.
        if (emulator.run.debuggerRun.pane == DebuggerPane::Help)
            showPane(emulator, DebuggerPane::Code);
    }

    DebuggerOutcome operator()(const StepCommand& /*command*/) const {
        keepPaneForStep();
        startStep(emulator);
        return DebuggerOutcome::GoOn;
    }
    DebuggerOutcome operator()(const StepOverCommand& /*command*/) const {
        keepPaneForStep();
        startStepOver(emulator);
        return DebuggerOutcome::GoOn;
    }
    // No pane handling here. A finish is no page command, so runDebuggerCommand returns the view
    // to the code.
    DebuggerOutcome operator()(const FinishCommand& /*command*/) const {
        startFinish(emulator);
        return DebuggerOutcome::GoOn;
    }
    // Sets no run control, so the run goes on until the next stop.
    DebuggerOutcome operator()(const ContinueCommand& /*command*/) const {
        return DebuggerOutcome::GoOn;
    }
    DebuggerOutcome operator()(const RunToCommand& command) const {
        startRunTo(emulator, command.address);
        return DebuggerOutcome::GoOn;
    }
    DebuggerOutcome operator()(const BreakCommand& command) const {
        DebuggerState& debugger = emulator.debugger;
        // A second breakpoint at the same address is refused, whatever its condition. The error
        // names the existing point, and nothing is added.
        for (const Breakpoint& point : debugger.breakpoints) {
            if (point.address != command.address) continue;
            say(emulator,
                "Breakpoint " + std::to_string(point.number) + " is at $" + toHex4(point.address) +
                    " already (d " + std::to_string(point.number) + " deletes it)",
                true);
            return DebuggerOutcome::Stay;
        }
        const int number = addBreakpoint(debugger, emulator.machine, command.address,
                                         command.condition, command.conditionText);
        std::string text = "Breakpoint " + std::to_string(number) + " at " +
                           addressWithLabel(debugger.symbols.table, command.address);
        if (command.condition) text += " if " + command.conditionText;
        say(emulator, std::move(text));
        return DebuggerOutcome::Stay;
    }
    DebuggerOutcome operator()(const WatchCommand& command) const {
        const int number = addWatchpoint(emulator.debugger, emulator.machine, command.first,
                                         command.last, command.reads, command.writes);
        std::string text = "Watchpoint " + std::to_string(number) + ": $" + toHex4(command.first);
        if (command.last != command.first) text += "..$" + toHex4(command.last);
        // Both flags give "reads and writes", reads alone gives "reads", and anything else gives
        // "writes".
        text += command.reads && command.writes ? ", reads and writes"
                : command.reads                 ? ", reads"
                                                : ", writes";
        say(emulator, std::move(text));
        return DebuggerOutcome::Stay;
    }
    DebuggerOutcome operator()(const DeleteCommand& command) const {
        DebuggerState& debugger = emulator.debugger;
        if (command.all) {
            deleteAllPoints(debugger, emulator.machine);
            say(emulator, "Deleted every breakpoint and watchpoint");
        } else if (deletePoint(debugger, emulator.machine, command.number)) {
            say(emulator, "Deleted " + std::to_string(command.number));
        } else {
            say(emulator, "There is no breakpoint or watchpoint " + std::to_string(command.number),
                true);
        }
        return DebuggerOutcome::Stay;
    }
    DebuggerOutcome operator()(const MemoryCommand& command) const {
        emulator.run.debuggerRun.memoryBase = command.address;
        showPane(emulator, DebuggerPane::Memory);
        return DebuggerOutcome::Stay;
    }
    DebuggerOutcome operator()(const SetRegisterCommand& command) const {
        setRegister(emulator.machine, command.target, command.value);
        std::string text(registerName(command.target));
        text += " = ";
        if (isFlag(command.target)) {
            // The message shows the value read back after the set. A flag given 2 shows 0, and TCN
            // shows what setTimerControl left.
            text += std::to_string(registerValue(emulator.machine, command.target));
        } else {
            text += '$';
            appendHex4(text, registerValue(emulator.machine, command.target));
        }
        say(emulator, std::move(text));
        return DebuggerOutcome::Stay;
    }
    DebuggerOutcome operator()(const HistoryCommand& command) const {
        // Without a count, one pane's rows of history.
        emulator.run.debuggerRun.historyCount = command.count.value_or(kDebuggerPaneRows);
        showPane(emulator, DebuggerPane::History);
        return DebuggerOutcome::Stay;
    }
    DebuggerOutcome operator()(const HelpCommand& /*command*/) const {
        showPane(emulator, DebuggerPane::Help);
        return DebuggerOutcome::Stay;
    }
};

// The commands after which the memory or history page stays (or comes).
bool pageCommand(const DebugCommand& command) {
    // Step and step over are here so the memory or history pane stays while stepping.
    // keepPaneForStep already turns help into code.
    return std::holds_alternative<MemoryCommand>(command) ||
           std::holds_alternative<HistoryCommand>(command) ||
           std::holds_alternative<HelpCommand>(command) ||
           std::holds_alternative<StepCommand>(command) ||
           std::holds_alternative<StepOverCommand>(command);
}

// Page Up (-1) and Page Down (+1): memory by a pane of words, the history by a pane of
// lines; the code pane does not move.
void pagePane(Emulator& emulator, int direction) {
    DebuggerRun& view = emulator.run.debuggerRun;
    switch (view.pane) {
        case DebuggerPane::Memory:
            // Memory moves by eight words a row, a whole pane at a time. The Word cast wraps, so
            // paging up from $0000 lands near $FFFF.
            view.memoryBase =
                static_cast<Word>(view.memoryBase + direction * kDebuggerPaneRows * 8);
            break;
        case DebuggerPane::History:
            // Scroll counts lines back from the newest. Page Up (-1) adds a pane of lines and Page
            // Down takes one away, kept between 0 and 2 * kMaxHistoryCount.
            view.scroll =
                std::clamp(view.scroll - direction * kDebuggerPaneRows, 0, 2 * kMaxHistoryCount);
            break;
        case DebuggerPane::Code:
        case DebuggerPane::Help: break;
    }
}

// The next key pressed (a key-down event with a key code), or the end of input.
KeyEvent nextKeystroke(Console& console) {
    for (;;) {
        const KeyEvent key = nextKeyEvent(console);
        // Key-ups and events without a key code are skipped. A closed input is returned so the
        // caller can stop.
        if (key.inputClosed || (key.keyDown && key.virtualKey != VkNone)) return key;
    }
}

// Command lines until one lets the run go on (true) or the input ends (false).
bool readCommands(Emulator& emulator) {
    // The line lives across keystrokes. Redrawing before each key shows the prompt with what has
    // been typed.
    std::string line;
    for (;;) {
        drawDebuggerView(emulator, line);
        const KeyEvent key = nextKeystroke(emulator.console);
        if (key.inputClosed) return false;
        // An error stays on screen only until the next key.
        if (emulator.run.debuggerRun.messageIsError) say(emulator, {});  // the prompt again
        switch (key.virtualKey) {
            case VkEscape: return true;  // as c
            case VkEnter:
                if (runDebuggerCommand(emulator, line) == DebuggerOutcome::GoOn) return true;
                line.clear();  // done, or what was wrong with it stands in the prompt
                break;
            case VkBackspace:
                if (!line.empty()) line.pop_back();
                break;
            case VkPageUp: pagePane(emulator, -1); break;
            case VkPageDown: pagePane(emulator, +1); break;
            default:
                // Only printable ASCII goes in, and keys past kLongestDebuggerLine characters are
                // dropped.
                if (key.asciiChar >= ' ' && key.asciiChar < 127 &&
                    line.size() < kLongestDebuggerLine)
                    line.push_back(static_cast<char>(key.asciiChar));
        }
    }
}

}  // namespace

// A line that fails to parse leaves its error and stays. Otherwise the message is cleared first,
// so a command that says nothing leaves an empty row.
DebuggerOutcome runDebuggerCommand(Emulator& emulator, std::string_view line) {
    const ParsedCommand parsed = parseDebugCommand(line, emulator.debugger.symbols.table);
    if (!parsed.ok()) {
        say(emulator, parsed.error, true);
        return DebuggerOutcome::Stay;
    }
    say(emulator, {});
    const DebuggerOutcome outcome = std::visit(CommandRunner{emulator}, parsed.command);
    // After any other command that did its work, the code again.
    if (!emulator.run.debuggerRun.messageIsError && !pageCommand(parsed.command))
        showPane(emulator, DebuggerPane::Code);
    return outcome;
}

bool runDebuggerSession(Emulator& emulator) {
    // With the input closed there is no resume. Otherwise the session's result is what
    // resumeAfterDebugger returns.
    if (!readCommands(emulator)) {
        emulator.front.running = false;  // the main loop sees the closed input and ends
        return false;
    }
    return resumeAfterDebugger(emulator);
}

bool runDebugger(Emulator& emulator) {
    // Loops while `open` stays set after a session. Returns false only when a session does.
    while (emulator.run.debuggerRun.open)
        if (!runDebuggerSession(emulator)) return false;
    return true;
}

}  // namespace vireo
