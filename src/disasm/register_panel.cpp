/*
 * Draws the compact register panel. PanelLine appends "label$hhhh" fields in chains onto one
 * string. compactRegisterRows first settles the machine so that statusValue is current. It then
 * writes the seven rows, showing the flags as eight block glyphs and the cycle count as seven or
 * more hex digits. printCompactRegisterPanel adds a title and blank lines and writes the result to
 * the console in one call.
 */
#include "disasm/register_panel.h"

#include <cstdio>
#include <cstring>

#include "common/number_format.h"

namespace vireo {

namespace {

constexpr char kBlank = ' ';
// Byte values of code page 437's half and full blocks.
constexpr char kRightHalfBlock = '\xDE';
constexpr char kLeftHalfBlock = '\xDD';
constexpr char kFullBlock = '\xDB';

// "label$hhhh" for each pair, then the line's end.
struct PanelLine {
    std::string& text;
    PanelLine& field(const char* label, Word value) {
        text += label;
        text += '$';
        appendHex4(text, value);
        return *this;
    }
};

}  // namespace

std::string statusFlagGlyphs(Word statusValue) {
    constexpr char kPairGlyphs[4] = {kBlank, kRightHalfBlock, kLeftHalfBlock, kFullBlock};
    std::string glyphs;
    // Shifts 14, 12 down to 0 take bit pairs from the top, so $F000 gives two full blocks followed
    // by six blanks.
    for (int shift = 14; shift >= 0; shift -= 2) glyphs += kPairGlyphs[statusValue >> shift & 3];
    return glyphs;
}

std::string compactRegisterRows(Machine& machine) {
    MachineState& cpu = machine.cpu;
    // Must come before statusValue is read on the flags row.
    settleMachineState(machine);
    const auto& memory = machine.bus.memory;
    char cycles[16];
    // Pads to at least seven hex digits: a count of 26 gives "000001a".
    std::snprintf(cycles, sizeof cycles, "%07x", static_cast<unsigned>(cpu.totalCycles));
    std::string text;
    PanelLine line{text};
    line.field(" A\t", cpu.A).field("\t PC\t", cpu.PC).field("\tINTS\t", memory[kSoftwareVector]);
    line.field("\n B\t", cpu.B)
        .field("\t SP\t", cpu.SP)
        .field("\tINT1\t", memory[kInterrupt1Vector]);
    line.field("\n X\t", cpu.X)
        .field("\tRTS\t", cpu.RTS)
        .field("\tINT2\t", memory[kInterrupt2Vector]);
    line.field("\n Y\t", cpu.Y)
        .field("\tIRS\t", cpu.IRS)
        .field("\t  SC\t", memory[kStackConfiguration]);
    text += "\n S\t%";
    text += statusFlagGlyphs(cpu.statusValue);
    text += "\t TOTAL CYCLES  ";
    text += cycles;
    // A count past $fffffff takes eight digits; a shorter one is followed by a blank, so that
    // the panel drawn over itself never keeps the eighth digit of an earlier count.
    if (std::strlen(cycles) < 8) text += ' ';
    // Both rows below the flags row reuse the same PanelLine, so they continue the one string.
    line.field("\nTA\t", cpu.TA).field("\tTCN\t", cpu.TCN).field("\t  I1\t", cpu.I1);
    line.field("\nTB\t", cpu.TB).field("\t IV\t", cpu.IV).field("\t  I2\t", cpu.I2);
    text += '\n';
    return text;
}

void printCompactRegisterPanel(Console& console, Machine& machine) {
    std::string text = "Current CPU Status Display\n\n";
    text += compactRegisterRows(machine);
    text += '\n';
    writeText(console, text);
}

}  // namespace vireo
