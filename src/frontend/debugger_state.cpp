/*
 * Keeps the debugger's lists of breakpoints and watchpoints in step with the maps the machine
 * checks, decides what a stop the machine reports means, and formats the texts the view shows.
 * Adding a point puts only its own entry into the machine's maps with setBreak or addWatch;
 * deleting one, or changing runTo, calls applyPoints, which clears those maps and rebuilds them
 * from the lists and runTo. takeDebugStop reads machine.debug.hit and handles a watch hit or a
 * breakpoint hit. For a breakpoint hit it weighs runTo first, then the first breakpoint at the
 * address and its condition. For either kind it clears the hit, whether it stops or passes over.
 */
#include "frontend/debugger_state.h"

#include <algorithm>

#include "common/number_format.h"
#include "core/opcode_table.h"

namespace vireo {

namespace {

// A linear search by number that serves both lists, since both point types have a number field; it
// returns end() when no point has that number.
template <typename Point>
auto findPoint(std::vector<Point>& points, int number) {
    return std::find_if(points.begin(), points.end(),
                        [number](const Point& point) { return point.number == number; });
}

// Turns the point's two flags into the kind bits the machine's watch map takes: reads and writes
// together give kWatchRead | kWatchWrite.
std::uint8_t watchKinds(const Watchpoint& point) {
    return static_cast<std::uint8_t>((point.reads ? kWatchRead : 0) |
                                     (point.writes ? kWatchWrite : 0));
}

// Both ends of the range are included, and the access must be of a kind this point watches. A read
// of a word this point watches only for writes gives false, so takeDebugStop looks on to the next
// point.
bool watches(const Watchpoint& point, Word address, bool write) {
    return address >= point.first && address <= point.last && (write ? point.writes : point.reads);
}

// Returns the first breakpoint in list order at this address. When two share an address, only that
// one's condition and hit count count.
Breakpoint* breakpointAt(DebuggerState& debugger, Word address) {
    for (Breakpoint& point : debugger.breakpoints)
        if (point.address == address) return &point;
    return nullptr;
}

// For example "Breakpoint 1 at " followed by the address as addressWithLabel writes it.
std::string breakpointReason(const DebuggerState& debugger, const Breakpoint& point) {
    std::string text = "Breakpoint ";
    text += std::to_string(point.number);
    text += " at ";
    text += addressWithLabel(debugger.symbols.table, point.address);
    return text;
}

// The old value is always shown and the new one only for a write. A read therefore reads like
// "Watchpoint 2: $2000 read by the instruction at $0014: $0041".
std::string watchReason(const Watchpoint& point, const DebugHit& hit) {
    std::string text = "Watchpoint ";
    text += std::to_string(point.number);
    text += ": $";
    appendHex4(text, hit.address);
    text += hit.write ? " written" : " read";
    text += " by the instruction at $";
    appendHex4(text, hit.instructionAddress);
    text += ": $";
    appendHex4(text, hit.oldValue);
    if (hit.write) {
        text += " -> $";
        appendHex4(text, hit.newValue);
    }
    return text;
}

// A breakpoint stop that the debugger passes over: the run goes on from the instruction it
// stopped before.
void passOver(Machine& machine) {
    // The hit is cleared so the next takeDebugStop does not see the same stop again. resumeAtBreak
    // then lets the run go on from the instruction it stopped before.
    clearDebugHit(machine.debug);
    resumeAfterStop(machine);
}

}  // namespace

void clearForNewProgram(DebuggerState& debugger, Machine& machine) {
    // A default DebuggerState drops both lists, runTo, its frame and the names, and numbering
    // starts again at 1. clearDebugPoints then empties the machine's side, so no point of the old
    // program fires in the new one.
    debugger = DebuggerState{};
    clearDebugPoints(machine);
}

void attachProgram(DebuggerState& debugger, Machine& machine, const std::string& romPath) {
    // The clear comes first: reading the symbols before it would have the reset wipe the new
    // names.
    clearForNewProgram(debugger, machine);
    debugger.symbols = readSymbolsFor(romPath);
}

void applyPoints(const DebuggerState& debugger, Machine& machine) {
    // A full rebuild: everything is cleared, then each point is set again. runTo goes in as a
    // plain break, and takeDebugStop tells it from a user breakpoint by comparing the hit address
    // with runTo.
    clearBreaksAndWatches(machine);
    for (const Breakpoint& point : debugger.breakpoints) setBreak(machine, point.address, true);
    for (const Watchpoint& point : debugger.watchpoints)
        addWatch(machine, point.first, point.last, watchKinds(point));
    if (debugger.runTo) setBreak(machine, *debugger.runTo, true);
}

int addBreakpoint(DebuggerState& debugger, Machine& machine, Word address,
                  std::optional<Condition> condition, std::string conditionText) {
    // Post-increment, so the first point is 1. The counter only grows until clearForNewProgram, so
    // a deleted number is not given out again, and a number names at most one point in either
    // list.
    const int number = debugger.nextNumber++;
    debugger.breakpoints.push_back(
        Breakpoint{number, address, std::move(condition), std::move(conditionText), 0});
    // Only this address is added to the machine's map; nothing else there changes, so no rebuild
    // is needed.
    setBreak(machine, address, true);
    return number;
}

int addWatchpoint(DebuggerState& debugger, Machine& machine, Word first, Word last, bool reads,
                  bool writes) {
    const int number = debugger.nextNumber++;
    Watchpoint point{number, first, last, reads, writes, 0};
    debugger.watchpoints.push_back(point);
    addWatch(machine, first, last, watchKinds(point));
    return number;
}

bool deletePoint(DebuggerState& debugger, Machine& machine, int number) {
    // Breakpoints are searched first. Since both lists draw on one counter, a number found there
    // cannot also be a watchpoint's.
    if (auto at = findPoint(debugger.breakpoints, number); at != debugger.breakpoints.end()) {
        debugger.breakpoints.erase(at);
    } else if (auto watch = findPoint(debugger.watchpoints, number);
               watch != debugger.watchpoints.end()) {
        debugger.watchpoints.erase(watch);
    } else {
        return false;
    }
    // Rebuilding from what is left keeps, in the maps, any other breakpoint or runTo at the same
    // address and any watchpoint whose range overlaps the deleted one.
    applyPoints(debugger, machine);
    return true;
}

void deleteAllPoints(DebuggerState& debugger, Machine& machine) {
    debugger.breakpoints.clear();
    debugger.watchpoints.clear();
    applyPoints(debugger, machine);
}

void setRunTo(DebuggerState& debugger, Machine& machine, std::optional<Word> address,
              std::optional<Word> stackLimit) {
    debugger.runTo = address;
    // The frame limit means nothing without an address, so clearing runTo always clears the limit
    // too.
    debugger.runToStackLimit = address ? stackLimit : std::nullopt;
    applyPoints(debugger, machine);
}

void resumeAfterStop(Machine& machine) { machine.debug.resumeAtBreak = true; }

std::optional<std::string> takeDebugStop(DebuggerState& debugger, Machine& machine) {
    // The hit is copied before it is cleared, so the reason texts below still read its address,
    // values and instruction address.
    const DebugHit hit = machine.debug.hit;
    if (hit.kind == DebugStopKind::Watch) {
        clearDebugHit(machine.debug);
        // Points are checked in list order, and only the first that wants the access counts the
        // hit and gives the reason. When no point wants it, the hit is already cleared and no
        // resume flag is set.
        for (Watchpoint& point : debugger.watchpoints) {
            if (!watches(point, hit.address, hit.write)) continue;
            ++point.hits;
            return watchReason(point, hit);
        }
        return std::nullopt;  // no point wants this access any more
    }
    // A hit of any other kind is left in machine.debug as it is, and nothing is returned.
    if (hit.kind != DebugStopKind::Breakpoint) return std::nullopt;
    // The debugger's own stop comes first: it is where the user asked to be (in the frame
    // asked for; a deeper one passes it, unless a breakpoint stops it there).
    if (debugger.runTo && *debugger.runTo == hit.address &&
        (!debugger.runToStackLimit || machine.cpu.SP <= *debugger.runToStackLimit)) {
        // Example: a step over taken at SP $F010 sets the limit to $F010. A deeper recursive call
        // that reaches the address with SP $F014 fails this test and falls to the breakpoint check
        // below; with no breakpoint there, it is passed over.
        clearDebugHit(machine.debug);
        // Reaching runTo clears it. That goes through applyPoints, so its break leaves the
        // machine's map unless a breakpoint still holds the same address.
        setRunTo(debugger, machine, std::nullopt);
        std::string text = "Reached ";
        text += addressWithLabel(debugger.symbols.table, hit.address);
        return text;
    }
    Breakpoint* point = breakpointAt(debugger, hit.address);
    // The condition is evaluated against the machine as it stands at the stop. No breakpoint at
    // the address covers a runTo address met in a deeper frame.
    if (point == nullptr || (point->condition && !evaluateCondition(*point->condition, machine))) {
        passOver(machine);
        return std::nullopt;
    }
    clearDebugHit(machine.debug);
    ++point->hits;
    return breakpointReason(debugger, *point);
}

std::string addressWithLabel(const SymbolTable& symbols, Word address) {
    // hexDec gives the "$hhhh [ddddd]" part. The label, which may be "name+n", follows only when
    // labelText returns text.
    std::string text = hexDec(address);
    const std::string label = labelText(symbols, address);
    if (!label.empty()) {
        text += ' ';
        text += label;
    }
    return text;
}

std::string registerPairsText(Machine& machine) {
    settleMachineState(machine);
    std::string text;
    // The pairs follow RegisterId's order from 0 through Interrupt. Flags print as a plain
    // decimal; every other register prints as $ and four hex digits.
    for (int id = 0; id <= static_cast<int>(RegisterId::Interrupt); ++id) {
        const auto reg = static_cast<RegisterId>(id);
        if (!text.empty()) text += ' ';
        text += registerName(reg);
        text += '=';
        if (isFlag(reg)) {
            text += std::to_string(registerValue(machine, reg));
        } else {
            text += '$';
            appendHex4(text, registerValue(machine, reg));
        }
    }
    return text;
}

std::vector<std::string> pointListLines(const DebuggerState& debugger) {
    // Each line keeps its number beside its text so the two lists can be merged by number. The "N
    // " prefix is added only after the sort.
    struct Line {
        int number;
        std::string text;
    };
    std::vector<Line> lines;
    const SymbolTable& symbols = debugger.symbols.table;
    const auto hits = [](std::string& text, int count) {
        text += "  hits ";
        text += std::to_string(count);
    };
    for (const Breakpoint& point : debugger.breakpoints) {
        std::string text = "break ";
        text += addressWithLabel(symbols, point.address);
        if (point.condition) {
            text += "  if ";
            text += point.conditionText;
        }
        hits(text, point.hits);
        lines.push_back({point.number, std::move(text)});
    }
    for (const Watchpoint& point : debugger.watchpoints) {
        std::string text = "watch $";
        appendHex4(text, point.first);
        // A one-word watch shows a single address, and a range shows both ends, for example "watch
        // $2000..$2007 w".
        if (point.last != point.first) {
            text += "..$";
            appendHex4(text, point.last);
        }
        text += point.reads && point.writes ? " rw" : point.reads ? " r" : " w";
        // The label is looked up for the range's first word only.
        const std::string label = labelText(symbols, point.first);
        if (!label.empty()) {
            text += ' ';
            text += label;
        }
        hits(text, point.hits);
        lines.push_back({point.number, std::move(text)});
    }
    std::sort(lines.begin(), lines.end(),
              [](const Line& a, const Line& b) { return a.number < b.number; });
    std::vector<std::string> texts;
    for (Line& line : lines) {
        std::string text = std::to_string(line.number);
        text += "  ";
        text += line.text;
        texts.push_back(std::move(text));
    }
    return texts;
}

std::string instructionText(const MemoryBus& bus, const SymbolTable& symbols, Word address) {
    std::string text = hexDec(address);
    text += "  ";
    // A word with no device behind it is not decoded; the line ends in OPEN BUS.
    if (!bus.present[address]) {
        text += "OPEN BUS";
        return text;
    }
    const DecodedInstruction decoded = decodeInstruction(bus.memory[address]);
    text += decoded.mnemonic;
    if (decoded.hasOperand) {
        // The operand is the next word, and the Word cast wraps it from $FFFF to $0000.
        const Word operand = bus.memory[static_cast<Word>(address + 1)];
        // Pads to column 22 so operands line up, and a long line still gets one space. "$0010
        // [00016]  JSR" is 18 characters, so four spaces are added before "$0100".
        text.resize(std::max<std::size_t>(text.size() + 1, 22), ' ');
        text += '$';
        appendHex4(text, operand);
        const auto names = namesAt(symbols, operand);
        if (!names.empty()) {
            text += ' ';
            text += names.front().name;
        }
    }
    return text;
}

std::vector<std::string> historyLines(const Machine& machine, const SymbolTable& symbols,
                                      int count) {
    std::vector<std::string> lines;
    // One "name:" line comes before the instruction for each name at its address. Instruction
    // lines start with two spaces, and drawHistoryPane relies on that difference to colour label
    // lines.
    for (const Word address : recentInstructions(machine.debug, count)) {
        for (const SymbolEntry& entry : namesAt(symbols, address))
            lines.push_back(entry.name + ':');
        std::string line = "  ";
        line += instructionText(machine.bus, symbols, address);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace vireo
