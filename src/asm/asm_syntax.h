// The assembler's view of one source line: the tokens of the lexer and the statement the
// parser makes of them. A line is `label: ... MNEMONIC operand ; comment` or a directive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine.h"

namespace vireo {

// Lines longer than this are refused, so that nothing downstream has to guard against
// unbounded text.
inline constexpr int kMaxLineLength = 4096;

// A problem in the source, at a 1-based line and byte column.
struct AsmError {
    int line = 0;
    int column = 0;
    std::string message;
};

enum class TokenKind {
    Identifier,  // a label, symbol or mnemonic: [A-Za-z_][A-Za-z0-9_]*
    Directive,   // "." and a name; `text` holds the name without the dot
    Number,      // $hex or decimal
    Character,   // 'c'
    String,      // "text"; `text` holds the bytes with the escapes resolved
    Colon,
    Comma,
    Plus,
    Minus,
    End,  // the end of the line or the start of a comment
};

struct Token {
    TokenKind kind = TokenKind::End;
    int column = 0;
    std::string text;
    std::int64_t value = 0;
};

// Splits one line (without its line end) into tokens ending with an End token. On a bad
// character, number, character constant or string it reports the first problem and
// returns false.
bool lexLine(std::string_view line, int lineNumber, std::vector<Token>& tokens, AsmError& error);

// A value in the source: terms added or subtracted, each a number or a symbol.
struct ExpressionTerm {
    bool negative = false;
    bool isSymbol = false;
    std::int64_t value = 0;
    std::string symbol;
    int column = 0;
};
struct Expression {
    std::vector<ExpressionTerm> terms;
    int column = 0;
};

enum class StatementKind { None, Instruction, Org, Words, Text, Equ };

struct LabelDefinition {
    std::string name;
    int column = 0;
};

struct ParsedLine {
    int number = 0;  // 1-based line number
    std::vector<LabelDefinition> labels;
    StatementKind kind = StatementKind::None;
    int column = 0;  // of the mnemonic or directive
    std::uint8_t opcode = 0;
    bool hasOperand = false;
    std::string equName;
    std::vector<Expression> values;  // the operand, the .org address, the .word or .equ values
    std::vector<Word> text;          // the words of .string
    bool failed = false;             // a parse error: the line emits nothing

    // Laid out by the first pass, filled by the second.
    std::int64_t address = 0;
    int size = 0;  // words emitted
    std::int64_t equValue = 0;
    std::vector<Word> words;  // the `size` words from `address` on
};

// Makes a statement of one line's tokens. Reports the first problem into `errors` and
// marks the line failed; labels in front of the problem are still kept.
ParsedLine parseLine(const std::vector<Token>& tokens, int lineNumber,
                     std::vector<AsmError>& errors);

// The opcode whose mnemonic is `name`, compared without regard to case; false when none.
bool findMnemonic(std::string_view name, std::uint8_t& opcode);

}  // namespace vireo
