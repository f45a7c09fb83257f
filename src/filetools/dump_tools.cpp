// The dump menu, the memory range dump and the stack dump.
#include "filetools/dump_tools.h"

#include <cstdio>

#include "common/number_format.h"
#include "disasm/disassembler.h"
#include "filetools/output_file.h"
#include "filetools/tool_prompts.h"

namespace vireo {

namespace {

// Each data line holds this many words. memoryDumpEnd and the address step in runMemoryDump both
// use it, but kMemoryColumnHeader is fixed text for sixteen columns and must change with it.
constexpr int kWordsPerDumpLine = 16;
// The stack size the stack tool shows; its dump covers one word more.
constexpr int kShownStackSize = kStackWords - 1;

// Rows the cursor moves to after each entry on the input bar.
constexpr int kRowAfterStart = 6;
constexpr int kRowAfterCount = 8;
constexpr int kRowAfterMemoryName = 11;
constexpr int kRowAfterStackName = 10;

// The offsets +0 to +F label the sixteen word columns that memoryDumpLine writes after the tab.
constexpr std::string_view kMemoryColumnHeader =
    "$ADDR\t +0   +1   +2   +3   +4   +5   +6   +7   +8   +9   +A   +B   +C   +D   +E   +F\n";

// The hot letters are the keys that runDumpTools tests, in lower case.
void drawDumpMenu(Console& console) {
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
    writeText(console, "Dump tools menu\n\n");
    printHotLetter(console, 'M', false);
    writeText(console, "emory range\n");
    printHotLetter(console, 'S', false);
    writeText(console, "tack data\n");
    printHotLetter(console, 'C', false);
    writeText(console, "PU status\n\n");
    printHotLetter(console, 'R', false);
    writeText(console, "eturn to main menu\n");
}

std::string hexDecText(Word value) {
    std::string text;
    appendHexDec(text, value);
    return text;
}

}  // namespace

// For example, start $0100 with 4 lines gives $0130. Start $FF00 with 32 lines gives $100F0 in 32
// bits, which is held to $FFFF.
Word memoryDumpEnd(Word start, Word lines) {
    const std::uint32_t end =
        start + static_cast<std::uint32_t>(kWordsPerDumpLine) * (std::uint32_t{lines} - 1u);
    return end > 0xFFFFu ? Word{0xFFFF} : static_cast<Word>(end);
}

// The address is 32-bit because the dump walk steps past $FFFF, and each word index is cast back
// to 16 bits. In the character part a blank follows the fourth and the eighth word.
std::string memoryDumpLine(const MemoryBus& bus, std::uint32_t address) {
    std::string line = "$";
    appendHex4(line, static_cast<Word>(address));
    line += '\t';
    for (int i = 0; i < kWordsPerDumpLine; ++i) {
        if (i != 0) line += ' ';
        appendHex4(line, bus.memory[static_cast<Word>(address + i)]);
    }
    line += " :: ";
    for (int i = 0; i < kWordsPerDumpLine; ++i) {
        appendAsciiPair(line, bus.memory[static_cast<Word>(address + i)]);
        if (i == 3 || i == 7) line += ' ';
    }
    line += '\n';
    return line;
}

// A cancelled entry returns before a file is made, so a cancel leaves nothing on disk.
void runMemoryDump(Console& console, const MemoryBus& bus) {
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
    writeText(console, "Memory range dump tool\n");
    writeText(console, "Start address? Use $ to denote hex.\n");
    const std::optional<int> start = readNumberEntry(console, kRowAfterStart);
    if (!start) return;
    writeText(console, "Number of bytes x16?\n");
    const std::optional<int> lines = readNumberEntry(console, kRowAfterCount, true);
    if (!lines) return;
    promptFileName(console);
    const std::optional<std::string> name = readEntry(console, kRowAfterMemoryName);
    if (!name) return;

    // Typed values keep only their low 16 bits, so the count also goes through low16 before
    // memoryDumpEnd.
    const Word first = low16(*start);
    const Word end = memoryDumpEnd(first, low16(*lines));
    OutputFile file;
    if (!createOrReport(console, file, *name + ".mem", FileMode::Text)) return;
    writeToFile(file, "System memory dump " + hexDecText(first) + " to " + hexDecText(end) + "\n");
    writeToFile(file, kMemoryColumnHeader);
    writeText(console, "Done writing header, dumping memory data...\n");
    // 32 bits: the walk passes $FFFF and ends.
    for (std::uint32_t address = first; address <= end && file.error == 0;
         address += kWordsPerDumpLine)
        writeToFile(file, memoryDumpLine(bus, address));
    // EOF is written even after a failed write. writeToFile then does nothing, and finishAndReport
    // removes the file and names the reason.
    writeToFile(file, "EOF\n");
    finishAndReport(console, file, "Done.\n");
}

// The stack's base is the word stored at kStackBase. The dump runs from there to base plus
// kShownStackSize inclusive, with one line per word.
void runStackDump(Console& console, const Machine& machine) {
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
    writeText(console, "CPU Stack dump tool\n\n");
    const Word base = machine.bus.memory[kStackBase];
    // The addition is done in 16 bits, so the end can wrap below the base.
    const auto end = static_cast<Word>(base + kShownStackSize);
    char range[64];
    std::snprintf(range, sizeof range, "The stack is %d bytes from $%s to $%x\n\n", kShownStackSize,
                  toHex4(base).c_str(), static_cast<unsigned>(end));
    writeText(console, range);
    promptFileName(console);
    const std::optional<std::string> name = readEntry(console, kRowAfterStackName);
    if (!name) return;

    OutputFile file;
    if (!createOrReport(console, file, *name + ".stk", FileMode::Text)) return;
    writeToFile(file, "CPU Stack dump\n");
    writeToFile(file, "Stack begins at " + hexDecText(base) + "\n");
    writeToFile(file, "Stack ends at   " + hexDecText(end) + "\n");
    writeToFile(file, "Stack pointer is at " + hexDecText(machine.cpu.SP) + "\n");
    writeText(console, "Done writing header, dumping stack data...\n");
    // A base above $FE00 makes the end wrap below it: then there is no data line.
    for (std::uint32_t address = base; address <= end && file.error == 0; ++address) {
        const auto word = static_cast<Word>(address);
        // Each line is the address and the word at it, both through appendHexDec, separated by a
        // tab.
        writeToFile(file, hexDecText(word) + "\t" + hexDecText(machine.bus.memory[word]) + "\n");
    }
    writeToFile(file, "EOF\n");
    finishAndReport(console, file, "\nDone.\n");
}

// The menu is redrawn after each tool returns. Keys other than r, m, s and c only redraw it, and
// closed input leaves the same way r does.
void runDumpTools(Console& console, Machine& machine) {
    for (;;) {
        drawDumpMenu(console);
        const KeyEvent key = waitForKey(console);
        if (key.asciiChar == 'r' || key.inputClosed) return;
        if (key.asciiChar == 'm') runMemoryDump(console, machine.bus);
        else if (key.asciiChar == 's') runStackDump(console, machine);
        else if (key.asciiChar == 'c') runCpuDump(console, machine);
    }
}

}  // namespace vireo
