// The lexer: one source line into tokens. Numbers are $hex or decimal and must fit in 16
// bits; character constants and strings take the escapes \n \r \t \0 \\ \' \" and \xHH.
#include <cstdio>

#include "asm/asm_syntax.h"

namespace vireo {
namespace {

// lexNumber holds a number's value at this bound while it reads. Any value past it is reported as
// not fitting in 16 bits, so "65535" is accepted and "65536" is refused.
constexpr std::int64_t kLargestNumber = 0xFFFF;

// Only ASCII letters and the underscore start an identifier, so a name may begin with '_'. A byte
// of 0x80 or above is no letter and ends up in the "unexpected character" branch of lexLine.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentifierChar(char c) { return isLetter(c) || isDigit(c); }

// Gives -1 for any byte that is not a hex digit. This includes the NUL that peek returns past the
// end of the line, so the digit loops stop there without a separate end check.
int hexDigitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes that may not appear raw in a line: control characters other than tab, DEL.
bool isControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

// A byte as the messages show it: printable ones in quotes, others as \xNN.
std::string describeByte(unsigned char c) {
    if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", c);
    return text;
}

// Reading position within one line. `at` is a 0-based byte index and column() is 1-based, so at 0
// gives column 1. `error` must point at the caller's AsmError. fail fills it and returns false, so
// a lexing step can end with `return cursor.fail(...)`.
struct Cursor {
    std::string_view line;
    std::size_t at = 0;
    int lineNumber = 0;
    AsmError* error = nullptr;

