// The tokens of a debugger command line: numbers, names and the signs between them.
#include <algorithm>
#include <array>

#include "frontend/debugger_parser.h"

namespace vireo {

namespace debugger_parsing {

namespace {

// The longest line the parsers take: far more than the prompt holds, and a bound on how
// deep the trees they make can nest.
constexpr std::size_t kLongestLine = 1024;

// A name starts with a letter or underscore. inWord also takes digits, and it ends both names and
// numbers, so letters after digits stay in the same word.
bool startsName(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool inWord(char c) { return startsName(c) || (c >= '0' && c <= '9'); }

// 99 stands for a character that is not a digit in any base, so it always fails the test. A digit
// too large for the base fails the same way: 'a' in base 10 gives 10, which is not below 10, so
// the result is -1.
int digitValue(char c, int base) {
    int digit = 99;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    return digit < base ? digit : -1;
}

// Entries are matched as prefixes in table order, so a two-character sign must come before its
// first character. With "=" ahead of "==", "A == 3" would give two Assign tokens.
struct Punctuation {
    std::string_view text;
    TokenKind kind;
};
// Two-character ones first.
constexpr std::array<Punctuation, 18> kPunctuation{{
    {"==", TokenKind::Equal},
    {"!=", TokenKind::NotEqual},
    {"<=", TokenKind::LessEqual},
    {">=", TokenKind::GreaterEqual},
    {"&&", TokenKind::And},
    {"||", TokenKind::Or},
    {"..", TokenKind::Range},
    {"+", TokenKind::Plus},
    {"-", TokenKind::Minus},
    {"[", TokenKind::LeftBracket},
    {"]", TokenKind::RightBracket},
    {"(", TokenKind::LeftParen},
    {")", TokenKind::RightParen},
    {"<", TokenKind::Less},
    {">", TokenKind::Greater},
    {"=", TokenKind::Assign},
    {"*", TokenKind::Star},
    {"?", TokenKind::Question},
}};

// A number: "$" and hexadecimal digits, or decimal digits; letters run on into it, so that
// "12ab" is one bad number rather than a number and a name.
bool number(std::string_view word, Token& token, std::string& error) {
    const bool hex = word.front() == '$';
    const int base = hex ? 16 : 10;
    const std::string_view digits = word.substr(hex ? 1 : 0);
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = digitValue(c, base);
        if (digit < 0) {
            error = quote(word) + (hex ? " is not a hexadecimal number" : " is not a number");
            return false;
        }
        // The running value is clamped at kTooBig after each digit, so any number at or above
        // kTooBig comes out as kTooBig and the 32-bit sum cannot wrap.
        value = std::min<std::uint32_t>(
            value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit), kTooBig);
    }
    // Checked after the loop because only a lone "$" can have no digits. A decimal word always
    // starts with a digit.
    if (digits.empty()) {
        error = "'$' needs hexadecimal digits after it";
        return false;
    }
    token.kind = TokenKind::Number;
    token.value = value;
    return true;
}

std::string unexpectedCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // A printable character other than space is quoted, with a hint when a single & or | stands
    // where && or || was likely meant. Any other byte is shown as two hex digits, so byte 127
    // gives "unexpected character $7f".
    if (byte > ' ' && byte < 127) {
        std::string text = "unexpected " + quote(std::string_view(&c, 1));
        if (c == '&') text += " (and is &&)";
        if (c == '|') text += " (or is ||)";
        return text;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    return std::string("unexpected character $") + kDigits[byte >> 4] + kDigits[byte & 15];
}

}  // namespace

// At most 20 characters are kept; a longer text ends in "..." inside the quotes.
std::string quote(std::string_view text) {
    constexpr std::size_t kLongest = 20;
    std::string quoted = "'";
    quoted += text.substr(0, kLongest);
    quoted += text.size() > kLongest ? "...'" : "'";
    return quoted;
}

// On success the last token has no text and its offset at the line's end. On failure, the tokens
// read before the error stay in the vector.
bool tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error) {
    tokens.clear();
    if (line.size() > kLongestLine) {
        error = "the line is longer than " + std::to_string(kLongestLine) + " characters";
        return false;
    }
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        Token token;
        token.offset = at;
        if (at == line.size()) {
            tokens.push_back(token);
            return true;
        }
        const char c = line[at];
        if (c == '$' || (c >= '0' && c <= '9')) {
            std::size_t end = at + 1;
            while (end < line.size() && inWord(line[end])) ++end;
            token.text = line.substr(at, end - at);
            if (!number(token.text, token, error)) return false;
        } else if (startsName(c)) {
            std::size_t end = at + 1;
            while (end < line.size() && inWord(line[end])) ++end;
            token.kind = TokenKind::Name;
            token.text = line.substr(at, end - at);
        } else {
            for (const Punctuation& p : kPunctuation) {
                // substr stops at the line's end, so a "=" in the last column cannot match "=="
                // and falls to the one-character "=".
                if (line.substr(at, p.text.size()) == p.text) {
                    token.kind = p.kind;
                    token.text = line.substr(at, p.text.size());
                    break;
                }
            }
            // No text means no entry of the table matched at this position.
            if (token.text.empty()) {
                error = unexpectedCharacter(c);
                return false;
            }
        }
        // A number's or name's text is its whole word, so the next scan starts just past it.
        at += token.text.size();
        tokens.push_back(token);
    }
}

}  // namespace debugger_parsing

}  // namespace vireo
