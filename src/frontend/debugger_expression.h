// The values and conditions the debugger's commands take, and the registers and flags they
// name. A value is a number ($hex or decimal), a name from the symbol file, or (in a
// condition) a register, a flag or [ADDR], a word of memory; terms are added and
// subtracted with 16-bit wrap. A condition compares values with == != < <= > >= (unsigned),
// joined by && and || (&& binds tighter), with parentheses to group; a value alone is true
// when it is not zero. Names are compared exactly, as the assembler's are; in a condition
// the name of a register or flag means the register, even where a symbol has that name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine.h"
#include "filetools/symbol_file.h"

namespace vireo {

// The registers as the register panel names them, then the flags as the status line does
// (Return is the flag r, Interrupt the flag R).
// clang-format off
enum class RegisterId : std::uint8_t {
    A, B, X, Y, PC, SP, RTS, IRS, TA, TB, TCN, IV, I1, I2,
    U2, U1, Z, D, S, G, L, E, C, Return, Interrupt,
};
// clang-format on

// The register or flag `name` names (exactly: r and R are two flags); false when none.
bool findRegister(std::string_view name, RegisterId& id);
std::string_view registerName(RegisterId id);
bool isFlag(RegisterId id);
Word registerValue(const Machine& machine, RegisterId id);
// Sets a register, or a flag (to `value` & 1), as the debugger's r command does; the
// machine's pass bookkeeping follows (a timer control bit in TCN).
void setRegister(Machine& machine, RegisterId id, Word value);

// One node of a parsed value or condition; children are indices into the same list.
struct ExpressionNode {
    enum class Kind : std::uint8_t {
        Number,    // `number`
        Register,  // `reg`
        Memory,    // the word at the address `left` evaluates to
        Negate,    // - left
        Add,       // left + right
        Subtract,  // left - right
        // Comparisons (unsigned) and the logical joins: 1 when they hold, else 0.
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        And,
        Or,
        Truth,  // left != 0: a value alone as a condition
    };
    Kind kind = Kind::Number;
    Word number = 0;
    RegisterId reg = RegisterId::A;
    int left = -1;
    int right = -1;
    bool operator==(const ExpressionNode&) const = default;
};

// A parsed condition, evaluated each time its breakpoint is reached.
struct Condition {
    std::vector<ExpressionNode> nodes;
    int root = -1;
    bool operator==(const Condition&) const = default;
};

// Whether the condition holds for the machine as it is (memory read as a program reads
// it, absent words as $FFFF; nothing is changed).
bool evaluateCondition(const Condition& condition, const Machine& machine);

// A value without registers or memory (an address, a register's new value), in the whole
// of `text`: false with `error` set when it is not one.
bool parseValueText(std::string_view text, const SymbolTable& symbols, Word& value,
                    std::string& error);
// "ADDR" or "ADDR..END" (END included, not below ADDR), as `w` and --watch take it.
bool parseRangeText(std::string_view text, const SymbolTable& symbols, Word& first, Word& last,
                    std::string& error);
// A condition in the whole of `text`.
bool parseConditionText(std::string_view text, const SymbolTable& symbols, Condition& condition,
                        std::string& error);

}  // namespace vireo
