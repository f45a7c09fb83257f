// What the debugger keeps during a Run: whether it is open and why the machine stopped, the
// run control it set going (a step, a finish), and what its view shows. The points and the
// names belong to the program (frontend/debugger_state.h); this belongs to the Run and
// starts afresh with each.
#pragma once

#include <cstdint>
#include <string>

namespace vireo {

// What the debugger view shows below the registers.
enum class DebuggerPane : std::uint8_t { Code, Memory, History, Help };

struct DebuggerRun {
    // The run waits in the debugger: the iteration it opened in ends when it closes.
    bool open = false;
    // Why the machine stopped, for the view's top line; set with the request to open.
    std::string reason;
    // The debugger's own step: the next pass runs without a look at the keyboard, so that
    // keys typed ahead reach the debugger's prompt and not the program.
    bool stepping = false;

    // f: the run goes on in single passes, counting the calls and interrupts entered and
    // the returns, until a return leaves the level it started at.
    bool finishing = false;
    int depth = 0;                     // entered and not yet returned
    std::uint16_t pcBefore = 0;        // PC before the pass being counted
    std::uint64_t executedBefore = 0;  // the history count before it

    // The view.
    DebuggerPane pane = DebuggerPane::Code;
    bool codeTopSet = false;  // the code window keeps its first address while PC is in it
    std::uint16_t codeTop = 0;
    std::uint16_t memoryBase = 0;
    int historyCount = 0;  // instructions `h` asked for
    int scroll = 0;        // History: lines back from the newest; Help: lines down
    std::string message;   // the message row: a command's result or what was wrong
    bool messageIsError = false;
};

}  // namespace vireo