    bool atEnd() const { return at >= line.size(); }
    // The byte `ahead` places on; NUL past the end of the line.
    char peek(std::size_t ahead = 0) const {
        return at + ahead < line.size() ? line[at + ahead] : '\0';
    }
    int column() const { return static_cast<int>(at) + 1; }
    bool fail(int column, std::string message) const {
        *error = {lineNumber, column, std::move(message)};
        return false;
    }
};

// A number: decimal digits, or "$" and hexadecimal digits. Stops growing past 16 bits so
// that no length of digits can overflow.
bool lexNumber(Cursor& cursor, Token& token) {
    const int start = cursor.column();
    const bool hex = cursor.peek() == '$';
    if (hex) ++cursor.at;
    const int base = hex ? 16 : 10;
    std::int64_t value = 0;
    int digits = 0;
    bool tooLarge = false;
    for (;; ++cursor.at, ++digits) {
        const int digit = hex ? hexDigitValue(cursor.peek())
                              : (isDigit(cursor.peek()) ? cursor.peek() - '0' : -1);
        if (digit < 0) break;
        value = value * base + digit;
        // Clamping keeps the value within int64 for any number of digits. For "700000" the value
        // passes 65535 at 70000 and is held at 65535, so the next step is 655359. The error is
        // reported only after every digit has been read.
        if (value > kLargestNumber) {
            tooLarge = true;
            value = kLargestNumber;
        }
    }
    // A decimal number always starts with a digit, so this only happens for hex: a lone "$" or "$"
    // followed by a non-hex byte.
    if (digits == 0) return cursor.fail(start, "expected hexadecimal digits after '$'");
    // This check comes before the size check, so "99999x" reports the bad digit 'x' rather than
    // the overflow. It also stops "12ab" from lexing as a number followed by a name.
    if (isIdentifierChar(cursor.peek())) {
        return cursor.fail(cursor.column(),
                           "bad digit " + describeByte(static_cast<unsigned char>(cursor.peek())) +
                               " in a " + (hex ? "hexadecimal" : "decimal") + " number");
    }
    if (tooLarge) return cursor.fail(start, "number does not fit in 16 bits");
    token.kind = TokenKind::Number;
    token.value = value;
    return true;
}

// One byte of a character constant or string, with its escape resolved. `what` names the
// construct for the messages.
bool lexQuotedByte(Cursor& cursor, unsigned char& byte, const char* what) {
    const int column = cursor.column();
    const auto c = static_cast<unsigned char>(cursor.peek());
    // The byte is checked before the cursor moves. Callers test atEnd first, so the NUL from peek
    // is never taken here. A raw tab is allowed because isControl excludes it.
    if (isControl(c)) {
        return cursor.fail(column, "control character " + describeByte(c) + " in a " + what +
                                       " (write it as an escape)");
    }
    ++cursor.at;
    if (c != '\\') {
        byte = c;
        return true;
    }
    // A backslash as the last byte of the line leaves the construct open.
    if (cursor.atEnd()) return cursor.fail(column, std::string("unterminated ") + what);
    const char escape = cursor.peek();
    ++cursor.at;
    switch (escape) {
        case 'n': byte = '\n'; return true;
        case 'r': byte = '\r'; return true;
        case 't': byte = '\t'; return true;
        case '0': byte = 0; return true;
        case '\\': byte = '\\'; return true;
        case '\'': byte = '\''; return true;
        case '"': byte = '"'; return true;
        case 'x': {
            // peek(1) past the end gives NUL and so -1, so "\x4" at the line end fails without
            // reading past it. "\x41" gives 4*16+1 = 65.
            const int high = hexDigitValue(cursor.peek());
            const int low = hexDigitValue(cursor.peek(1));
            if (high < 0 || low < 0) {
                return cursor.fail(column, "\\x needs two hexadecimal digits");
            }
            cursor.at += 2;
            byte = static_cast<unsigned char>(high * 16 + low);
            return true;
        }
        default:
            return cursor.fail(column, "unknown escape: \\ followed by " +
                                           describeByte(static_cast<unsigned char>(escape)));
    }
}

// Accepts exactly one byte, raw or escaped, between single quotes. Its value becomes the token's
// value.
bool lexCharacter(Cursor& cursor, Token& token) {
    const int start = cursor.column();
    ++cursor.at;  // the opening quote
    if (cursor.atEnd()) return cursor.fail(start, "unterminated character constant");
    if (cursor.peek() == '\'') return cursor.fail(start, "empty character constant");
    unsigned char byte = 0;
    if (!lexQuotedByte(cursor, byte, "character constant")) return false;
    if (cursor.peek() != '\'') {
        // Looks for any later quote on the line. With "'ab'" there is one, so the message is "more
        // than one character". With "'a" there is none, so it is "unterminated".
        const bool closedLater = cursor.line.find('\'', cursor.at) != std::string_view::npos;
        return cursor.fail(start, closedLater ? "character constant holds more than one character"
                                              : "unterminated character constant");
    }
    ++cursor.at;
    token.kind = TokenKind::Character;
    token.value = byte;
    return true;
}

// The decoded bytes collect in token.text. An empty "" is a valid string.
bool lexString(Cursor& cursor, Token& token) {
    const int start = cursor.column();
    ++cursor.at;  // the opening quote
    token.kind = TokenKind::String;
    for (;;) {
        if (cursor.atEnd()) return cursor.fail(start, "unterminated string");
        if (cursor.peek() == '"') break;
        unsigned char byte = 0;
        if (!lexQuotedByte(cursor, byte, "string")) return false;
        token.text += static_cast<char>(byte);
    }
    ++cursor.at;
    return true;
}

}  // namespace

// On success the tokens always end with an End token, which the parser relies on to avoid reading
// past the vector. On failure the tokens read so far are left in `tokens`.
bool lexLine(std::string_view line, int lineNumber, std::vector<Token>& tokens, AsmError& error) {
    tokens.clear();
    Cursor cursor{line, 0, lineNumber, &error};
    // The length is checked before any lexing. The reported column is the first byte past the
    // limit.
    if (line.size() > static_cast<std::size_t>(kMaxLineLength)) {
        return cursor.fail(kMaxLineLength + 1,
                           "line is longer than " + std::to_string(kMaxLineLength) + " characters");
    }
    while (!cursor.atEnd()) {
        const char c = cursor.peek();
        if (c == ' ' || c == '\t') {
            ++cursor.at;
            continue;
        }
        // A ';' outside quotes starts a comment that runs to the end of the line. A ';' inside
        // quotes is consumed by lexString or lexCharacter before this point.
        if (c == ';') break;
        Token token;
        token.column = cursor.column();
        if (isLetter(c)) {
            const std::size_t start = cursor.at;
            while (isIdentifierChar(cursor.peek())) ++cursor.at;
            token.kind = TokenKind::Identifier;
            token.text = std::string(line.substr(start, cursor.at - start));
        } else if (c == '.') {
            const std::size_t start = ++cursor.at;
            while (isIdentifierChar(cursor.peek())) ++cursor.at;
            if (cursor.at == start)
                return cursor.fail(token.column, "expected a directive name after '.'");
            token.kind = TokenKind::Directive;
            token.text = std::string(line.substr(start, cursor.at - start));
        } else if (isDigit(c) || c == '$') {
            if (!lexNumber(cursor, token)) return false;
        } else if (c == '\'') {
            if (!lexCharacter(cursor, token)) return false;
        } else if (c == '"') {
            if (!lexString(cursor, token)) return false;
        } else if (c == ':' || c == ',' || c == '+' || c == '-') {
            token.kind = c == ':'   ? TokenKind::Colon
                         : c == ',' ? TokenKind::Comma
                         : c == '+' ? TokenKind::Plus
                                    : TokenKind::Minus;
            ++cursor.at;
        } else {
            return cursor.fail(token.column, "unexpected character " +
                                                 describeByte(static_cast<unsigned char>(c)));
        }
        tokens.push_back(std::move(token));
    }
    // The End token's column is one past the last byte read, so "at the end of the line" messages
    // point just after the text.
    Token end;
    end.column = cursor.column();
    tokens.push_back(end);
    return true;
}

}  // namespace vireo
