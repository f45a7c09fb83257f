// Parsing the debugger's commands: the command letter picks what follows it, and the
// shared expression parser reads the addresses, values and conditions.
#include "frontend/debugger_command.h"

#include <cctype>

#include "frontend/debugger_parser.h"

namespace vireo {

namespace {

using namespace debugger_parsing;

// A command word or keyword, in either case.
bool sameWord(std::string_view text, std::string_view word) {
    // Only `text` is lowered, so `word` must be written in lower case: sameWord("IF", "if") holds,
    // but sameWord("if", "IF") never does.
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
}

// Reads one command from the shared expression parser's tokens, starting at parser.at. Each method
// returns false once fail has recorded the error, and `word` is set before any message quotes it.
struct CommandParser {
    std::string_view line;
    ExpressionParser& parser;
    std::string_view word;  // the command as typed

    bool fail(std::string text) { return parser.fail(std::move(text)); }

    // The line must end here.
    bool end(const char* after) {
        if (parser.nextIs(TokenKind::End)) return true;
        // end names what came before the extra token, while nothingMore names the command that
        // takes no operands.
        return fail("unexpected " + quote(parser.next().text) + " after " + after);
    }

    bool nothingMore() {
        return parser.nextIs(TokenKind::End) ||
               fail(quote(word) + " takes nothing after it, not " + quote(parser.next().text));
    }

    bool address(Word& value) { return parser.constant("an address", value) && end("the address"); }

    // A whole number from 1 to `largest`, as `d` and `h` take it.
    bool count(const char* what, int largest, int& value) {
        // A count must be a single Number token, not an expression; the uint32 comparison keeps
        // the check against `largest` unsigned.
        const Token& token = parser.next();
        if (token.kind != TokenKind::Number || token.value < 1 ||
            token.value > static_cast<std::uint32_t>(largest)) {
            return fail(quote(word) + " takes " + what);
        }
        value = static_cast<int>(token.value);
        // The parser moves past the number only after the number is accepted, so the error quotes
        // the token that was refused.
        ++parser.at;
        return end("the number");
    }

    bool breakpoint(BreakCommand& command) {
        if (!parser.constant("an address", command.address)) return false;
        if (parser.nextIs(TokenKind::End)) return true;
        if (!parser.nextIs(TokenKind::Name) || !sameWord(parser.next().text, "if")) {
            return fail("expected 'if' after the address, not " + quote(parser.next().text));
        }
        ++parser.at;
        // This is the offset of the first token after "if", so conditionText keeps the condition
        // as it was typed, from there to the end of the line.
        const std::size_t start = parser.next().offset;
        parser.inCondition = true;
        parser.nodes.clear();  // the address's nodes: its value is taken already
        int root = -1;
        // Checked before condition() is called, so a bare "if" gets its own message.
        if (parser.nextIs(TokenKind::End)) return fail("'if' needs a condition after it");
        if (!parser.condition(root) || !end("the condition")) return false;
        Condition condition;
        condition.nodes = std::move(parser.nodes);
        condition.root = root;
        command.condition = std::move(condition);
        // Blanks before the condition are skipped by starting at a token offset, and trailing
        // blanks are cut here: "b $100 if A=1  " stores "A=1".
        std::string_view text = line.substr(start);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
        command.conditionText = std::string(text);
        return true;
    }

    bool watch(WatchCommand& command) {
        // With no kind after the range, the WatchCommand defaults apply: writes only.
        if (!parser.range(command.first, command.last)) return false;
        if (parser.nextIs(TokenKind::End)) return true;
        const std::string_view kinds = parser.next().text;
        const bool known =
            parser.nextIs(TokenKind::Name) && (sameWord(kinds, "r") || sameWord(kinds, "w") ||
                                               sameWord(kinds, "rw") || sameWord(kinds, "wr"));
        if (!known) return fail("a watch is r, w or rw, not " + quote(kinds));
        // Once `known` holds, every two-letter kind is "rw" or "wr". So "r" sets reads only, "w"
        // sets writes only, and "rw" or "wr" set both.
        command.reads = sameWord(kinds, "r") || kinds.size() == 2;
        command.writes = !sameWord(kinds, "r");
        ++parser.at;
        return end("the kind");
    }

