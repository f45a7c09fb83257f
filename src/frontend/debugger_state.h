// What the debugger keeps of the program in memory: its names from the symbol file beside
// the ROM file it came from, and the breakpoints and watchpoints set on it, numbered in one
// sequence, with their hit counts. Everything here belongs to one program: loading another
// ROM file starts afresh. The machine holds the maps the engine checks (core/debug_points.h);
// they are rebuilt from these lists whenever a list changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/machine.h"
#include "filetools/symbol_file.h"
#include "frontend/debugger_expression.h"

namespace vireo {

struct Breakpoint {
    int number = 0;
    Word address = 0;
    std::optional<Condition> condition;  // stop only when it holds
    std::string conditionText;           // as typed, for the list
    int hits = 0;                        // stops it made
};

struct Watchpoint {
    int number = 0;
    Word first = 0, last = 0;  // the words watched, both included; never wraps past $FFFF
    bool reads = false, writes = true;
    int hits = 0;
};

// A breakpoint (--break ADDR) or a watchpoint on writes (--watch ADDR[..END]) as the command
// line gives it. Its text may name the program's symbols, so it is resolved only once the
// ROM file and the symbol file beside it are loaded.
struct CommandLinePoint {
    bool watch = false;  // a watchpoint; else a breakpoint
    std::string text;
    bool operator==(const CommandLinePoint&) const = default;
};

struct DebuggerState {
    // The names of the program and where they came from (or why there are none), as the
    // last ROM load left them.
    ProgramSymbols symbols;
    std::vector<Breakpoint> breakpoints;  // by number
    std::vector<Watchpoint> watchpoints;  // by number
    int nextNumber = 1;                   // breakpoints and watchpoints share the numbers
    // A stop the debugger itself asked for (step over, go to an address): before the
    // instruction at this address, whatever the breakpoints say. Cleared when reached.
    std::optional<Word> runTo;
    // With runTo, a step over's frame: the stop counts only where SP is at most this. The
    // stack grows upward, so a deeper call of a recursion passes the address with SP above.
    std::optional<Word> runToStackLimit;
};

// Forgets everything that belonged to the program in memory, in the machine too.
void clearForNewProgram(DebuggerState& debugger, Machine& machine);

// A ROM file was read into memory: the debugger starts afresh with the names of the symbol
// file beside it (NAME.sym for NAME.ROM). Nothing is shown: a missing or malformed file is
// kept as the reason why there are no names.
void attachProgram(DebuggerState& debugger, Machine& machine, const std::string& romPath);

// --- Breakpoints and watchpoints ---
// Each returns the new point's number.
int addBreakpoint(DebuggerState& debugger, Machine& machine, Word address,
                  std::optional<Condition> condition = std::nullopt,
                  std::string conditionText = {});
int addWatchpoint(DebuggerState& debugger, Machine& machine, Word first, Word last, bool reads,
                  bool writes);
// False when no point has that number.
bool deletePoint(DebuggerState& debugger, Machine& machine, int number);
void deleteAllPoints(DebuggerState& debugger, Machine& machine);
// Sets or clears the debugger's own stop (runTo) and its frame, keeping the machine's maps
// in step.
void setRunTo(DebuggerState& debugger, Machine& machine, std::optional<Word> address,
              std::optional<Word> stackLimit = std::nullopt);
// Rebuilds the machine's maps from the lists and runTo (after the machine was reset to a
// new program's state, or to be sure).
void applyPoints(const DebuggerState& debugger, Machine& machine);

// --- Stops ---
// After a pass or a batch that left machine.debug.hit set: decides what the stop means.
// A breakpoint whose condition does not hold, or a watched access that no watchpoint
// wants (a read of a word watched only for writes by this point, but for reads by
// none), is passed over: the hit is cleared (and the machine set to go on past the
// breakpoint), and the result is empty. Otherwise the hit is cleared, the point's hit
// count grows, and the result is the reason line, such as
// "Breakpoint 1 at $0010 [00016] loop" or
// "Watchpoint 2: $2000 written by the instruction at $0014: $0000 -> $0041".
std::optional<std::string> takeDebugStop(DebuggerState& debugger, Machine& machine);
// After a breakpoint stop the run goes on from the instruction it stopped before.
void resumeAfterStop(Machine& machine);

// --- Texts ---
// "$hhhh [ddddd]" followed by " name" or " name+n" when the symbols name it or a label
// lies below it.
std::string addressWithLabel(const SymbolTable& symbols, Word address);
// The registers and flags as NAME=$hhhh pairs (flags NAME=0/1), on one line.
std::string registerPairsText(Machine& machine);
// One line a point for the debugger's list: "1  break $0010 [00016] loop  if A == 3  hits 2".
std::vector<std::string> pointListLines(const DebuggerState& debugger);
// The instruction at `address` on one line: "$0010 [00016]  JSR   $0100 print" (the
// operand followed by the first name the symbols give it).
std::string instructionText(const MemoryBus& bus, const SymbolTable& symbols, Word address);
// The last `count` executed instructions, oldest first, disassembled, each with its label
// line before it where the symbols name its address.
std::vector<std::string> historyLines(const Machine& machine, const SymbolTable& symbols,
                                      int count);

}  // namespace vireo
