// The disassembler: instruction words as text. The decode itself is the opcode table's
// (decodeInstruction); this is what the displays make of it: the two-character form of a
// word, one line of the disassembly listing, and the listing's column header.
#pragma once

#include <string>
#include <string_view>

#include "core/machine.h"
#include "core/opcode_table.h"

namespace vireo {

// The character of one byte in an ASCII pair: a byte below 32 shows as ".", every other
// byte as itself.
inline char asciiGlyph(unsigned byte) { return static_cast<char>(byte < 32 ? '.' : byte); }
// The word's two bytes as characters, high byte first ($4142 gives "AB", $0A41 ".A").
std::string asciiPair(Word word);
void appendAsciiPair(std::string& out, Word word);

// The word after `address`: the operand position of an instruction there. After $FFFF it
// is $0000.
inline Word nextAddress(Word address) { return static_cast<Word>(address + 1); }

// The two header lines written once above a listing.
inline constexpr std::string_view kListingHeader =
    "   Address   | Ins | Opr |ASCII| Instr. | Opr \n"
    "-------------+-----+-----+-----+--------+-----\n";

// The line printed after RESET and WAIT in a listing.
inline constexpr std::string_view kNotFullyEmulatedNote =
    "\t\t\tTHIS INSTRUCTION IS NOT FULLY EMULATED!\n";

struct ListingLine {
    std::string text;       // the line with its "\n", and the note line where one follows
    int wordsConsumed = 1;  // 2 for an instruction with an operand word
};

// The listing line of the instruction at `address`, from the stored words (not through the
// bus): an address where nothing is present shows "OPEN BUS" in place of the mnemonic.
ListingLine formatListingLine(const MemoryBus& bus, Word address);

}  // namespace vireo