    bool setRegister(SetRegisterCommand& command) {
        const Token& name = parser.next();
        if (name.kind != TokenKind::Name) {
            return fail(parser.nextIs(TokenKind::End)
                            ? "r needs REG=VALUE"
                            : "r needs REG=VALUE, not " + quote(name.text));
        }
        // If the name is not found as typed, it is retried in upper case only to hint: "r pc=5"
        // fails with "unknown register 'pc' (it is PC)".
        if (!findRegister(name.text, command.target)) {
            std::string upper(name.text);
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // `id` only receives the retry's result; the command's target is left untouched.
            RegisterId id = RegisterId::A;
            std::string problem = "unknown register " + quote(name.text);
            if (findRegister(upper, id)) problem += " (it is " + upper + ")";
            return fail(problem);
        }
        ++parser.at;
        if (!parser.nextIs(TokenKind::Assign)) return fail("r needs REG=VALUE: '=' is missing");
        ++parser.at;
        if (!parser.constant("a value after '='", command.value) || !end("the value")) return false;
        // Registers take any Word, but a flag takes 0 or 1.
        if (isFlag(command.target) && command.value > 1) {
            return fail("the flag " + std::string(registerName(command.target)) + " takes 0 or 1");
        }
        return true;
    }

    bool command(DebugCommand& result) {
        // An empty line steps, as s does.
        if (parser.nextIs(TokenKind::End)) {
            result = StepCommand{};
            return true;
        }
        if (parser.nextIs(TokenKind::Question)) {
            word = "?";
            ++parser.at;
            result = HelpCommand{};
            return nothingMore();
        }
        word = parser.next().text;
        // A command is one Name token of exactly one letter, so "step" or "5" is rejected before
        // the switch.
        if (!parser.nextIs(TokenKind::Name) || word.size() != 1) {
            return fail("unknown command " + quote(word) + ": ? lists the commands");
        }
        ++parser.at;
        // The letter is lowered so that "S" and "s" choose the same command.
        switch (std::tolower(static_cast<unsigned char>(word.front()))) {
            case 's': result = StepCommand{}; return nothingMore();
            case 'n': result = StepOverCommand{}; return nothingMore();
            case 'f': result = FinishCommand{}; return nothingMore();
            case 'c': result = ContinueCommand{}; return nothingMore();
            case 'g': return address(result.emplace<RunToCommand>().address);
            case 'm': return address(result.emplace<MemoryCommand>().address);
            case 'b': return breakpoint(result.emplace<BreakCommand>());
            case 'w': return watch(result.emplace<WatchCommand>());
            case 'r': return setRegister(result.emplace<SetRegisterCommand>());
            case 'd': {
                DeleteCommand& command = result.emplace<DeleteCommand>();
                if (parser.nextIs(TokenKind::Star)) {
                    command.all = true;
                    ++parser.at;
                    return end("'*'");
                }
                return count("a number from 1 or *", 0x7FFF, command.number);
            }
            case 'h': {
                HistoryCommand& command = result.emplace<HistoryCommand>();
                // h with no count leaves count empty, and the view picks how many lines to show.
                if (parser.nextIs(TokenKind::End)) return true;
                int n = 0;
                if (!count("a count from 1 to 1024", kMaxHistoryCount, n)) return false;
                command.count = n;
                return true;
            }
            default: return fail("unknown command " + quote(word) + ": ? lists the commands");
        }
    }
};

}  // namespace

ParsedCommand parseDebugCommand(std::string_view line, const SymbolTable& symbols) {
    ParsedCommand parsed;
    std::vector<Token> tokens;
    // A tokenizer error goes straight into parsed.error; the command stays the default
    // StepCommand, but ok() is false.
    if (!tokenize(line, tokens, parsed.error)) return parsed;
    ExpressionParser parser{tokens, symbols, false, 0, {}, {}};
    CommandParser commandParser{line, parser, {}};
    // On failure the error recorded by whichever method failed is copied out; on success
    // parsed.error stays empty.
    if (!commandParser.command(parsed.command)) parsed.error = parser.error;
    return parsed;
}

}  // namespace vireo
