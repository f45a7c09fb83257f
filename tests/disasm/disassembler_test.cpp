/*
 * Checks the listing lines that formatListingLine builds from memory, the two-character ASCII view
 * and the fixed header. Each parameterised case writes an instruction word and the word after it
 * into a fresh machine, sets the present flag of the first address, and compares the returned text
 * and the count of words the line used. The cases show a one-word instruction padding the second
 * word and its characters with spaces.
 */
#include "disasm/disassembler.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/opcode_table.h"

namespace vireo {
namespace {

struct ListingCase {
    const char* name;
    Word address;
    Word word0;
    Word word1;
    bool present;
    const char* expected;
    int wordsConsumed;
};

class ListingLineTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListingLineTest, MatchesTheLayout) {
    const ListingCase& c = GetParam();
    auto machine = std::make_unique<Machine>();
    initialiseMachine(*machine);
    MemoryBus& bus = machine->bus;
    bus.memory[c.address] = c.word0;
    // The cast keeps address + 1 inside the 16-bit space, so a case at $FFFF would write its
    // second word at $0000.
    bus.memory[static_cast<Word>(c.address + 1)] = c.word1;
    // Only the first word's present flag comes from the case. When it is false the line reads OPEN
    // BUS and uses one word, even over a RESET word that would otherwise get the note line.
    bus.present[c.address] = c.present;
    const ListingLine line = formatListingLine(bus, c.address);
    EXPECT_EQ(line.text, c.expected);
    EXPECT_EQ(line.wordsConsumed, c.wordsConsumed);
}

// clang-format off
const ListingCase kListingCases[] = {
    {"TwoWordLda", 0x0100, Op::LDA, 0x0200, true,
     "$0100 [00256] $0001 $0200 ....\tLDA\t $0200\n", 2},
    {"OneWordNop", 0x0000, Op::NOP, 0x0000, true, "$0000 [00000] $0000       ..  \tNOP\n", 1},
    {"CalculatedAddressMark", 0x0010, Op::JIA, 0x0000, true,
     "$0010 [00016] $0043       .C  \tJIA *\n", 1},
    {"OpenBus", 0x9000, 0xA5A5, 0xA5A5, false,
     "$9000 [36864] $a5a5       \xA5\xA5  \tOPEN BUS\n", 1},
    {"TwoWordsWithMark", 0x0200, Op::LDAI, 0x4142, true,
     "$0200 [00512] $0009 $4142 ..AB\tLDAI\t $4142 *\n", 2},
    {"ResetNote", 0x0020, Op::RESET, 0x0000, true,
     "$0020 [00032] $0066       .f  \tRESET\n\t\t\tTHIS INSTRUCTION IS NOT FULLY EMULATED!\n", 1},
    {"WaitNote", 0x0021, Op::WAIT, 0x0000, true,
     "$0021 [00033] $0067       .g  \tWAIT\n\t\t\tTHIS INSTRUCTION IS NOT FULLY EMULATED!\n", 1},
    {"OpenBusResetHasNoNote", 0x3000, Op::RESET, 0x0000, false,
     "$3000 [12288] $0066       .f  \tOPEN BUS\n", 1},
    {"InvalidHigh", 0x0030, 0x0100, 0x0000, true,
     "$0030 [00048] $0100       ..  \tInvalid opcode [HI]\n", 1},
    {"InvalidLow", 0x0031, 0x00C4, 0x0000, true,
     "$0031 [00049] $00c4       .\xC4  \tInvalid opcode [LO]\n", 1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Disassembler, ListingLineTest, ::testing::ValuesIn(kListingCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The operand of a two-word instruction at $FFFF is read from $0000, the address after the wrap,
// and the line still uses two words.
TEST(Disassembler, OperandAfterTheTopOfMemoryIsTheWordAtZero) {
    auto machine = std::make_unique<Machine>();
    initialiseMachine(*machine);
    machine->bus.memory[0xFFFF] = Op::LDA;
    machine->bus.memory[0x0000] = 0x1234;
    const ListingLine line = formatListingLine(machine->bus, 0xFFFF);
    EXPECT_EQ(line.text, "$ffff [65535] $0001 $1234 ...4\tLDA\t $1234\n");
    EXPECT_EQ(line.wordsConsumed, 2);
}

// Bytes below $20 become dots, while $20, $7F and $FF come out as themselves, so only that control
// range is replaced.
TEST(Disassembler, AsciiPairShowsControlBytesAsDotsAndEveryOtherByteRaw) {
    EXPECT_EQ(asciiPair(0x4142), "AB");
    EXPECT_EQ(asciiPair(0x0A41), ".A");
    EXPECT_EQ(asciiPair(0x0000), "..");
    EXPECT_EQ(asciiPair(0x1F20), ". ");
    EXPECT_EQ(asciiPair(0x7FFF), "\x7F\xFF");
}

TEST(Disassembler, ListingHeaderLines) {
    EXPECT_EQ(kListingHeader,
              "   Address   | Ins | Opr |ASCII| Instr. | Opr \n"
              "-------------+-----+-----+-----+--------+-----\n");
}

}  // namespace
}  // namespace vireo
