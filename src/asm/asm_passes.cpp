// The two passes. The first walks the parsed lines with the location counter: .org moves
// it, labels take its value, .equ names take theirs, and every statement claims the words
// it will fill (two statements claiming one word is an overlap). The second evaluates the
// operands, with every symbol known, and stores the words.
#include <algorithm>

#include "asm/assembler.h"
#include "common/number_format.h"

namespace vireo {
namespace {

constexpr std::int64_t kSmallestValue = -32768;  // negative values store as two's complement
constexpr std::int64_t kLargestValue = 0xFFFF;

struct Assembly {
    AssembledProgram& program;

    bool full() const { return program.tooManyErrors; }
    void report(int line, int column, std::string message) {
        if (full()) return;
        program.errors.push_back({line, column, std::move(message)});
        if (static_cast<int>(program.errors.size()) >= kMaxErrors) program.tooManyErrors = true;
    }

    // The value of an expression. In the first pass (`onlyDefinedAbove`) a symbol must have
    // been defined on an earlier line.
    bool evaluate(const Expression& expression, int line, bool onlyDefinedAbove,
                  std::int64_t& value) {
        value = 0;
        for (const ExpressionTerm& term : expression.terms) {
            std::int64_t termValue = term.value;
            if (term.isSymbol) {
                auto found = program.symbols.find(term.symbol);
                if (found == program.symbols.end()) {
                    report(line, term.column,
                           onlyDefinedAbove
                               ? "symbol '" + term.symbol + "' is not defined above this line"
                               : "undefined symbol '" + term.symbol + "'");
                    return false;
                }
                termValue = found->second.value;
            }
            value += term.negative ? -termValue : termValue;
        }
        return true;
    }

    // An expression that must fit in one word (negative values down to -32768 allowed).
    bool evaluateWord(const Expression& expression, int line, bool onlyDefinedAbove,
                      std::int64_t& value) {
        if (!evaluate(expression, line, onlyDefinedAbove, value)) return false;
        if (value < kSmallestValue || value > kLargestValue) {
            report(line, expression.column,
                   "value " + std::to_string(value) + " does not fit in 16 bits");
            return false;
        }
        return true;
    }

    void define(const std::string& name, std::int64_t value, int line, int column,
                const char* what) {
        auto [where, added] = program.symbols.try_emplace(name, Symbol{value, line});
        if (!added) {
            report(line, column,
                   std::string(what) + " '" + name + "' is already defined at line " +
                       std::to_string(where->second.line));
        }
    }

    int sizeOf(const ParsedLine& line) const {
        switch (line.kind) {
            case StatementKind::Instruction: return line.hasOperand ? 2 : 1;
            case StatementKind::Words: return static_cast<int>(line.values.size());
            case StatementKind::Text: return static_cast<int>(line.text.size());
            default: return 0;
        }
    }

    // Claims the line's words in `filled`; false (and reported) when they run past $FFFF or
    // an earlier line filled one of them.
    bool claim(const ParsedLine& line, std::vector<bool>& filled) {
        if (line.address + line.size > kAddressCount) {
            report(line.number, line.column, "the program runs past $ffff");
            return false;
        }
        for (std::int64_t a = line.address; a < line.address + line.size; ++a) {
            if (filled[static_cast<std::size_t>(a)]) {
                report(line.number, line.column,
                       "address $" + toHex4(static_cast<int>(a)) + " is already filled by line " +
                           std::to_string(lineFilling(a)) + " (overlapping .org regions)");
                return false;
            }
        }
        std::fill_n(filled.begin() + static_cast<std::ptrdiff_t>(line.address), line.size, true);
        return true;
    }

    int lineFilling(std::int64_t address) const {
        for (const ParsedLine& line : program.lines) {
            if (line.size > 0 && line.address <= address && address < line.address + line.size) {
                return line.number;
            }
        }
        return 0;
    }

    void layOut() {
        std::vector<bool> filled(kAddressCount, false);
        std::int64_t location = 0;
        for (ParsedLine& line : program.lines) {
            if (full()) return;
            if (line.kind == StatementKind::Org) {
                std::int64_t address = 0;
                if (evaluate(line.values[0], line.number, true, address)) {
                    if (address < 0 || address > kLargestValue) {
                        report(line.number, line.values[0].column,
                               ".org address " + std::to_string(address) +
                                   " lies outside $0000-$ffff");
                    } else {
                        location = address;
                    }
                }
            }
            // A label names the address of what follows it, on an .org line the new one.
            for (const LabelDefinition& label : line.labels) {
                define(label.name, location, line.number, label.column, "label");
            }
            if (line.kind == StatementKind::Equ &&
                evaluateWord(line.values[0], line.number, true, line.equValue)) {
                define(line.equName, line.equValue, line.number, line.column, "symbol");
            }
            line.address = location;
            line.size = sizeOf(line);
            if (line.size == 0) continue;
            if (!claim(line, filled)) {
                line.size = 0;
                continue;
            }
            location += line.size;
        }
    }

    void emit() {
        for (ParsedLine& line : program.lines) {
            if (full()) return;
            if (line.size == 0) continue;
            switch (line.kind) {
                case StatementKind::Instruction:
                    line.words.push_back(line.opcode);
                    if (line.hasOperand) line.words.push_back(valueOf(line, line.values[0]));
                    break;
                case StatementKind::Words:
                    for (const Expression& value : line.values) {
                        line.words.push_back(valueOf(line, value));
                    }
                    break;
                case StatementKind::Text: line.words = line.text; break;
                default: break;
            }
        }
    }

    // The value as stored (negative values in two's complement); 0 after an error.
    Word valueOf(const ParsedLine& line, const Expression& expression) {
        std::int64_t value = 0;
        if (!evaluateWord(expression, line.number, false, value)) return 0;
        return static_cast<Word>(value & 0xFFFF);
    }
};

}  // namespace

std::vector<std::string_view> splitSourceLines(std::string_view source) {
    std::vector<std::string_view> lines;
    // Editors on Windows often start a UTF-8 file with a byte-order mark; it is no text.
    if (source.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        source.remove_prefix(kByteOrderMark.size());
    }
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        source.remove_prefix(end + 1);
    }
    return lines;
}

AssembledProgram assemble(std::string_view source) {
    AssembledProgram program;
    Assembly assembly{program};
    std::vector<Token> tokens;
    const std::vector<std::string_view> lines = splitSourceLines(source);
    for (std::size_t i = 0; i < lines.size() && !assembly.full(); ++i) {
        const int number = static_cast<int>(i) + 1;
        AsmError error;
        if (!lexLine(lines[i], number, tokens, error)) {
            assembly.report(error.line, error.column, std::move(error.message));
            continue;
        }
        std::vector<AsmError> parseErrors;
        ParsedLine line = parseLine(tokens, number, parseErrors);
        for (AsmError& e : parseErrors) assembly.report(e.line, e.column, std::move(e.message));
        if (!line.labels.empty() || line.kind != StatementKind::None) {
            program.lines.push_back(std::move(line));
        }
    }
    assembly.layOut();
    assembly.emit();
    std::stable_sort(program.errors.begin(), program.errors.end(),
                     [](const AsmError& a, const AsmError& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    return program;
}

}  // namespace vireo
