#include "frontend/trace_line.h"

#include <charconv>

#include "common/number_format.h"
#include "disasm/disassembler.h"

namespace vireo {

namespace {

void appendHex4(std::string& out, Word value) {
    char digits[4];
    out.append(digits, static_cast<std::size_t>(formatHex4(digits, value)));
}

void appendHexDec(std::string& out, Word value) {
    char text[13];
    out.append(text, static_cast<std::size_t>(formatHexDec(text, value)));
}

void appendFlag(std::string& out, std::uint8_t flag) { out += static_cast<char>('0' + flag); }

// The part both lines share: cycle count, address, instruction word, operand column,
// character pairs and the instruction text (from column 42), and with an operand the
// operand again.
void appendTraceStart(std::string& out, const TraceRecord& record) {
    char cycles[8];
    out += '$';
    out.append(cycles, static_cast<std::size_t>(formatHex8(cycles, record.totalCycles)));
    out += ' ';
    appendHexDec(out, record.instructionAddress);
    out += " $";
    appendHex4(out, record.instructionWord);
    out += ' ';
    if (record.hasOperand) {
        out += '$';
        appendHex4(out, record.operandWord);
        out += ' ';
        appendAsciiPair(out, record.instructionWord);
        appendAsciiPair(out, record.operandWord);
        out += "  ";
        appendTraceText(out, record.text);
        out += "\t   $";
        appendHex4(out, record.operandWord);
    } else {
        out += "      ";
        appendAsciiPair(out, record.instructionWord);
        out += "    ";
        appendTraceText(out, record.text);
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
    record.waitLine = settings.waitLine;
    record.G = cpu.G;
    record.L = cpu.L;
    record.E = cpu.E;
    return record;
}

void appendLogTraceLine(std::string& out, const TraceRecord& record) {
    appendTraceStart(out, record);
    if (record.calculatesAddress) {
        out += "\tCALCULATED ADDRESS :: $";
        appendHex4(out, record.calculatedAddress);
    }
    if (record.branchTaken) out += "\tBRANCH TAKEN";
    if (record.compareDone) {
        out += "\t\t\tRESULT OF COMPARE :: GT ";
        appendFlag(out, record.G);
        out += " LT ";
        appendFlag(out, record.L);
        out += " EQ ";
        appendFlag(out, record.E);
    }
    out += '\n';
}

void appendViewTraceLine(std::string& out, const TraceRecord& record) {
    appendTraceStart(out, record);
    if (record.branchTaken) out += " BRANCH TAKEN";
    if (record.calculatesAddress) {
        out += " CALC. ADDR. :: $";
        appendHex4(out, record.calculatedAddress);
    }
    if (record.compareDone) {
        out += record.hasOperand ? "\t   RSLT. :: G" : "\t\t RSLT. :: G";
        appendFlag(out, record.G);
        out += " L";
        appendFlag(out, record.L);
        out += " E";
        appendFlag(out, record.E);
    }
    out += '\n';
    if (record.waitSeen) {
        out += record.waitLine == WaitLine::High ? "\t\t WAITING" : "\t\t NOT WAITING";
        out += '\n';
    }
}

void appendInterruptLine(std::string& out, const InterruptEvent& event) {
    if (event.raisedBeforeCompletion) out += "NR";
    out += "\tINT\tI: ";
    out += event.kind;
    out += "\tC: ";
    char value[12];
    const auto written = std::to_chars(value, value + sizeof value, event.value);
    out.append(value, written.ptr);
    out += "\tJUMP TO: ";
    appendHexDec(out, event.target);
    switch (event.source) {
        case InterruptEvent::Source::TerminalInput: out += "\tFIFO DATA PULSE\n"; break;
        case InterruptEvent::Source::PendingService: out += "\tUNKNOWN OR DELATED\n"; break;
        case InterruptEvent::Source::TimerB: out += "\tTIMER B PULSE\n"; break;
    }
}

}  // namespace vireo
