// The opcode table as the disassembler and the engine read it.
#include "core/opcode_table.h"

#include <gtest/gtest.h>

#include <string>

namespace vireo {
namespace {

// One expected row: each field is compared with the field of the same name in the
// DecodedInstruction for that opcode.
struct DecodeCase {
    Word opcode;
    const char* mnemonic;
    bool hasOperand;
    bool calculatesAddress;
    int baseCycles;
};

// The opcodes as numbers: which number is which instruction is what this table pins down
// (the other tests name their opcodes).
TEST(OpcodeTable, DecodesTheEdgeCases) {
    // Low bytes $C4 and $FD are gaps in the table and decode as [LO], while every word here with a
    // nonzero high byte decodes as [HI], even $0101 whose low byte is LDA. Invalid rows have no
    // operand, no address calculation and one cycle.
    const DecodeCase cases[] = {
        {0x00C4, "Invalid opcode [LO]", false, false, 1},
        {0x00FD, "Invalid opcode [LO]", false, false, 1},
        {0x0100, "Invalid opcode [HI]", false, false, 1},
        {0x0101, "Invalid opcode [HI]", false, false, 1},  // low byte LDA, high byte not 0
        {0xFFFF, "Invalid opcode [HI]", false, false, 1},
        {0x0000, "NOP", false, false, 1},
        {0x0001, "LDA", true, false, 3},
        {0x0056, "BEQ", true, false, 1},
        {0x0058, "BEI", true, true, 1},
        {0x0043, "JIA", false, true, 3},
        {0x00B8, "RSPOP", false, false, 3},
        {0x00B7, "JSPH", true, false, 4},
        {0x0084, "LDAIAX", true, true, 4},
        {0x00C3, "SNDN", true, false, 3},
        {0x00FE, "BRK", false, false, 2},
        {0x00FF, "HLT", false, false, 1},
    };
    for (const DecodeCase& c : cases) {
        const DecodedInstruction d = decodeInstruction(c.opcode);
        EXPECT_STREQ(d.mnemonic, c.mnemonic) << c.opcode;
        EXPECT_EQ(d.hasOperand, c.hasOperand) << c.opcode;
        EXPECT_EQ(d.calculatesAddress, c.calculatesAddress) << c.opcode;
        EXPECT_EQ(d.baseCycles, c.baseCycles) << c.opcode;
    }
}

// Decodes all 65536 words. A mnemonic starting with "Invalid opcode" (rfind at position 0 is a
// prefix test) marks a word invalid, and isValidOpcode must agree word by word. Valid words need
// mnemonics of at most six characters and 1 to 5 base cycles, and there must be 198 of them.
TEST(OpcodeTable, HasExactly198ValidOpcodes) {
    int valid = 0;
    for (int opcode = 0; opcode <= 0xFFFF; ++opcode) {
        const DecodedInstruction d = decodeInstruction(static_cast<Word>(opcode));
        const std::string mnemonic = d.mnemonic;
        const bool invalid = mnemonic.rfind("Invalid opcode", 0) == 0;
        EXPECT_EQ(!invalid, isValidOpcode(static_cast<Word>(opcode))) << opcode;
        if (invalid) {
            EXPECT_FALSE(d.hasOperand);
            EXPECT_EQ(d.baseCycles, 1);
            continue;
        }
        ++valid;
        EXPECT_LE(mnemonic.size(), 6u) << opcode;
        EXPECT_GE(d.baseCycles, 1);
        EXPECT_LE(d.baseCycles, 5);
    }
    EXPECT_EQ(valid, 198);
}

TEST(OpcodeTable, MnemonicsAreDistinct) {
    for (int a = 0; a < 256; ++a) {
        if (!isValidOpcode(static_cast<Word>(a))) continue;
        for (int b = a + 1; b < 256; ++b) {
            if (!isValidOpcode(static_cast<Word>(b))) continue;
            // kOpcodeTable is indexed directly by the opcode, so only the first 256 words are
            // compared, each valid pair once.
            EXPECT_STRNE(kOpcodeTable[a].mnemonic, kOpcodeTable[b].mnemonic) << a << " " << b;
        }
    }
}

}  // namespace
}  // namespace vireo
