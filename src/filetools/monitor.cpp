/*
 * Runs a line-oriented memory editor over the bus. Each pass of runMonitor shows the help when
 * asked, runs the address command queued by the previous entry, reports any pending error, prints
 * the current address and its word, then reads one line and classifies it. MonitorSession carries
 * the state between passes: the current address, the queued command and its address, the pending
 * error, and the help and leave flags. Because classify only queues J, L and D, their output
 * appears at the start of the next pass, along with any count question they ask.
 */
#include "filetools/monitor.h"

#include <string>
#include <string_view>

#include "common/number_format.h"
#include "disasm/disasm.h"

namespace vireo {

namespace {

// The most list rows and disassembly lines one command may ask for.
constexpr int kMostListRows = 20;
constexpr int kMostInstructions = 40;
// listRow shows this many words, and listMemory steps row addresses by 8 to match.
constexpr int kWordsPerListRow = 8;

// An error stays set until reportError prints it and clears it.
enum class MonitorError { None, Syntax, Value, TooMany };
// classify queues a command, and runCommand runs it once on the next pass.
enum class Command { None, List, Jump, Disassemble };

// current is a 16-bit Word, so + at $FFFF moves to $0000 and - at $0000 moves to $FFFF.
struct MonitorSession {
    Console& console;
    MemoryBus& bus;
    Settings& settings;
    Word current = 0;
    bool showHelp = true;
    Command command = Command::None;
    Word commandAddress = 0;
    MonitorError error = MonitorError::None;
    bool leave = false;
};

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

void printHelp(MonitorSession& m) {
    Console& console = m.console;
    std::string text = "Start address ";
    appendHexDec(text, m.settings.editorStartAddress);
    text +=
        "\nUse +/- to change addresses manually\n"
        "Type C to clear the screen\n"
        "Type N to toggle auto-newline [";
    writeText(console, text);
    printStateLabel(console, m.settings.nextline, false);
    writeText(console,
              "Type L and an address to List\n"
              "Type J and an address to Jump\n"
              "Type D and an address to Disassemble\n"
              "Type H to show this screen\n"
              "Type X to exit\n"
              "Use $ to denote hex.");
    writeLine(console);
}

// Asks for a count of rows or instructions: one or two decimal digits (more characters are
// ignored), at most `most`.
struct CountEntry {
    MonitorError error = MonitorError::None;
    int count = 0;
};
// For example, 7 gives 7 and 12abc gives 12, while 1x is a value error, an empty line a syntax
// error, and 25 with a most of 20 too many. On any error the count is 0, so the caller's loop
// writes nothing.
CountEntry readCount(Console& console, std::string_view question, int most) {
    writeText(console, question);
    const std::string entry = readLine(console);
    writeText(console, "\n");
    if (entry.empty()) return {MonitorError::Syntax, 0};
    if (!isDecimalDigit(entry[0])) return {MonitorError::Value, 0};
    int count = entry[0] - '0';
    if (entry.size() >= 2) {
        if (!isDecimalDigit(entry[1])) return {MonitorError::Value, 0};
        count = count * 10 + (entry[1] - '0');
    }
    if (count > most) return {MonitorError::TooMany, 0};
    return {MonitorError::None, count};
}

// "$aaaa [ddddd] :: " then eight words, ":: " and their characters, a blank after the
// fourth word's pair. Addresses past $FFFF continue at $0000.
std::string listRow(const MemoryBus& bus, Word rowAddress) {
    std::string row;
    appendHexDec(row, rowAddress);
    row += " :: ";
    for (int i = 0; i < kWordsPerListRow; ++i) {
        appendHex4(row, bus.memory[static_cast<Word>(rowAddress + i)]);
        row += ' ';
    }
    row += ":: ";
    for (int i = 0; i < kWordsPerListRow; ++i) {
        appendAsciiPair(row, bus.memory[static_cast<Word>(rowAddress + i)]);
        if (i == 3) row += ' ';
    }
    row += '\n';
    return row;
}

void listMemory(MonitorSession& m) {
    const CountEntry rows = readCount(m.console, "Number of bytes x8?\n-", kMostListRows);
    m.error = rows.error;
    for (int k = 0; k < rows.count; ++k)
        writeText(m.console, listRow(m.bus, static_cast<Word>(m.commandAddress + k * 8)));
    writeLine(m.console);
}

// "$aaaa :: $wwww", then the operand and the mnemonic; returns the words the instruction
// takes.
int disassemblyLine(const MemoryBus& bus, Word address, std::string& line) {
    // Returns 2 when the opcode has an operand, which is read at nextAddress(address), and 1
    // otherwise; callers step by this value.
    const Word opcode = bus.memory[address];
    const DecodedInstruction decoded = decodeInstruction(opcode);
    line += '$';
    appendHex4(line, address);
    line += " :: $";
    appendHex4(line, opcode);
    if (decoded.hasOperand) {
        const Word operand = bus.memory[nextAddress(address)];
        line += " $";
        appendHex4(line, operand);
        line += '\t';
        line += decoded.mnemonic;
        line += "\t$";
        appendHex4(line, operand);
    } else {
        line += "\t\t";
        line += decoded.mnemonic;
    }
    // A star marks instructions that the decoder flags with calculatesAddress.
    if (decoded.calculatesAddress) line += " *";
    line += '\n';
    return decoded.hasOperand ? 2 : 1;
}

void disassemble(MonitorSession& m) {
    const CountEntry lines = readCount(m.console, "Number of instructions?\n-", kMostInstructions);
    m.error = lines.error;
    Word address = m.commandAddress;
    for (int k = 0; k < lines.count; ++k) {
        std::string line;
        // The next address wraps at 16 bits, so a walk can run from $FFFF on to $0000.
        address = static_cast<Word>(address + disassemblyLine(m.bus, address, line));
        writeText(m.console, line);
    }
}

void reportError(MonitorSession& m) {
    switch (m.error) {
        case MonitorError::None: return;
        case MonitorError::Syntax: writeText(m.console, "Syntax error: Too few characters"); break;
        case MonitorError::Value: writeText(m.console, "Value error"); break;
        case MonitorError::TooMany: writeText(m.console, "Too many bytes"); break;
    }
    writeLine(m.console);
    // Clearing the error here makes each error print only once.
    m.error = MonitorError::None;
}

void printPrompt(MonitorSession& m) {
    std::string text;
    appendHexDec(text, m.current);
    text += " :: ";
    // The prompt reads the word through readWord, while lists and disassembly read the memory
    // array directly.
    appendHexDec(text, readWord(m.bus, m.current));
    writeText(m.console, text);
    writeLine(m.console);
    writeText(m.console, "-");
}

// J, L and D take an address: at least four characters after the letter, or a blank and
// at least four after it. "L0100" lists from decimal 100, "L $100" and "L$0100" from $0100;
// "J100", "J 100" and "J$100" are too short. An address that is no number is a value error.
void acceptAddressCommand(MonitorSession& m, std::string_view entry, Command command) {
    // A one-character entry gets 'x' here, so it counts as neither a blank nor a $ and fails the
    // length test. For example, J 12 has four characters and is a syntax error.
    const char second = entry.size() >= 2 ? entry[1] : 'x';
    const bool longEnough =
        entry.size() >= 6 || (entry.size() == 5 && second != ' ' && second != '$');
    if (!longEnough) {
        m.error = MonitorError::Syntax;
        return;
    }
    // Only a blank in the second place is skipped; otherwise everything after the letter goes to
    // parseNumber.
    const ParsedNumber address = parseNumber(entry.substr(second == ' ' ? 2 : 1));
    if (address.error != ParseError::None) {
        m.error = MonitorError::Value;
        return;
    }
    m.command = command;
    // Only the low 16 bits of the parsed value are kept.
    m.commandAddress = low16(address.value);
}

void storeValue(MonitorSession& m, std::string_view entry) {
    const ParsedNumber value = parseNumber(entry);
    if (value.error != ParseError::None) {
        m.error = MonitorError::Value;
        return;
    }
    // After a store, the current address moves on only while auto-newline is on, and it wraps at
    // 16 bits.
    writeWord(m.bus, m.current, low16(value.value));
    if (m.settings.nextline) ++m.current;
}

void toggleNextline(MonitorSession& m) {
    m.settings.nextline = !m.settings.nextline;
    writeText(m.console,
              m.settings.nextline ? "Auto-newline enabled\n" : "Auto-newline disabled\n");
}

// Whole-entry commands are exact and case-sensitive; J, L and D are matched on the first
// character in either case.
void classify(MonitorSession& m, std::string_view entry) {
    // An empty line changes nothing, and the prompt is shown again.
    if (entry.empty()) return;
    const char first = entry[0];
    // Exact matches are lower case only, so X, H, C and N are value errors, while J, L and D match
    // in either case. A + or - moves by one whatever follows it.
    if (entry == "x") m.leave = true;
    else if (entry == "h") m.showHelp = true;
    else if (first == 'j' || first == 'J') acceptAddressCommand(m, entry, Command::Jump);
    else if (first == 'l' || first == 'L') acceptAddressCommand(m, entry, Command::List);
    else if (first == 'd' || first == 'D') acceptAddressCommand(m, entry, Command::Disassemble);
    else if (entry == "c") {
        clearScreen(m.console);
        m.showHelp = true;
    } else if (entry == "n") toggleNextline(m);
    else if (first == '+') ++m.current;
    else if (first == '-') --m.current;
    else if (isDecimalDigit(first) || first == '$') storeValue(m, entry);
    else m.error = MonitorError::Value;
}

void runCommand(MonitorSession& m) {
    const Command command = m.command;
    // The command is cleared before it runs, so it runs only once.
    m.command = Command::None;
    switch (command) {
        case Command::None: break;
        case Command::List: listMemory(m); break;
        // A jump only moves the current address, and the prompt printed next shows it.
        case Command::Jump: m.current = m.commandAddress; break;
        case Command::Disassemble: disassemble(m); break;
    }
}

}  // namespace

void runMonitor(Console& console, MemoryBus& bus, Settings& settings) {
    clearScreen(console);
    printBanner(console, Banner::Title);
    MonitorSession m{console, bus, settings};
    m.current = settings.editorStartAddress;
    while (!m.leave) {
        if (m.showHelp) {
            printHelp(m);
            m.showHelp = false;
        }
        runCommand(m);
        reportError(m);
        printPrompt(m);
        const std::string entry = readLine(console);
        // Closed input leaves before the entry is classified.
        if (console.inputClosed) return;
        classify(m, entry);
        writeLine(console);
    }
}

}  // namespace vireo
