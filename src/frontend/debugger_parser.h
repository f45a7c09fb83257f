// The pieces the debugger's command and expression parsers share: the tokens of a command
// line and a parser over them that reads values and conditions. Every problem becomes one
// short error text, made to fit the prompt's row with room to spare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/debugger_expression.h"

namespace vireo::debugger_parsing {

enum class TokenKind : std::uint8_t {
    Number,  // $hex or decimal; `value` (up to kTooBig)
    Name,    // [A-Za-z_][A-Za-z0-9_]*
    Plus,
    Minus,
    LeftBracket,
    RightBracket,
    LeftParen,
    RightParen,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    And,
    Or,
    Range,   // ..
    Assign,  // =
    Star,
    Question,
    End,
};

// A number token's value past this is flagged as too big, whatever its digits.
inline constexpr std::uint32_t kTooBig = 0x10000;

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;
    std::uint32_t value = 0;  // Number: at most kTooBig
    std::size_t offset = 0;   // where the token starts in the line
};

// The line's tokens, ending with End; false with `error` set at a character or number
// that has no place in a command.
bool tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error);

// A token's text as an error quotes it: in single quotes, cut when long.
std::string quote(std::string_view text);

// Reads values and conditions from the tokens, from `at` on. Each function returns false
// with `error` set (the first problem only) when the tokens are not what it reads.
struct ExpressionParser {
    const std::vector<Token>& tokens;
    const SymbolTable& symbols;
    bool inCondition = false;  // registers, flags and [ADDR] are allowed
    std::size_t at = 0;
    std::vector<ExpressionNode> nodes;
    std::string error;

    const Token& next() const { return tokens[at]; }
    bool nextIs(TokenKind kind) const { return tokens[at].kind == kind; }
    bool fail(std::string text);
    int add(ExpressionNode node);

    // A value: terms added and subtracted. `what` names it in errors ("an address").
    bool value(const char* what, int& node);
    // A value without registers or memory, evaluated at once.
    bool constant(const char* what, Word& result);
    // "ADDR" or "ADDR..END", END included and not below ADDR.
    bool range(Word& first, Word& last);
    // A condition: comparisons joined by && and ||.
    bool condition(int& node);

   private:
    bool term(const char* what, int& node);
    bool name(int& node);
    bool conjunction(int& node);
    bool comparison(int& node);
};

// The value of a tree of nodes; registers and memory are read from `machine`, which may be
// null where there are none (values outside conditions).
Word evaluateNode(const std::vector<ExpressionNode>& nodes, int index, const Machine* machine);

}  // namespace vireo::debugger_parsing
