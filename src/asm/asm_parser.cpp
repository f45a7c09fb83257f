// The parser: one line's tokens into a statement. Labels come first (`name:`), then one
// instruction or one directive. A two-word instruction takes exactly one operand, a
// one-word instruction none.
#include <string>

#include "asm/asm_syntax.h"
#include "core/opcode_table.h"

namespace vireo {
namespace {

// Only ASCII letters are folded, so mnemonics and directive names match case-insensitively only in
// ASCII.
char toUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (toUpper(a[i]) != toUpper(b[i])) return false;
    }
    return true;
}

// Token text for error messages. Numbers and quoted constants are named only by their kind, not by
// their value.
std::string describeToken(const Token& token) {
    switch (token.kind) {
        case TokenKind::Identifier: return "'" + token.text + "'";
        case TokenKind::Directive: return "'." + token.text + "'";
        case TokenKind::Number: return "a number";
        case TokenKind::Character: return "a character constant";
        case TokenKind::String: return "a string";
        case TokenKind::Colon: return "':'";
        case TokenKind::Comma: return "','";
        case TokenKind::Plus: return "'+'";
        case TokenKind::Minus: return "'-'";
        case TokenKind::End: return "the end of the line";
    }
    return "?";
}

// `tokens` must end with an End token, as lexLine guarantees, so peek and next never read past it.
// Each fail appends one error for this line and marks the line failed.
struct Parser {
    const std::vector<Token>& tokens;
    std::size_t at = 0;
    ParsedLine& line;
    std::vector<AsmError>& errors;

    const Token& peek() const { return tokens[at]; }
    bool next(TokenKind kind) const { return tokens[at].kind == kind; }
    bool fail(int column, std::string message) {
        errors.push_back({line.number, column, std::move(message)});
        line.failed = true;
        return false;
    }

    // [+|-]... value {(+|-) [+|-]... value}, a value being a number, a character or a symbol.
    bool expression(Expression& out) {
        // The expression's column is that of its first token, which may be a sign.
        out.column = peek().column;
        for (;;) {
            ExpressionTerm term;
            // A run of signs folds into one: each '-' flips the sign. "--5" is positive and "-+-x"
            // is positive.
            for (; next(TokenKind::Plus) || next(TokenKind::Minus); ++at) {
                if (next(TokenKind::Minus)) term.negative = !term.negative;
            }
            const Token& value = peek();
            term.column = value.column;
            if (value.kind == TokenKind::Number || value.kind == TokenKind::Character) {
                term.value = value.value;
            } else if (value.kind == TokenKind::Identifier) {
                term.isSymbol = true;
                term.symbol = value.text;
            } else {
                // A dangling operator, as in "5+", ends here with "expected a value, found the end
                // of the line".
                return fail(value.column, "expected a value, found " + describeToken(value));
            }
            ++at;
            out.terms.push_back(std::move(term));
            // The '+' or '-' between values is not consumed here. It is read by the next pass's
            // sign loop, so "a-b" becomes terms a and -b.
            if (!next(TokenKind::Plus) && !next(TokenKind::Minus)) return true;
        }
    }

    bool endOfLine(const char* after) {
        if (next(TokenKind::End)) return true;
        return fail(peek().column, std::string("expected the end of the line after ") + after +
                                       ", found " + describeToken(peek()));
    }

    bool instruction() {
        const Token& name = peek();
        if (!findMnemonic(name.text, line.opcode)) {
            return fail(name.column, "unknown mnemonic '" + name.text + "'");
        }
        line.kind = StatementKind::Instruction;
        // Whether an operand is taken comes from the opcode table, not from the source.
        line.hasOperand = kOpcodeTable[line.opcode].hasOperand;
        const std::string mnemonic = kOpcodeTable[line.opcode].mnemonic;
        ++at;
        if (!line.hasOperand) {
            if (next(TokenKind::End)) return true;
            return fail(peek().column, mnemonic + " takes no operand");
        }
        // Checked before parsing the expression so that a missing operand gets its own message.
        if (next(TokenKind::End)) return fail(peek().column, mnemonic + " needs an operand");
        line.values.emplace_back();
        return expression(line.values.back()) && endOfLine("the operand");
    }

