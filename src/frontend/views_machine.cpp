// The register view, the memory window and the one-line pages.
#include <cstdio>
#include <string>

#include "common/number_format.h"
#include "disasm/disassembler.h"
#include "frontend/views_draw.h"

namespace vireo {

namespace {

// "label$hhhh [ddddd]" pieces of the register view.
struct RegisterLines {
    // The caller's string, which every piece is appended to, so pieces and direct appends to the
    // same string (as the status digits below) come out in call order.
    std::string& text;
    // Appends the label, then the value as appendHexDec writes it. It returns the builder so that
    // a line's fields chain.
    RegisterLines& field(const char* label, Word value) {
        text += label;
        appendHexDec(text, value);
        return *this;
    }
    // With no argument it ends the line; any other text is appended as it is.
    RegisterLines& then(const char* more = "\n") {
        text += more;
        return *this;
    }
};

constexpr int kMemoryRows = 23;
constexpr int kWordsPerRow = 8;
// 23 rows of 8 words each.
constexpr unsigned kMemoryWindowWords = 184;

}  // namespace

void drawRegisterView(Console& console, const Machine& machine) {
    const MachineState& cpu = machine.cpu;
    const auto& memory = machine.bus.memory;
    // The register view starts from a cleared console, unlike the memory and message pages, which
    // write over their own cells.
    clearScreen(console);
    std::string text = "Current CPU Status Display\n\n";
    RegisterLines lines{text};
    lines.field("Program Counter\t\t", cpu.PC)
        .field("\tStart address\t", memory[kResetVector])
        .then();
    lines.field("Return Register\t\t", cpu.RTS)
        .field("\tSoftware INT Vc\t", memory[kSoftwareVector])
        .then();
    lines.field("Interrupt Return\t", cpu.IRS)
        .field("\tFirst INT Vc\t", memory[kInterrupt1Vector])
        .then();
    lines.field("Stack Pointer\t\t", cpu.SP)
        .field("\tSecond INT Vc\t", memory[kInterrupt2Vector])
        .then();
    // The two line feeds leave a blank row before the status register.
    lines.field("Stack configuration\t", memory[kStackConfiguration]).then("\n\n");
    lines.field("Status Register      ", cpu.statusValue).then();
    // The sixteen status digits, each under a letter of the line below.
    for (int bit = 15; bit >= 0; --bit) {
        // Bit 15 comes first, so the leftmost digit is the most significant: a status of $8001
        // gives "1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 ".
        text += (cpu.statusValue >> bit & 1u) != 0 ? '1' : '0';
        text += ' ';
    }
    text += "\n CPUID        Z D S G L E C r R\n\n";
    lines.field("Accumulator\t\t", cpu.A).field("\tInstruction 1\t", cpu.I1).then();
    lines.field("B Register\t\t", cpu.B).field("\tInstruction 2\t", cpu.I2).then();
    lines.field("Index X\t\t\t", cpu.X).field("\tInstruction V\t", cpu.IV).then();
    char counter[24];
    // The counter is shown in hex and in decimal of at least two digits: an MC of 10 gives "$a
    // [10]".
    std::snprintf(counter, sizeof counter, "$%x [%02u]\n", static_cast<unsigned>(cpu.MC),
                  static_cast<unsigned>(cpu.MC));
    // The counter is already formatted, so it is appended with then rather than field, which would
    // give it the register format.
    lines.field("Index Y\t\t\t", cpu.Y).then("\tMC counter\t").then(counter);
    lines.field("Timer A\t\t\t", cpu.TA).field("\tTimer Control\t", cpu.TCN).then();
    lines.field("Timer B\t\t\t", cpu.TB).then();
    text += "Total cycle count: " + std::to_string(cpu.totalCycles) + "\n";
    writeText(console, text);
}

void drawMemoryView(Console& console, const MemoryBus& bus, Word base) {
    // The colour is reset first, so the title is in the plain colour whatever the previous view
    // left set.
    restoreColor(console);
    moveCursor(console, 0, 0);
    std::string text = "Live RAM view from ";
    appendHexDec(text, base);
    // The end is counted past $FFFF (five hexadecimal digits) while the rows wrap to $0000.
    const unsigned end = base + kMemoryWindowWords - 1;
    char endText[24];
    // %04x only pads to four digits: a base of $FF80 gives an end of 65591, printed as " to $10037
    // [65591]".
    std::snprintf(endText, sizeof endText, " to $%04x [%05u]", end, end);
    text += endText;
    // A four-digit end is followed by a blank, so that the title always covers the same
    // cells and never keeps the last character of a longer one.
    if (end <= 0xFFFF) text += ' ';
    text += '\n';
    for (int row = 0; row < kMemoryRows; ++row) {
        // This cast to Word is what makes the rows wrap back to $0000.
        const auto first = static_cast<Word>(base + row * kWordsPerRow);
        Word words[kWordsPerRow];
        for (int i = 0; i < kWordsPerRow; ++i)
            words[i] = readWord(bus, static_cast<Word>(first + i));
        appendHexDec(text, first);
        text += " :: ";
        for (int i = 0; i < kWordsPerRow; ++i) {
            appendHex4(text, words[i]);
            // The wider gap after the fourth word splits the row into two groups of four, and the
            // character column below does the same.
            text += i == 3 ? "  " : " ";
        }
        text += ":: ";
        for (int i = 0; i < kWordsPerRow; ++i) {
            appendAsciiPair(text, words[i]);
            if (i == 3) text += ' ';
        }
        text += '\n';
    }
    writeText(console, text);
    // The cursor and the colour end where the views leave them.
    moveCursor(console, 0, kViewCursorRow);
    restoreColor(console);
}

// Nothing is cleared here: the message overwrites only its own cells from the top left.
void drawMessagePage(Console& console, std::string_view message) {
    moveCursor(console, 0, 0);
    setColor(console, Color::LightRed);
    writeText(console, message);
    moveCursor(console, 0, kViewCursorRow);
    restoreColor(console);
}

}  // namespace vireo
