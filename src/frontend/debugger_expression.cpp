// The debugger's values and conditions: the parser that makes a tree of the tokens, and
// the tree's evaluation against the machine.
#include "frontend/debugger_expression.h"

#include <cctype>

#include "frontend/debugger_parser.h"

namespace vireo {

namespace debugger_parsing {

// Keeps only the first error. A later failure, such as an outer rule reporting "expected ')'"
// after an inner term already failed, leaves the earlier text. It returns false so callers can end
// with `return fail(...)`.
bool ExpressionParser::fail(std::string text) {
    if (error.empty()) error = std::move(text);
    return false;
}

// Children are referred to by index, so a parent is always added after its children. The root of a
// finished tree is the last node the outermost call added.
int ExpressionParser::add(ExpressionNode node) {
    nodes.push_back(node);
    return static_cast<int>(nodes.size()) - 1;
}

// A leading sign applies only to the first term, so "-X+2" becomes Add(Negate(X), 2). Terms fold
// to the left, so "10-3-2" is Subtract(Subtract(10,3),2) = 5.
bool ExpressionParser::value(const char* what, int& node) {
    bool negative = false;
    if (nextIs(TokenKind::Plus) || nextIs(TokenKind::Minus)) {
        negative = nextIs(TokenKind::Minus);
        ++at;
    }
    if (!term(what, node)) return false;
    if (negative) node = add({ExpressionNode::Kind::Negate, 0, RegisterId::A, node});
    while (nextIs(TokenKind::Plus) || nextIs(TokenKind::Minus)) {
        const auto kind =
            nextIs(TokenKind::Plus) ? ExpressionNode::Kind::Add : ExpressionNode::Kind::Subtract;
        // The operator's text is copied before `at` moves, for the message below.
        const std::string sign(next().text);
        ++at;
        int right = -1;
        if (!term("a value", right)) {
            // Direct assignment bypasses fail's first-error rule. Where the line ended after the
            // sign, term's "expected a value" is replaced by a message that names the sign.
            if (nextIs(TokenKind::End)) error = "expected a value after '" + sign + "'";
            return false;
        }
        node = add({kind, 0, RegisterId::A, node, right});
    }
    return true;
}

// Each branch advances `at` only once it accepts the token, so an error quotes the token that did
// not fit.
bool ExpressionParser::term(const char* what, int& node) {
    const Token& token = next();
    switch (token.kind) {
        case TokenKind::Number:
            // With kTooBig at 0x10000, $FFFF is the largest number accepted. A token capped at
            // kTooBig also lands here.
            if (token.value >= kTooBig) return fail(quote(token.text) + " does not fit in 16 bits");
            ++at;
            node = add({ExpressionNode::Kind::Number, static_cast<Word>(token.value)});
            return true;
        case TokenKind::Name: return name(node);
        case TokenKind::LeftBracket: {
            // Outside a condition the tree is evaluated with no machine, so a memory read would
            // have nothing to read. Inside one, the address is a full value, brackets included.
            if (!inCondition) return fail("[ADDR] counts only in conditions");
            ++at;
            int address = -1;
            if (!value("an address in [ ]", address)) return false;
            if (!nextIs(TokenKind::RightBracket)) return fail("expected ']'");
            ++at;
            node = add({ExpressionNode::Kind::Memory, 0, RegisterId::A, address});
            return true;
        }
        case TokenKind::End: return fail(std::string("expected ") + what);
        default: return fail(std::string("expected ") + what + ", not " + quote(token.text));
    }
}

// In a condition a register or flag name wins over a symbol of the same name. Otherwise a symbol
// is tried, and becomes a Number fixed at parse time. A register name with no such symbol outside
// a condition gets its own message.
bool ExpressionParser::name(int& node) {
    const std::string_view text = next().text;
    RegisterId id = RegisterId::A;
    const bool isRegister = findRegister(text, id);
    if (isRegister && inCondition) {
        ++at;
        node = add({ExpressionNode::Kind::Register, 0, id});
        return true;
    }
    Word address = 0;
    if (addressOf(symbols, text, address)) {
        ++at;
        node = add({ExpressionNode::Kind::Number, address});
        return true;
    }
    if (isRegister) return fail("unknown name " + quote(text) + " (registers only in conditions)");
    std::string problem = "unknown name " + quote(text);
    // A register written in another case is the likeliest slip.
    std::string upper(text.size(), ' ');
    for (std::size_t i = 0; i < text.size(); ++i) {
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    }
    // For example, "pc" in a condition gives upper "PC", which names a register, so the hint names
    // it. The `upper != text` test keeps a name from hinting at itself.
    if (inCondition && upper != text && findRegister(upper, id)) {
        problem += " (the register is " + upper + ")";
    } else if (symbols.entries.empty()) {
        problem += " (no names are loaded)";
    }
    return fail(problem);
}

// Evaluates with a null machine, where Register and Memory nodes would read 0. Only the result
// leaves. The nodes stay behind in `nodes`.
bool ExpressionParser::constant(const char* what, Word& result) {
    int node = -1;
    if (!value(what, node)) return false;
    result = evaluateNode(nodes, node, nullptr);
    return true;
}

// A single address gives first == last, and "$10..$0F" fails. The `||` calls fail only when the
// order is wrong.
bool ExpressionParser::range(Word& first, Word& last) {
    if (!constant("an address", first)) return false;
    last = first;
    if (!nextIs(TokenKind::Range)) return true;
    ++at;
    if (!constant("an end address after '..'", last)) return false;
    return last >= first || fail("the range ends before it starts");
}

// || folds conjunctions from the left, and conjunction handles &&, so && binds tighter. "A==1 ||
// B==2 && C==3" is Or(A==1, And(B==2, C==3)).
bool ExpressionParser::condition(int& node) {
    if (!conjunction(node)) return false;
    while (nextIs(TokenKind::Or)) {
        ++at;
        int right = -1;
        if (!conjunction(right)) return false;
        node = add({ExpressionNode::Kind::Or, 0, RegisterId::A, node, right});
    }
    return true;
}

bool ExpressionParser::conjunction(int& node) {
    if (!comparison(node)) return false;
    while (nextIs(TokenKind::And)) {
        ++at;
        int right = -1;
        if (!comparison(right)) return false;
        node = add({ExpressionNode::Kind::And, 0, RegisterId::A, node, right});
    }
    return true;
}

bool ExpressionParser::comparison(int& node) {
    // A '(' always opens a grouped condition, not a value. In "(A+1)==2" the group is read as a
    // truth test, and the "==" after it is left for the caller to report as unexpected.
    if (nextIs(TokenKind::LeftParen)) {
        ++at;
        if (!condition(node)) return false;
        if (!nextIs(TokenKind::RightParen)) return fail("expected ')'");
        ++at;
        return true;
    }
    if (!value("a value", node)) return false;
    using Kind = ExpressionNode::Kind;
    Kind kind = Kind::Truth;
    switch (next().kind) {
        case TokenKind::Equal: kind = Kind::Equal; break;
        case TokenKind::NotEqual: kind = Kind::NotEqual; break;
        case TokenKind::Less: kind = Kind::Less; break;
        case TokenKind::LessEqual: kind = Kind::LessEqual; break;
        case TokenKind::Greater: kind = Kind::Greater; break;
        case TokenKind::GreaterEqual: kind = Kind::GreaterEqual; break;
        // A lone '=' gets its own message instead of the generic unexpected-token error.
        case TokenKind::Assign: return fail("'=' is no comparison: equal is ==");
        // Without an operator the value stands alone, wrapped in Truth. The next token is not
        // consumed. Comparisons do not chain: in "A<B<C" the second '<' is left unread.
        default: node = add({Kind::Truth, 0, RegisterId::A, node}); return true;
    }
    ++at;
    int right = -1;
    if (!value("a value", right)) return false;
    node = add({kind, 0, RegisterId::A, node, right});
    return true;
}

// The lambdas evaluate children only when called, so && and || short-circuit: a [X] right of a
// false && is never read. The casts wrap to 16 bits ($FFFF+1 = 0, 0-1 = $FFFF). Comparisons are
// unsigned, so "-1 < 0" is $FFFF < 0, which is 0.
Word evaluateNode(const std::vector<ExpressionNode>& nodes, int index, const Machine* machine) {
    const ExpressionNode& node = nodes[static_cast<std::size_t>(index)];
    using Kind = ExpressionNode::Kind;
    const auto left = [&] { return evaluateNode(nodes, node.left, machine); };
    const auto right = [&] { return evaluateNode(nodes, node.right, machine); };
    switch (node.kind) {
        case Kind::Number: return node.number;
        case Kind::Register: return machine != nullptr ? registerValue(*machine, node.reg) : 0;
        case Kind::Memory: return machine != nullptr ? readWord(machine->bus, left()) : 0;
        case Kind::Negate: return static_cast<Word>(0 - left());
        case Kind::Add: return static_cast<Word>(left() + right());
        case Kind::Subtract: return static_cast<Word>(left() - right());
        case Kind::Equal: return left() == right();
        case Kind::NotEqual: return left() != right();
        case Kind::Less: return left() < right();
        case Kind::LessEqual: return left() <= right();
        case Kind::Greater: return left() > right();
        case Kind::GreaterEqual: return left() >= right();
        case Kind::And: return left() != 0 && right() != 0;
        case Kind::Or: return left() != 0 || right() != 0;
        case Kind::Truth: return left() != 0;
    }
    return 0;
}

}  // namespace debugger_parsing

using namespace debugger_parsing;

// A root below 0 counts as not holding and is never indexed.
bool evaluateCondition(const Condition& condition, const Machine& machine) {
    return condition.root >= 0 && evaluateNode(condition.nodes, condition.root, &machine) != 0;
}

namespace {

// Runs `read` over the whole of `text`: every token must be taken.
template <typename Read>
bool parseWhole(std::string_view text, const SymbolTable& symbols, bool inCondition,
                std::string& error, Read read) {
    std::vector<Token> tokens;
    if (!tokenize(text, tokens, error)) return false;
    // Starts at token 0 with no nodes and no error.
    ExpressionParser parser{tokens, symbols, inCondition, 0, {}, {}};
    // Tokens left over are checked only after a successful read. Success is then judged by the
    // error text, not by read's return.
    if (read(parser) && !parser.nextIs(TokenKind::End)) {
        parser.fail("unexpected " + quote(parser.next().text));
    }
    error = parser.error;
    return error.empty();
}

}  // namespace

// `value` is written only on success, so a failed parse leaves the caller's value as it was.
bool parseValueText(std::string_view text, const SymbolTable& symbols, Word& value,
                    std::string& error) {
    Word parsed = 0;
    if (!parseWhole(text, symbols, false, error, [&](ExpressionParser& parser) {
            return parser.constant("an address", parsed);
        }))
        return false;
    value = parsed;
    return true;
}

bool parseRangeText(std::string_view text, const SymbolTable& symbols, Word& first, Word& last,
                    std::string& error) {
    Word from = 0;
    Word to = 0;
    if (!parseWhole(text, symbols, false, error,
                    [&](ExpressionParser& parser) { return parser.range(from, to); }))
        return false;
    first = from;
    last = to;
    return true;
}

// The nodes are taken only after the whole condition parsed, and the old condition is replaced
// only on success.
bool parseConditionText(std::string_view text, const SymbolTable& symbols, Condition& condition,
                        std::string& error) {
    Condition parsed;
    if (!parseWhole(text, symbols, true, error, [&](ExpressionParser& parser) {
            if (!parser.condition(parsed.root)) return false;
            parsed.nodes = parser.nodes;
            return true;
        }))
        return false;
    condition = std::move(parsed);
    return true;
}

}  // namespace vireo
