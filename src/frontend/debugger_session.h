// The debugger's command loop: while the run waits in the debugger, the view with its
// prompt, a small line editor (printable characters, Backspace, Enter; Page Up and Page Down
// page the memory and history panes; Esc leaves as `c` does), and the commands of
// frontend/debugger_command.h acting on the machine, the points and the view.
#pragma once

#include <string_view>

#include "frontend/emulator.h"

namespace vireo {

// What a command line asks of the run.
enum class DebuggerOutcome : std::uint8_t {
    Stay,  // the debugger stays open (a point set, a register changed, a page shown, an error)
    GoOn,  // the debugger closes and the run goes on as the command set it (s, n, f, c, g)
};

// Runs one command line as typed at the prompt; a bad one leaves everything as it was and
// says what is wrong on the message row.
DebuggerOutcome runDebuggerCommand(Emulator& emulator, std::string_view line);

// One opening of the debugger: command lines until one lets the run go on, then the run
// goes on (resumeAfterDebugger), which may open the debugger again at once (a step from a
// breakpoint). Returns whether the Run goes on; it ends when the input does.
bool runDebuggerSession(Emulator& emulator);
// The debugger while it is open, session after session; a step that needs a pass of the
// run loop opens it again after that pass. Returns whether the Run goes on.
bool runDebugger(Emulator& emulator);

}  // namespace vireo
