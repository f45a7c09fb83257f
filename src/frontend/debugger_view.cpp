/*
 * Draws the whole debugger screen from the emulator's state, redrawing every part on each call
 * after a clearScreen. The parts are the title and stop reason, the register rows with the stack
 * top and flags beside them, and a ruled pane with code, memory, history or help as
 * debuggerRun.pane selects. Below them come the message row, the key hints and the prompt bar.
 * Every write goes through put, which clips it to its row. The code pane keeps its top address in
 * debuggerRun between draws. Because instructions are one or two words long, codeWindowStart finds
 * a new top by decoding forward from candidate starts below PC until one meets PC exactly.
 */
#include "frontend/debugger_view.h"

#include <algorithm>
#include <array>
#include <optional>

#include "common/number_format.h"
#include "core/opcode_table.h"
#include "disasm/disasm.h"
#include "disasm/register_panel.h"

namespace vireo {

namespace {

// Glyphs of code page 437.
constexpr char kCurrentMark = '\x10';  // a right-pointing triangle
constexpr char kBreakMark = '\xFE';    // a small square
constexpr char kRuleGlyph = '\xC4';    // a horizontal line

constexpr Color kTitleColor = Color::LightAqua;
constexpr Color kNoteColor = Color::Gray;
constexpr Color kReasonColor = Color::LightYellow;
constexpr Color kCurrentColor = Color::LightYellow;
constexpr Color kBreakColor = Color::LightRed;
constexpr Color kLabelColor = Color::LightAqua;
constexpr Color kWatchedColor = Color::LightPurple;
constexpr Color kErrorColor = Color::LightRed;
constexpr Color kResultColor = Color::LightGreen;
constexpr Color kCommandColor = Color::LightGreen;

constexpr int kRightColumn = 50;  // beside the register rows
constexpr int kStackEntries = 3;
constexpr int kBeforePc = 3;  // instructions shown above PC when the window moves
constexpr int kWordsPerMemoryRow = 8;

constexpr std::string_view kHints =
    "s step  n over  f finish  c continue  g go  b break  w watch  d delete  m  h  ?";
static_assert(kHints.size() < kConsoleColumns, "the last row must not scroll the console");

// `text` at (x, y) in `color` (or the normal colours), cut to the row; the last row keeps
// its last cell free, since writing it would scroll the console. The bytes that move the
// cursor or ring (7 to 13) show as "?".
void put(Console& console, int x, int y, std::string_view text,
         std::optional<Color> color = std::nullopt) {
    // On the last row, a text put at x gets kConsoleColumns - x - 1 cells. A negative room, from
    // an x past the edge, writes nothing.
    const int room = kConsoleColumns - x - (y == kConsoleRows - 1 ? 1 : 0);
    std::string glyphs(text.substr(0, static_cast<std::size_t>(std::max(room, 0))));
    for (char& c : glyphs)
        if (c >= '\a' && c <= '\r') c = '?';
    // The colour is restored after every write, so one part's colour never carries into the next.
    if (color) setColor(console, *color);
    moveCursor(console, x, y);
    writeGlyphs(console, glyphs);
    restoreColor(console);
}

// A full-width rule with a title near its left end.
void drawRule(Console& console, int y, std::string_view title) {
    // The rule is written across the whole row first. The title, with a space on each side, then
    // overwrites it from column 2.
    put(console, 0, y, std::string(kConsoleColumns, kRuleGlyph), kNoteColor);
    std::string text = " ";
    text += title;
    text += ' ';
    put(console, 2, y, text, kTitleColor);
}

Word instructionLength(const MemoryBus& bus, Word address) {
    // A word with no device behind it counts as a one-word instruction; otherwise the decoded
    // opcode decides between one and two words.
    return bus.present[address] && decodeInstruction(bus.memory[address]).hasOperand ? 2 : 1;
}

// The instruction addresses from `start` up to `pc`, if decoding forward from `start` meets
// `pc` exactly (`start` at most a small distance below it).
bool instructionsUpTo(const MemoryBus& bus, Word start, Word pc, std::vector<Word>& addresses) {
    addresses.clear();
    Word address = start;
    // The Word cast makes the distance the forward gap from start to pc modulo $10000. Callers
    // pass starts at most 64 words below pc.
    int distance = static_cast<Word>(pc - start);
    while (distance > 0) {
        addresses.push_back(address);
        const Word length = instructionLength(bus, address);
        distance -= length;
        address = static_cast<Word>(address + length);
    }
    // Zero only when an instruction ends exactly at pc. With start at pc-3 and lengths 2 and 2,
    // the distance goes 3, 1, -1; a two-word instruction straddles pc, so the result is false.
    return distance == 0;
}

// --- The parts of the view ---

void drawTitle(Console& console, const Emulator& emulator) {
    put(console, 0, 0, "Vireo debugger", kTitleColor);
    // Where the names came from, at the right; a long one loses its start (the folders).
    std::string status = symbolsStatusText(emulator.debugger.symbols);
    constexpr std::size_t kRoom = kConsoleColumns - 16;
    // A status longer than kRoom keeps its last kRoom-3 characters behind "...", which makes it
    // exactly kRoom long, and it is right-aligned on row 0.
    if (status.size() > kRoom) status = "..." + status.substr(status.size() - (kRoom - 3));
    put(console, kConsoleColumns - static_cast<int>(status.size()), 0, status, kNoteColor);
    put(console, 0, 1, emulator.run.debuggerRun.reason, kReasonColor);
}

// The top of the stack, newest first (the stack grows upward from the base at $FFFE and SP
// is the next free word), and the flags one by one.
void drawStackAndFlags(Console& console, const Machine& machine) {
    const MachineState& cpu = machine.cpu;
    std::string heading = "Stack  SP $";
    appendHex4(heading, cpu.SP);
    put(console, kRightColumn, 2, "Stack", kTitleColor);
    // The heading is drawn in two writes: "Stack" in the title colour, then the rest of the text
    // from character 5 ("  SP $hhhh") in the normal colours.
    put(console, kRightColumn + 5, 2, heading.substr(5));
    // The stack's base is read from memory at kStackBase. SP at or below it counts as an empty
    // stack.
    const Word base = readWord(machine.bus, kStackBase);
    const int depth = cpu.SP > base ? cpu.SP - base : 0;
    if (depth == 0) put(console, kRightColumn + 2, 3, "(empty)", kNoteColor);
    for (int i = 0; i < std::min(depth, kStackEntries); ++i) {
        // SP is the next free word, so the newest entry is at SP-1. With SP $F003 the rows show
        // $F002, $F001 and $F000.
        const auto address = static_cast<Word>(cpu.SP - 1 - i);
        std::string entry = "$";
        appendHex4(entry, address);
        entry += "  $";
        appendHex4(entry, readWord(machine.bus, address));
        put(console, kRightColumn + 2, 3 + i, entry);
    }
    if (depth > kStackEntries) put(console, kRightColumn + 2, 3 + kStackEntries, "...", kNoteColor);

    struct Flag {
        const char* name;
        std::uint8_t value;
    };
    // Each flag's name goes on row 7 and its 0 or 1 on row 8, under the name's last letter, with a
    // set flag in green. x then moves by the name's width plus one: "U2" at x puts its digit at
    // x+1, and the next name starts at x+3.
    const std::array<Flag, 11> flags{{{"U2", cpu.U2},
                                      {"U1", cpu.U1},
                                      {"Z", cpu.Z},
                                      {"D", cpu.D},
                                      {"S", cpu.S},
                                      {"G", cpu.G},
                                      {"L", cpu.L},
                                      {"E", cpu.E},
                                      {"C", cpu.C},
                                      {"r", cpu.r},
                                      {"R", cpu.R}}};
    int x = kRightColumn;
    for (const Flag& flag : flags) {
        const int width = static_cast<int>(std::string_view(flag.name).size());
        put(console, x, 7, flag.name, kNoteColor);
        const std::string digit(1, flag.value ? '1' : '0');
        if (flag.value) {
            put(console, x + width - 1, 8, digit, kResultColor);
        } else {
            put(console, x + width - 1, 8, digit);
        }
        x += width + 1;
    }
}

void drawRegisters(Console& console, Emulator& emulator) {
    restoreColor(console);
    moveCursor(console, 0, 2);
    // The register rows are written from row 2 in the normal colours. The stack and flags are
    // drawn afterwards at kRightColumn, on the same rows.
    writeText(console, compactRegisterRows(emulator.machine));
    drawStackAndFlags(console, emulator.machine);
}

// Conditions are not consulted, so a conditional breakpoint gets the mark too.
bool breakpointAt(const DebuggerState& debugger, Word address) {
    return std::any_of(debugger.breakpoints.begin(), debugger.breakpoints.end(),
                       [address](const Breakpoint& point) { return point.address == address; });
}

// The code window's lines, moving the window when PC is not well inside it.
std::vector<CodeLine> codeLinesShowingPc(Emulator& emulator, int rows) {
    DebuggerRun& view = emulator.run.debuggerRun;
    const SymbolTable& symbols = emulator.debugger.symbols.table;
    const Word pc = emulator.machine.cpu.PC;
    // The window stays where it was when PC's instruction line is in it with at least two lines
    // below it. Label lines are skipped because they share an address with the instruction that
    // follows them.
    if (view.codeTopSet) {
        std::vector<CodeLine> lines =
            codeWindowLines(emulator.machine.bus, symbols, view.codeTop, rows);
        // PC's line with at least two lines after it.
        for (int i = 0; i + 2 < static_cast<int>(lines.size()); ++i) {
            const CodeLine& line = lines[static_cast<std::size_t>(i)];
            if (!line.label && line.address == pc) return lines;
        }
    }
    // Otherwise a new top is chosen with up to kBeforePc instructions above PC, fewer in a small
    // window: with 7 rows, rows / 3 allows 2.
    view.codeTop = codeWindowStart(emulator.machine, symbols, pc, std::min(kBeforePc, rows / 3));
    view.codeTopSet = true;
    return codeWindowLines(emulator.machine.bus, symbols, view.codeTop, rows);
}

void drawCodePane(Console& console, Emulator& emulator) {
    const DebuggerState& debugger = emulator.debugger;
    const std::vector<std::string> points = pointListLines(debugger);
    // The points under the code: up to five lines, the last saying how many more there are.
    constexpr int kMostPointRows = 5;
    const int pointRows = std::min<int>(static_cast<int>(points.size()), kMostPointRows);
    // Point rows take space from the code, plus one row for the rule. With 7 points, pointRows is
    // 5 and the code loses 6 rows.
    const int codeRows = kDebuggerPaneRows - (pointRows > 0 ? pointRows + 1 : 0);
    const Word pc = emulator.machine.cpu.PC;
    int y = kDebuggerPaneTop;
    for (const CodeLine& line : codeLinesShowingPc(emulator, codeRows)) {
        if (line.label) {
            put(console, 3, y++, line.text + ':', kLabelColor);
            continue;
        }
        const bool current = line.address == pc;
        // The current-line mark goes in column 0 and the breakpoint mark in column 1; every
        // instruction's text starts at column 3.
        if (current) put(console, 0, y, std::string(1, kCurrentMark), kCurrentColor);
        if (breakpointAt(debugger, line.address))
            put(console, 1, y, std::string(1, kBreakMark), kBreakColor);
        if (current) {
            put(console, 3, y, line.text, kCurrentColor);
        } else {
            put(console, 3, y, line.text);
        }
        ++y;
    }
    if (pointRows == 0) return;
    y = kDebuggerPaneTop + codeRows;
    drawRule(console, y++, "Breakpoints and watchpoints");
    for (int i = 0; i < pointRows; ++i, ++y) {
        // With more than five points, the fifth row gives a count of what is not shown. With 7
        // points, four are listed and the row reads "... and 3 more".
        const bool more =
            i == kMostPointRows - 1 && static_cast<int>(points.size()) > kMostPointRows;
        if (more) {
            put(console, 2, y,
                "... and " + std::to_string(points.size() - kMostPointRows + 1) + " more",
                kNoteColor);
        } else {
            put(console, 2, y, points[static_cast<std::size_t>(i)]);
        }
    }
}

// Any word inside any watchpoint's range counts, whatever kinds of access that point watches.
bool watched(const DebuggerState& debugger, Word address) {
    return std::any_of(debugger.watchpoints.begin(), debugger.watchpoints.end(),
                       [address](const Watchpoint& point) {
                           return address >= point.first && address <= point.last;
                       });
}

// Rows of eight words as the memory view shows them (absent words read $FFFF), watched
// words in their own colour.
void drawMemoryPane(Console& console, const Emulator& emulator) {
    const MemoryBus& bus = emulator.machine.bus;
    const Word base = emulator.run.debuggerRun.memoryBase;
    for (int row = 0; row < kDebuggerPaneRows; ++row) {
        // Row addresses wrap past $FFFF through the Word cast, so a page near the top continues
        // from $0000.
        const auto rowAddress = static_cast<Word>(base + row * kWordsPerMemoryRow);
        const int y = kDebuggerPaneTop + row;
        std::string text;
        appendHexDec(text, rowAddress);
        text += " ::";
        put(console, 0, y, text);
        // The words start one column past the "address ::" text.
        int x = static_cast<int>(text.size()) + 1;
        std::string characters;
        for (int i = 0; i < kWordsPerMemoryRow; ++i) {
            const auto address = static_cast<Word>(rowAddress + i);
            const Word value = readWord(bus, address);
            std::string word;
            appendHex4(word, value);
            if (watched(emulator.debugger, address)) {
                put(console, x, y, word, kWatchedColor);
            } else {
                put(console, x, y, word);
            }
            // Each word takes four digits and a space, plus one more column after the fourth word,
            // which splits the row into two groups of four; the character column gets a matching
            // space.
            x += i == 3 ? 6 : 5;
            appendAsciiPair(characters, value);
            if (i == 3) characters += ' ';
        }
        put(console, x, y, ":: " + characters);
    }
}

void drawHistoryPane(Console& console, Emulator& emulator) {
    const DebuggerRun& view = emulator.run.debuggerRun;
    const std::vector<std::string> lines =
        historyLines(emulator.machine, emulator.debugger.symbols.table, view.historyCount);
    if (lines.empty()) {
        put(console, 2, kDebuggerPaneTop, "No instructions recorded yet.", kNoteColor);
        return;
    }
    const int count = static_cast<int>(lines.size());
    const int last = std::max(count - view.scroll, std::min(count, kDebuggerPaneRows));
    const int first = std::max(last - kDebuggerPaneRows, 0);
    for (int i = first; i < last; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        const int y = kDebuggerPaneTop + i - first;
        // historyLines indents instruction lines by two spaces, so a line that does not start with
        // a space is a label line.
        if (line.front() != ' ') {
            put(console, 3, y, line, kLabelColor);  // a label line
        } else {
            put(console, 1, y, line);
        }
    }
}

struct HelpEntry {
    std::string_view command;
    std::string_view text;
};

// The commands in two columns, then how their arguments are written.
constexpr std::array<HelpEntry, 6> kHelpLeft{{
    {"s, Enter", "step one instruction"},
    {"n", "step over a call"},
    {"f", "finish the subroutine"},
    {"c, Esc", "continue the run"},
    {"g ADDR", "run until ADDR"},
    {"h [N]", "the last N instructions"},
}};
// Drawn beside kHelpLeft row by row with the same index, so the two arrays must keep the same
// length.
constexpr std::array<HelpEntry, 6> kHelpRight{{
    {"b ADDR [if COND]", "break at ADDR"},
    {"w ADDR[..END] [r|w|rw]", "watch words"},
    {"d N, d *", "delete N, all"},
    {"m ADDR", "show memory"},
    {"r REG=VALUE", "set register"},
    {"?", "this help"},
}};
constexpr std::array<HelpEntry, 5> kHelpNotes{{
    {"ADDR, VALUE", "$hex, decimal or a name, with + and -: $2000, 100, loop+2"},
    {"COND", "registers, flags, [ADDR] (a word), numbers and names compared with"},
    {"", "== != < <= > >=, joined by && and ||:  b loop if A == 3 && [n] > 0"},
    {"Registers", "A B X Y PC SP RTS IRS TA TB TCN IV I1 I2; U2 U1 Z D S G L E C r R"},
    {"PgUp, PgDn", "page through memory and the history; m and h stay while you step"},
}};
// The column where each description starts. The right-hand commands start at column 44 and their
// descriptions 23 columns further on, at 67.
constexpr int kHelpText = 13;
constexpr int kHelpRightColumn = 44;
constexpr int kHelpRightText = kHelpRightColumn + 23;

void drawHelpPane(Console& console) {
    int y = kDebuggerPaneTop;
    for (std::size_t i = 0; i < kHelpLeft.size(); ++i, ++y) {
        put(console, 0, y, kHelpLeft[i].command, kCommandColor);
        put(console, kHelpText, y, kHelpLeft[i].text);
        put(console, kHelpRightColumn, y, kHelpRight[i].command, kCommandColor);
        put(console, kHelpRightText, y, kHelpRight[i].text);
    }
    // One blank row between the command table and the notes.
    ++y;
    for (const HelpEntry& note : kHelpNotes) {
        put(console, 0, y, note.command, kTitleColor);
        put(console, kHelpText, y++, note.text);
    }
}

std::string paneTitle(const Emulator& emulator) {
    const DebuggerRun& view = emulator.run.debuggerRun;
    switch (view.pane) {
        case DebuggerPane::Code: return "Code";
        case DebuggerPane::Memory: return "Memory from " + hexDec(view.memoryBase);
        case DebuggerPane::History: {
            // The machine's count of recorded instructions may exceed what its history keeps, so
            // it is capped at kHistoryLength. The title shows the smaller of that and the count
            // asked for: 50 asked with 12 recorded gives "the last 12 instructions".
            const auto kept = static_cast<int>(
                std::min<std::uint64_t>(emulator.machine.debug.historyCount, kHistoryLength));
            const int count = std::min(view.historyCount, kept);
            return "History: the last " + std::to_string(count) +
                   (count == 1 ? " instruction" : " instructions") + ", oldest first";
        }
        case DebuggerPane::Help: return "Help";
    }
    // Reached only for a pane value outside the enum, which gives an empty title.
    return {};
}

// The prompt on the bar, as the line editor of the other screens shows it. What was wrong
// with the last command stands in the empty prompt until the next key.
void drawPrompt(Console& console, std::string_view commandLine, std::string_view error) {
    // An error shows only while the line is empty. The cursor goes to column 2, so the first key
    // typed lands where the error text begins.
    if (commandLine.empty() && !error.empty()) {
        put(console, 0, kBarRow, "> ", Color::BrightWhite);
        put(console, 2, kBarRow, error, kErrorColor);
        moveCursor(console, 2, kBarRow);
        return;
    }
    // The bar is filled with underscores in white on black, then "> ", the typed line and a
    // closing glyph are written over them. The cursor is left just after the typed text.
    setAttribute(console, attribute(Color::BrightWhite, Color::Black));
    moveCursor(console, 0, kBarRow);
    writeGlyphs(console, std::string(kConsoleColumns, '_'));
    moveCursor(console, 0, kBarRow);
    writeGlyphs(console, "> ");
    writeGlyphs(console, commandLine);
    writeGlyphs(console, "\xBA");
    restoreColor(console);
    moveCursor(console, 2 + static_cast<int>(commandLine.size()), kBarRow);
}

}  // namespace

// Each instruction is preceded by one label line for each name at its address. Once the next row
// would be the last, labels stop being added, so the window always ends with an instruction and
// never holds more than rows lines.
std::vector<CodeLine> codeWindowLines(const MemoryBus& bus, const SymbolTable& symbols, Word top,
                                      int rows) {
    std::vector<CodeLine> lines;
    Word address = top;
    while (static_cast<int>(lines.size()) < rows) {
        for (const SymbolEntry& entry : namesAt(symbols, address)) {
            if (static_cast<int>(lines.size()) == rows - 1) break;  // keep room for the instruction
            lines.push_back(CodeLine{true, address, entry.name});
        }
        lines.push_back(CodeLine{false, address, instructionText(bus, symbols, address)});
        // The next address follows from this instruction's length and wraps past $FFFF through the
        // Word cast.
        address = static_cast<Word>(address + instructionLength(bus, address));
    }
    return lines;
}

// Returns PC itself when nothing is to be shown above it, or when no candidate decodes forward to
// meet PC.
Word codeWindowStart(const Machine& machine, const SymbolTable& symbols, Word pc, int before) {
    if (before <= 0) return pc;
    constexpr int kFarthest = 64;  // words below PC a known start may lie
    // Known starts first: the executed instructions, newest first, then the labels.
    std::vector<Word> starts;
    // Inserting each address at the front reverses the history's order. Only addresses 1 to 64
    // words below PC are kept.
    for (const Word address : recentInstructions(machine.debug, kFarthest)) {
        const int distance = static_cast<Word>(pc - address);
        if (distance > 0 && distance <= kFarthest) starts.insert(starts.begin(), address);
    }
    for (int distance = 1; distance <= kFarthest; ++distance) {
        const auto address = static_cast<Word>(pc - distance);
        if (!namesAt(symbols, address).empty()) starts.push_back(address);
    }
    const std::size_t known = starts.size();
    // Guesses run from 2 * before words below PC up to 1 below; with before 3 that is pc-6 through
    // pc-1, the farthest first.
    for (int distance = 2 * before; distance >= 1; --distance)
        starts.push_back(static_cast<Word>(pc - distance));

    // The known start that shows the most instructions before PC; only when none reaches
    // PC, a guessed one.
    Word best = pc;
    int bestCount = 0;
    std::vector<Word> addresses;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // Once a known start has reached PC, the guesses are never tried.
        if (i == known && bestCount > 0) break;
        if (!instructionsUpTo(machine.bus, starts[i], pc, addresses)) continue;
        const int count = std::min<int>(static_cast<int>(addresses.size()), before);
        if (count > bestCount) {
            bestCount = count;
            // The top is the instruction count steps before PC in that decode, and the strict >
            // lets the earliest candidate with the highest count win. A start 5 words below PC
            // that decodes as 2, 1 and 2 words gives pc-5, pc-3 and pc-2, so with before 3 the top
            // is pc-5.
            best = addresses[addresses.size() - static_cast<std::size_t>(count)];
        }
    }
    return best;
}

void drawDebuggerView(Emulator& emulator, std::string_view commandLine) {
    Console& console = emulator.console;
    const DebuggerRun& view = emulator.run.debuggerRun;
    clearScreen(console);
    drawTitle(console, emulator);
    drawRegisters(console, emulator);
    drawRule(console, kDebuggerPaneTop - 1, paneTitle(emulator));
    switch (view.pane) {
        case DebuggerPane::Code: drawCodePane(console, emulator); break;
        case DebuggerPane::Memory: drawMemoryPane(console, emulator); break;
        case DebuggerPane::History: drawHistoryPane(console, emulator); break;
        case DebuggerPane::Help: drawHelpPane(console); break;
    }
    // A result message goes on the row above the bar. An error goes to drawPrompt instead, which
    // shows it inside an empty prompt.
    if (!view.messageIsError) put(console, 0, kBarRow - 1, view.message, kResultColor);
    put(console, 0, kKeyPromptRow, kHints, kNoteColor);
    drawPrompt(console, commandLine, view.messageIsError ? view.message : "");
}

}  // namespace vireo
