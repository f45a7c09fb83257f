// The CPU status dump: registers, vectors, flags, timers and the words at PC.
#include <cstdio>

#include "common/number_format.h"
#include "disasm/register_panel.h"
#include "filetools/dump_tools.h"
#include "filetools/output_file.h"
#include "filetools/tool_prompts.h"

namespace vireo {

namespace {

// Appends the label and the value as "$hhhh [ddddd]".
void field(std::string& text, std::string_view label, Word value) {
    // The label is written as given, so callers put any line break or tab at its start.
    text += label;
    appendHexDec(text, value);
}

void flag(std::string& text, std::string_view label, bool on) {
    text += label;
    text += on ? '1' : '0';
}

}  // namespace

// Builds the whole dump text in memory, settling first so that the S value and its bit string
// agree. The vectors and the words at PC come straight from the memory array, so an absent word
// shows its stored value, not $FFFF.
std::string cpuDumpText(Machine& machine) {
    MachineState& cpu = machine.cpu;
    settleMachineState(machine);
    const auto& memory = machine.bus.memory;
    std::string text = "CPU Status dump\n";
    field(text, "Start address ", memory[kResetVector]);
    field(text, "\nSoftware Interrupt Vector ", memory[kSoftwareVector]);
    field(text, "\nFirst Interrupt Vector ", memory[kInterrupt1Vector]);
    field(text, "\nSecond Interrupt Vector ", memory[kInterrupt2Vector]);
    field(text, "\nPC ", cpu.PC);
    field(text, "\tSP ", cpu.SP);
    field(text, "\tSI ", cpu.SI);
    field(text, "\nRT ", cpu.RTS);
    field(text, "\tIR ", cpu.IRS);
    field(text, "\n A ", cpu.A);
    field(text, "\t B ", cpu.B);
    field(text, "\n X ", cpu.X);
    field(text, "\t Y ", cpu.Y);
    field(text, "\n S ", cpu.statusValue);
    // buildStatusString reads the flags, which settleMachineState just folded into statusValue, so
    // both forms show the same bits.
    text += " [" + buildStatusString(cpu) + "]";
    flag(text, "\nRETURN flag ", cpu.r != 0);
    flag(text, "\tINT flag ", cpu.R != 0);
    flag(text, "\tHLT ", cpu.halted);
    // The numeric stop code, as in the log: OpenBus prints 5.
    text += "\tIOP " + std::to_string(stopCode(cpu.stopReason));
    flag(text, "\nEQU flag ", cpu.E != 0);
    flag(text, "\tGT flag ", cpu.G != 0);
    flag(text, "\tLT flag ", cpu.L != 0);
    flag(text, "\tCAR flag ", cpu.C != 0);
    flag(text, "\tZER flag ", cpu.Z != 0);
    char line[64];
    // MC in hex and then in decimal padded to two digits: 12 gives "$c [12]".
    std::snprintf(line, sizeof line, "\nMicrocode counter position $%x [%02u]",
                  static_cast<unsigned>(cpu.MC), static_cast<unsigned>(cpu.MC));
    text += line;
    field(text, "\nTimer A value ", cpu.TA);
    field(text, "\nTimer B value ", cpu.TB);
    field(text, "\nTimer Control Register ", cpu.TCN);
    // Eight hex and nine decimal digits are minimum widths; a count above 999999999 prints ten
    // decimal digits, which still fits in the 64-byte buffer.
    std::snprintf(line, sizeof line, "\nTotal clock cycles %08x [%09u]",
                  static_cast<unsigned>(cpu.totalCycles), static_cast<unsigned>(cpu.totalCycles));
    text += line;
    // A Word index, so it stays inside the 65536-word array for any PC.
    field(text, "\nData at [PC] ", memory[cpu.PC]);
    text += "\nData at next 4 addresses";
    for (int i = 1; i <= 4; ++i) {
        // Past $FFFF the words come from $0000 on.
        field(text, "\nPC+" + std::to_string(i) + " is ", memory[static_cast<Word>(cpu.PC + i)]);
    }
    text += "\nEOF\n";
    return text;
}

// The panel is shown first, then a file name is asked for on the bar.
void runCpuDump(Console& console, Machine& machine) {
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
    printCompactRegisterPanel(console, machine);
    writeText(console, "\n\n\n");
    promptFileName(console);
    const std::string name = readLineOnBar(console);
    // An empty name cancels before the screen is redrawn or any file is touched.
    if (name.empty()) return;
    restoreColor(console);
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);

    OutputFile file;
    // The ".cpu" extension is always appended; when creation fails, nothing is written and the
    // function returns.
    if (!createOrReport(console, file, name + ".cpu", FileMode::Text)) return;
    // The text is built only after the file is open, so it reflects the machine at the moment of
    // writing.
    writeToFile(file, cpuDumpText(machine));
    finishAndReport(console, file, "Done writing.\n");
}

}  // namespace vireo