    bool directive() {
        const Token& name = peek();
        ++at;
        // Directive names match in any case, so ".ORG" and ".org" are the same.
        if (equalsIgnoringCase(name.text, "org")) {
            line.kind = StatementKind::Org;
            line.values.emplace_back();
            return expression(line.values.back()) && endOfLine("the address");
        }
        if (equalsIgnoringCase(name.text, "word")) {
            line.kind = StatementKind::Words;
            for (;;) {
                line.values.emplace_back();
                if (!expression(line.values.back())) return false;
                // Values are separated by commas. A trailing comma makes the next expression fail
                // at the end of the line.
                if (!next(TokenKind::Comma)) return endOfLine("the value");
                ++at;
            }
        }
        if (equalsIgnoringCase(name.text, "string")) {
            line.kind = StatementKind::Text;
            if (!next(TokenKind::String)) {
                return fail(peek().column, ".string needs a text in double quotes, found " +
                                               describeToken(peek()));
            }
            for (char c : peek().text) line.text.push_back(static_cast<unsigned char>(c));
            ++at;
            return endOfLine("the string");
        }
        if (equalsIgnoringCase(name.text, "equ")) {
            line.kind = StatementKind::Equ;
            if (!next(TokenKind::Identifier)) {
                return fail(peek().column, ".equ needs a name, found " + describeToken(peek()));
            }
            line.equName = peek().text;
            ++at;
            // The comma after the name is optional, so ".equ x, 5" and ".equ x 5" both parse.
            if (next(TokenKind::Comma)) ++at;
            if (next(TokenKind::End)) return fail(peek().column, ".equ needs a value");
            line.values.emplace_back();
            return expression(line.values.back()) && endOfLine("the value");
        }
        return fail(name.column, "unknown directive '." + name.text + "'");
    }

    void parse() {
        // A label is an identifier directly followed by a colon, and several may come in a row
        // ("a: b: nop"). tokens[at + 1] exists because the current token is not End.
        while (next(TokenKind::Identifier) && tokens[at + 1].kind == TokenKind::Colon) {
            line.labels.push_back({peek().text, peek().column});
            at += 2;
        }
        // A line of only labels, or an empty line, stops here with no statement.
        if (next(TokenKind::End)) return;
        line.column = peek().column;
        if (next(TokenKind::Identifier)) {
            instruction();
        } else if (next(TokenKind::Directive)) {
            directive();
        } else {
            fail(peek().column,
                 "expected a label, a mnemonic or a directive, found " + describeToken(peek()));
        }
        // A failed line drops its statement data so later passes see no statement. Its labels and
        // column are kept.
        if (line.failed) {
            line.kind = StatementKind::None;
            line.values.clear();
            line.text.clear();
        }
    }
};

}  // namespace

// Scans codes 0 to 255 and returns the lowest valid opcode whose mnemonic matches, ignoring case.
// If two opcodes share a mnemonic, the lower one wins.
bool findMnemonic(std::string_view name, std::uint8_t& opcode) {
    for (int code = 0; code < 256; ++code) {
        if (isValidOpcode(static_cast<Word>(code)) &&
            equalsIgnoringCase(name, kOpcodeTable[code].mnemonic)) {
            opcode = static_cast<std::uint8_t>(code);
            return true;
        }
    }
    return false;
}

// Errors are appended, not cleared, so one vector can gather the errors of every line.
ParsedLine parseLine(const std::vector<Token>& tokens, int lineNumber,
                     std::vector<AsmError>& errors) {
    ParsedLine line;
    line.number = lineNumber;
    Parser parser{tokens, 0, line, errors};
    parser.parse();
    return line;
}

}  // namespace vireo
