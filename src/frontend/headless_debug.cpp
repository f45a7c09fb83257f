/*
 * Turns the command line's --break and --watch texts into breakpoints and watchpoints, and builds
 * what a headless run reports when it stops. earlyPointProblem checks texts without names before
 * any program is loaded. Once the program is loaded, resolveCommandLinePoints resolves them
 * against its symbol table. setCommandLineDebugging clears earlier points and history, adds the
 * resolved points and turns history on for --history. debugStopReportText and historyReportText
 * format the stop and the recent instructions for standard error.
 */
#include "frontend/headless_debug.h"

#include <algorithm>
#include <vector>

#include "core/debug_points.h"
#include "frontend/debugger_parser.h"
#include "frontend/debugger_state.h"

namespace vireo {

namespace {

std::string_view optionName(const CommandLinePoint& point) {
    return point.watch ? "--watch" : "--break";
}

// The usage error for a point's text: the option, the text and the problem.
std::string pointProblem(const CommandLinePoint& point, std::string_view problem) {
    std::string text(optionName(point));
    text += ' ';
    text += debugger_parsing::quote(point.text);
    text += ": ";
    text += problem;
    return text;
}

// The first name in the text, when it has one and its characters make tokens at all.
std::optional<std::string_view> firstName(std::string_view text) {
    using namespace debugger_parsing;
    std::vector<Token> tokens;
    std::string error;
    // A text that does not tokenize counts as having no name; its error is then reported by the
    // value or range parser.
    if (!tokenize(text, tokens, error)) return std::nullopt;
    const auto name = std::find_if(tokens.begin(), tokens.end(), [](const Token& token) {
        return token.kind == TokenKind::Name;
    });
    if (name == tokens.end()) return std::nullopt;
    // Only the first Name token decides whether the text needs names; the parser resolves the
    // rest.
    return name->text;
}

// Resolves a point's text against the names; false with the parser's problem.
bool resolvePoint(const CommandLinePoint& point, const SymbolTable& symbols, Word& first,
                  Word& last, std::string& problem) {
    // A watch text is parsed as a range that gives both ends; a break text is one value, and
    // `last` is set to 0 for it.
    if (point.watch) return parseRangeText(point.text, symbols, first, last, problem);
    last = 0;
    return parseValueText(point.text, symbols, first, problem);
}

}  // namespace

std::optional<int> parseHistoryLength(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    // Digits are added from left to right, and the value is checked after each one, so a long
    // string of digits fails once it passes kHistoryLength and never overflows int.
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > kHistoryLength) return std::nullopt;
    }
    // Zero, written as "0" or "000", is rejected, so the length is at least 1.
    if (value == 0) return std::nullopt;
    return value;
}

std::string earlyPointProblem(const CommandLinePoint& point) {
    // A text with a name passes for now; it is checked once the names are loaded.
    if (firstName(point.text)) return "";
    Word first = 0;
    Word last = 0;
    std::string problem;
    // An empty table is enough here, because a text that gets this far has no name to look up.
    if (resolvePoint(point, SymbolTable{}, first, last, problem)) return "";
    return pointProblem(point, problem);
}

bool resolveCommandLinePoints(const ProgramSymbols& symbols,
                              const std::vector<CommandLinePoint>& points,
                              std::vector<ResolvedPoint>& resolved, std::string& error) {
    resolved.clear();
    // A name in a program without names: say why there are none, not merely that it is unknown.
    const bool noNames = symbols.state != SymbolsState::Loaded || symbols.table.entries.empty();
    for (const CommandLinePoint& point : points) {
        const std::optional<std::string_view> name = firstName(point.text);
        if (name && noNames) {
            std::string status = symbolsStatusText(symbols);
            // Only a leading "No " is lowercased, so the status reads naturally inside the
            // parentheses.
            if (status.starts_with("No ")) status[0] = 'n';
            error = pointProblem(
                point, "unknown name " + debugger_parsing::quote(*name) + " (" + status + ")");
            return false;
        }
        // The entry is added before it is resolved, so on failure `resolved` ends with this
        // unfinished point; setCommandLineDebugging drops the list when the result is false.
        ResolvedPoint& done = resolved.emplace_back();
        done.watch = point.watch;
        std::string problem;
        if (!resolvePoint(point, symbols.table, done.first, done.last, problem)) {
            error = pointProblem(point, problem);
            return false;
        }
    }
    return true;
}

bool commandLinePointsResolve(const std::string& romPath,
                              const std::vector<CommandLinePoint>& points, std::string& error) {
    std::vector<ResolvedPoint> resolved;
    return resolveCommandLinePoints(readSymbolsFor(romPath), points, resolved, error);
}

bool setCommandLineDebugging(Emulator& emulator, const HeadlessOptions& options,
                             std::string& error) {
    DebuggerState& debugger = emulator.debugger;
    Machine& machine = emulator.machine;
    // The points are the options' alone, numbered from 1, whatever an earlier run set. (A
    // machine that was never armed has nothing to forget; its maps are 128 KiB.)
    debugger.breakpoints.clear();
    debugger.watchpoints.clear();
    debugger.nextNumber = 1;
    debugger.runTo.reset();
    const DebugPoints& debug = machine.debug;
    // Clearing happens only when one of these shows debug state left from before.
    if (debug.armed || debug.historyCount > 0 || debug.resumeAtBreak || debugStopPending(debug))
        clearDebugPoints(machine);
    std::vector<ResolvedPoint> points;
    // Resolution runs after the clearing, so a failure leaves the emulator with no points at all.
    if (!resolveCommandLinePoints(debugger.symbols, options.points, points, error)) return false;
    for (const ResolvedPoint& point : points) {
        if (point.watch) {
            addWatchpoint(debugger, machine, point.first, point.last, false, true);
        } else {
            // Points are added in the options' order, and nextNumber starts at 1, so they are
            // numbered as given.
            addBreakpoint(debugger, machine, point.first);
        }
    }
    if (options.history > 0) setHistory(machine, true);
    return true;
}

std::string debugStopReportText(Emulator& emulator, std::string_view reason) {
    std::string text = "vireo: ";
    text += reason;
    text += '\n';
    text += registerPairsText(emulator.machine);
    text += '\n';
    return text;
}

std::string historyReportText(const Emulator& emulator, int count) {
    if (count <= 0) return "";
    const Machine& machine = emulator.machine;
    // The count actually kept can be less than `count` when fewer instructions ran, and it picks
    // the heading: none, one, or many.
    const std::size_t kept = recentInstructions(machine.debug, count).size();
    std::string text;
    if (kept == 0) {
        text = "No instruction was executed.\n";
    } else if (kept == 1) {
        text = "The last instruction:\n";
    } else {
        text = "The last " + std::to_string(kept) + " instructions, oldest first:\n";
    }
    for (const std::string& line : historyLines(machine, emulator.debugger.symbols.table, count)) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace vireo
