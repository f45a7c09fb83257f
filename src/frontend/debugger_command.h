// The debugger's command line: one typed line -> one command value, or an error text that
// says what is wrong, short enough for the prompt's row. Nothing here runs a command.
//
//   s (or an empty line)   step one instruction
//   n                      step over: a JSR runs to the instruction after it
//   f                      finish: run until the current subroutine returns
//   c                      continue
//   g ADDR                 run until ADDR
//   b ADDR [if COND]       break before the instruction at ADDR (when COND holds)
//   w ADDR[..END] [r|w|rw] watch the words ADDR to END (writes only by default)
//   d N | d *              delete breakpoint or watchpoint N, or all of them
//   m ADDR                 show memory at ADDR
//   r REG=VALUE            set a register or a flag (flags take 0 or 1)
//   h [N]                  the last N executed instructions
//   ?                      help
//
// ADDR and VALUE are values as debugger_expression.h describes them, without registers or
// memory; COND is a condition. Command letters may be typed in either case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "frontend/debugger_expression.h"

namespace vireo {

// The history holds this many instructions; `h` shows at most as many.
inline constexpr int kMaxHistoryCount = 1024;

struct StepCommand {
    bool operator==(const StepCommand&) const = default;
};
struct StepOverCommand {
    bool operator==(const StepOverCommand&) const = default;
};
struct FinishCommand {
    bool operator==(const FinishCommand&) const = default;
};
struct ContinueCommand {
    bool operator==(const ContinueCommand&) const = default;
};
struct RunToCommand {
    Word address = 0;
    bool operator==(const RunToCommand&) const = default;
};
struct BreakCommand {
    Word address = 0;
    std::optional<Condition> condition;
    std::string conditionText;  // as typed after "if", blanks around removed; "" without
    bool operator==(const BreakCommand&) const = default;
};
struct WatchCommand {
    Word first = 0;
    Word last = 0;  // included; never below `first`
    bool reads = false;
    bool writes = true;
    bool operator==(const WatchCommand&) const = default;
};
struct DeleteCommand {
    bool all = false;  // d *
    int number = 0;    // d N: from 1 up
    bool operator==(const DeleteCommand&) const = default;
};
struct MemoryCommand {
    Word address = 0;
    bool operator==(const MemoryCommand&) const = default;
};
struct SetRegisterCommand {
    RegisterId target = RegisterId::A;
    Word value = 0;  // 0 or 1 for a flag
    bool operator==(const SetRegisterCommand&) const = default;
};
struct HistoryCommand {
    std::optional<int> count;  // 1 to kMaxHistoryCount; none: the view's choice
    bool operator==(const HistoryCommand&) const = default;
};
struct HelpCommand {
    bool operator==(const HelpCommand&) const = default;
};

using DebugCommand = std::variant<StepCommand, StepOverCommand, FinishCommand, ContinueCommand,
                                  RunToCommand, BreakCommand, WatchCommand, DeleteCommand,
                                  MemoryCommand, SetRegisterCommand, HistoryCommand, HelpCommand>;

struct ParsedCommand {
    DebugCommand command;  // meaningful when `error` is empty
    std::string error;     // what is wrong with the line, at most kLongestCommandError long
    bool ok() const { return error.empty(); }
};
inline constexpr std::size_t kLongestCommandError = 72;

// Parses one line as typed at the prompt; names are looked up in `symbols`.
ParsedCommand parseDebugCommand(std::string_view line, const SymbolTable& symbols);

}  // namespace vireo
