// Every mnemonic of the opcode table through the assembler, the ROM reader and the
// disassembler: what comes back is the mnemonic and the operand that went in.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "asm/assembler.h"
#include "common/number_format.h"
#include "core/opcode_table.h"
#include "disasm/disassembler.h"
#include "filetools/rom_loader.h"

namespace vireo {
namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// The operand each opcode gets: its own, so that a mix-up shows.
int operandFor(int opcode) { return 0x1000 + opcode * 3; }

TEST(RoundTrip, EveryMnemonicComesBackFromTheDisassembler) {
    std::string source = "        .org $0200\n";
    int count = 0;
    for (int opcode = 0; opcode < 256; ++opcode) {
        if (!isValidOpcode(static_cast<Word>(opcode))) continue;
        const DecodedInstruction& entry = kOpcodeTable[opcode];
        // Every other mnemonic in lower case: the assembler ignores case.
        const std::string mnemonic = opcode % 2 ? lowerCase(entry.mnemonic) : entry.mnemonic;
        source += "        " + mnemonic;
        if (entry.hasOperand) source += " $" + toHex4(operandFor(opcode));
        source += "\n";
        ++count;
    }
    ASSERT_EQ(count, kValidOpcodeCount);
    const AssembledProgram program = assemble(source);
    ASSERT_TRUE(program.errors.empty()) << program.errors[0].message;

    auto bus = std::make_unique<MemoryBus>();
    std::istringstream rom(formatRomText(program));
    const RomLoadResult loaded = loadRomStream(*bus, rom);
    ASSERT_TRUE(loaded.loaded());
    ASSERT_FALSE(loaded.corrupt.has_value());

    Word address = 0x0200;
    for (int opcode = 0; opcode < 256; ++opcode) {
        if (!isValidOpcode(static_cast<Word>(opcode))) continue;
        const DecodedInstruction& entry = kOpcodeTable[opcode];
        const ListingLine line = formatListingLine(*bus, address);
        // "$aaaa [ddddd] $oooo ...\tMNEMONIC[\t $operand][ *]\n"
        const std::string first = line.text.substr(0, line.text.find('\n'));
        const std::size_t tab = first.find('\t');
        ASSERT_NE(tab, std::string::npos) << first;
        std::string rest = first.substr(tab + 1);
        if (entry.calculatesAddress) {
            ASSERT_GE(rest.size(), 2u);
            EXPECT_EQ(rest.substr(rest.size() - 2), " *") << first;
            rest.resize(rest.size() - 2);
        }
        std::string expected = entry.mnemonic;
        if (entry.hasOperand) expected += "\t $" + toHex4(operandFor(opcode));
        EXPECT_EQ(rest, expected) << first;
        EXPECT_EQ(line.wordsConsumed, entry.hasOperand ? 2 : 1) << first;
        address = static_cast<Word>(address + line.wordsConsumed);
    }
    // Nothing beyond the program was defined.
    EXPECT_FALSE(bus->present[address]);
}

}  // namespace
}  // namespace vireo
