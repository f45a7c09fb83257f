/*
 * Renders one disassembly listing line from the stored word at an address and the word after it,
 * decoded through decodeInstruction. The line shows the opcode, the operand, the ASCII pairs, the
 * mnemonic and the operand again. wordsConsumed tells the caller where the next instruction
 * starts.
 */
#include "disasm/disassembler.h"

#include "common/number_format.h"

namespace vireo {

void appendAsciiPair(std::string& out, Word word) {
    out += asciiGlyph(word >> 8);
    out += asciiGlyph(word & 0xFFu);
}

std::string asciiPair(Word word) {
    std::string pair;
    appendAsciiPair(pair, word);
    return pair;
}

ListingLine formatListingLine(const MemoryBus& bus, Word address) {
    const Word opcode = bus.memory[address];
    // Read even for one-word instructions; nextAddress wraps $FFFF to $0000, so the index stays in
    // range.
    const Word operand = bus.memory[nextAddress(address)];
    const DecodedInstruction decoded = decodeInstruction(opcode);
    ListingLine line;
    std::string& text = line.text;
    appendHexDec(text, address);
    text += " $";
    appendHex4(text, opcode);
    text += ' ';
    if (decoded.hasOperand) {
        text += '$';
        appendHex4(text, operand);
        text += ' ';
        appendAsciiPair(text, opcode);
        appendAsciiPair(text, operand);
    } else {
        // Six blanks stand in for "$hhhh " and two for the second ASCII pair, so one-word lines
        // keep the columns of two-word lines.
        text += "      ";
        appendAsciiPair(text, opcode);
        text += "  ";
    }
    text += '\t';
    // An absent address still shows its stored words; only the mnemonic changes.
    const std::string_view mnemonic = bus.present[address] ? decoded.mnemonic : "OPEN BUS";
    text += mnemonic;
    if (decoded.hasOperand) {
        text += "\t $";
        appendHex4(text, operand);
    }
    if (decoded.calculatesAddress) text += " *";
    text += '\n';
    // The note follows only present RESET and WAIT words, not open-bus ones.
    if (bus.present[address] && (opcode == Op::RESET || opcode == Op::WAIT)) {
        text += kNotFullyEmulatedNote;
    }
    line.wordsConsumed = decoded.hasOperand ? 2 : 1;
    return line;
}

}  // namespace vireo
