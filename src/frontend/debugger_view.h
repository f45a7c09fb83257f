// The debugger view: the whole 80x25 console while the run waits in the debugger.
//
//   row 0      title, and where the program's names came from
//   row 1      why the machine stopped
//   rows 2-8   the registers (the compact register panel's rows); beside them the top
//              of the stack and the flags one by one
//   row 9      a rule naming the pane below
//   rows 10-21 the pane: the code around PC (the current line and breakpoints marked,
//              labels on lines of their own) with the breakpoints and watchpoints under
//              it, or memory (m), the history (h) or the help (?)
//   row 22     the message row: a command's result
//   row 23     the command prompt, or what was wrong with the last command
//   row 24     the commands in short
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/emulator.h"

namespace vireo {

inline constexpr int kDebuggerPaneTop = 10;
inline constexpr int kDebuggerPaneRows = 12;
// The longest command line the prompt takes.
inline constexpr std::size_t kLongestDebuggerLine = 74;

// --- The code window ---
struct CodeLine {
    bool label = false;  // a label line ("name:") before the instruction at `address`
    Word address = 0;
    std::string text;  // the label, or the instruction as instructionText gives it
};
// The window's lines from the instruction at `top`: each instruction after the lines of
// the names the symbols give its address, `rows` lines in all.
std::vector<CodeLine> codeWindowLines(const MemoryBus& bus, const SymbolTable& symbols, Word top,
                                      int rows);
// Where a window should start to show the instruction at `pc` with up to `before`
// instructions above it. Instructions are one or two words long, so the way back is found
// by decoding forward from addresses below `pc` that reach it exactly, preferring those
// known to start instructions (recently executed ones, labels).
Word codeWindowStart(const Machine& machine, const SymbolTable& symbols, Word pc, int before);

// Draws the whole view with `commandLine` in the prompt. The code window keeps its place
// while PC stays well inside it, and moves to show PC otherwise.
void drawDebuggerView(Emulator& emulator, std::string_view commandLine);

}  // namespace vireo
