/*
 * Turns executed passes into trace text. makeTraceRecord copies what a pass left in the CPU state,
 * memory and settings into a TraceRecord. The two instruction-line functions write that record as
 * LOG.TXT's line or the disassembly log view's line, sharing writeTraceStart and writing through
 * LineWriter. LineWriter grows the string once and trims it afterwards. Interrupt lines are
 * appended directly to the string.
 */
#include "frontend/trace_line.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "common/number_format.h"
#include "disasm/disassembler.h"

namespace vireo {

namespace {

// Writes a line into the end of a string that is grown once, to more than the line can
// take, and cut back to what was written by finish(): a trace line is made for every
// instruction while logging, so it is written without a check per character.
struct LineWriter {
    static constexpr std::size_t kMostWithoutText = 256;  // every fixed part of a line

    std::string& out;
    char* next;

    LineWriter(std::string& text, const TraceText& traceText) : out(text), next(nullptr) {
        const std::size_t start = out.size();
        // The room grows with the line's variable parts. For example, a 3-character mnemonic with
        // a 5-character note appends 264 bytes past `start`, and finish() cuts off whatever was
        // not written.
        out.resize(start + kMostWithoutText + std::strlen(traceText.mnemonic) +
                   std::strlen(traceNoteText(traceText.note)));
        // The pointer is taken only after resize, since growing may move the buffer. Nothing may
        // change `out` between here and finish(), or `next` would point into freed memory.
        next = out.data() + start;
    }
    void finish() { out.resize(static_cast<std::size_t>(next - out.data())); }

    void put(char c) { *next++ = c; }
    void put(std::string_view text) {
        std::memcpy(next, text.data(), text.size());
        next += text.size();
    }
    void hex4(Word value) { next += formatHex4(next, value); }
    void hexDec(Word value) { next += formatHexDec(next, value); }
    void hex8(std::uint32_t value) { next += formatHex8(next, value); }
    // Writes the flag as one digit, so a value of 0 shows as '0' and 1 as '1'.
    void flag(std::uint8_t value) { put(static_cast<char>('0' + value)); }
    // The high byte comes first: for $4142 the pair is asciiGlyph($41) followed by
    // asciiGlyph($42).
    void asciiPair(Word word) {
        put(asciiGlyph(word >> 8));
        put(asciiGlyph(word & 0xFFu));
    }
    void traceText(const TraceText& text) {
        put(std::string_view(text.mnemonic));
        put(std::string_view(traceNoteText(text.note)));
    }
};

// The part both lines share: cycle count, address, instruction word, operand column,
// character pairs and the instruction text (from column 42), and with an operand the
// operand again.
void writeTraceStart(LineWriter& line, const TraceRecord& record) {
    line.put('$');
    line.hex8(record.totalCycles);
    line.put(' ');
    line.hexDec(record.instructionAddress);
    line.put(" $");
    line.hex4(record.instructionWord);
    line.put(' ');
    // Both branches write 12 characters before the instruction text, so it always starts in the
    // same column. With an operand that is "$hhhh " (6), four glyphs and two spaces. Without one
    // it is six spaces, two glyphs and four spaces.
    if (record.hasOperand) {
        line.put('$');
        line.hex4(record.operandWord);
        line.put(' ');
        line.asciiPair(record.instructionWord);
        line.asciiPair(record.operandWord);
        line.put("  ");
        line.traceText(record.text);
        // The operand is written again after a tab, at the line's end under the last Opr column.
        line.put("\t   $");
        line.hex4(record.operandWord);
    } else {
        line.put("      ");
        line.asciiPair(record.instructionWord);
        line.put("    ");
        line.traceText(record.text);
    }
}

}  // namespace

TraceRecord makeTraceRecord(const Machine& machine, const Settings& settings,
                            const TraceText& text) {
    const MachineState& cpu = machine.cpu;
    const auto& memory = machine.bus.memory;
    TraceRecord record;
    record.totalCycles = cpu.totalCycles;
    record.instructionAddress = cpu.instructionAddress;
    record.instructionWord = memory[cpu.instructionAddress];
    record.operandWord = memory[nextAddress(cpu.instructionAddress)];
    record.calculatedAddress = cpu.calculatedAddress;
    record.text = text;
    record.hasOperand = cpu.hasOperand;
    record.calculatesAddress = cpu.calculatesAddress;
    record.branchTaken = cpu.branchTaken;
    record.compareDone = cpu.compareDone;
    record.waitSeen = cpu.waitSeen;
    // The wait line is taken from the settings, not the CPU. It appears only in the view's line,
    // and only when waitSeen is set.
    record.waitLine = settings.waitLine;
    record.G = cpu.G;
    record.L = cpu.L;
    record.E = cpu.E;
    return record;
}

void appendLogTraceLine(std::string& out, const TraceRecord& record) {
    LineWriter line(out, record.text);
    writeTraceStart(line, record);
    // LOG.TXT puts the calculated address before the branch note, while the view's line puts it
    // after.
    if (record.calculatesAddress) {
        line.put("\tCALCULATED ADDRESS :: $");
        line.hex4(record.calculatedAddress);
    }
    if (record.branchTaken) line.put("\tBRANCH TAKEN");
    if (record.compareDone) {
        line.put("\t\t\tRESULT OF COMPARE :: GT ");
        line.flag(record.G);
        line.put(" LT ");
        line.flag(record.L);
        line.put(" EQ ");
        line.flag(record.E);
    }
    line.put('\n');
    line.finish();
}

void appendViewTraceLine(std::string& out, const TraceRecord& record) {
    LineWriter line(out, record.text);
    writeTraceStart(line, record);
    if (record.branchTaken) line.put(" BRANCH TAKEN");
    if (record.calculatesAddress) {
        line.put(" CALC. ADDR. :: $");
        line.hex4(record.calculatedAddress);
    }
    if (record.compareDone) {
        line.put(record.hasOperand ? "\t   RSLT. :: G" : "\t\t RSLT. :: G");
        line.flag(record.G);
        line.put(" L");
        line.flag(record.L);
        line.put(" E");
        line.flag(record.E);
    }
    line.put('\n');
    // The wait note is a second line, following the first line's "\n".
    if (record.waitSeen) {
        line.put(record.waitLine == WaitLine::High ? "\t\t WAITING" : "\t\t NOT WAITING");
        line.put('\n');
    }
    line.finish();
}

void appendInterruptLine(std::string& out, const InterruptEvent& event) {
    // An interrupt raised before the pass completed gets "NR" in front of the line.
    if (event.raisedBeforeCompletion) out += "NR";
    out += "\tINT\tI: ";
    out += interruptKindChar(event.kind);
    out += "\tC: ";
    char value[12];
    const auto written = std::to_chars(value, value + sizeof value, event.value);
    out.append(value, written.ptr);
    out += "\tJUMP TO: ";
    char target[13];
    // formatHexDec returns how many characters it wrote, so only those characters of `target` are
    // appended.
    out.append(target, static_cast<std::size_t>(formatHexDec(target, event.target)));
    switch (event.source) {
        case InterruptEvent::Source::TerminalInput: out += "\tFIFO DATA PULSE\n"; break;
        case InterruptEvent::Source::PendingService: out += "\tUNKNOWN OR DELATED\n"; break;
        case InterruptEvent::Source::TimerB: out += "\tTIMER B PULSE\n"; break;
    }
}

}  // namespace vireo
