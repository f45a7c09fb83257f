// The Vireo instruction set: for each of the 256 opcode values its mnemonic, its length,
// its base cycle count and whether the trace shows the address it computes, made from the
// list in core/instruction_set.def together with the opcodes' names. The table is
// a compile-time constant so that the engine can build each opcode's bookkeeping into its
// own dispatch case; the disassembler, the log and the exporters read it through
// decodeInstruction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/machine.h"

namespace vireo {

struct DecodedInstruction {
    const char* mnemonic;
    bool hasOperand;
    bool calculatesAddress;
    std::uint8_t baseCycles;
};

inline constexpr DecodedInstruction kInvalidLowOpcode{"Invalid opcode [LO]", false, false, 1};
inline constexpr DecodedInstruction kInvalidHighOpcode{"Invalid opcode [HI]", false, false, 1};
inline constexpr int kValidOpcodeCount = 198;  // $00-$C3 and $FE-$FF

// True for the 198 opcode words that have an entry of their own.
constexpr bool isValidOpcode(Word opcodeWord) {
    return opcodeWord <= 0xC3 || opcodeWord == 0xFE || opcodeWord == 0xFF;
}

// The opcodes by their mnemonics: `Op::LDA` is $01. An enumeration without a scope of its
// own, so that a name stands wherever an opcode word does (a dispatch case, a word of a
// program); its names live in `opcode_names`, out of the way of the rest of `vireo`, and
// are written `Op::NAME`.
namespace opcode_names {
enum Op : std::uint8_t {
#define VIREO_INSTRUCTION(opcode, mnemonic, words, cycles, traceAddress) mnemonic = (opcode),
#include "core/instruction_set.def"
#undef VIREO_INSTRUCTION
};
}  // namespace opcode_names
using opcode_names::Op;

namespace opcode_table_detail {

struct Entry {
    Op opcode;
    const char* mnemonic;
    std::uint8_t words;
    std::uint8_t cycles;
    bool traceAddress;
};

inline constexpr Entry kEntries[] = {
#define VIREO_INSTRUCTION(opcode, mnemonic, words, cycles, traceAddress) \
    {Op::mnemonic, #mnemonic, (words), (cycles), (traceAddress)},
#include "core/instruction_set.def"
#undef VIREO_INSTRUCTION
};

// Every valid opcode has exactly one line (the lines' opcodes are valid and ascend, and
// there are as many lines as valid opcodes), and every instruction is one or two words.
constexpr bool listHasEachValidOpcodeOnce() {
    if (std::size(kEntries) != kValidOpcodeCount) return false;
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        if (!isValidOpcode(kEntries[i].opcode)) return false;
        if (kEntries[i].words != 1 && kEntries[i].words != 2) return false;
        if (i > 0 && kEntries[i - 1].opcode >= kEntries[i].opcode) return false;
    }
    return true;
}

constexpr std::array<DecodedInstruction, 256> buildTable() {
    std::array<DecodedInstruction, 256> table{};
    for (auto& slot : table) slot = kInvalidLowOpcode;
    for (const Entry& e : kEntries) {
        table[e.opcode] = {e.mnemonic, e.words == 2, e.traceAddress, e.cycles};
    }
    return table;
}

}  // namespace opcode_table_detail

// Indexed by the low byte of an opcode word whose high byte is zero.
inline constexpr std::array<DecodedInstruction, 256> kOpcodeTable =
    opcode_table_detail::buildTable();

static_assert(opcode_table_detail::listHasEachValidOpcodeOnce());

// The entry for any opcode word: words above $FF are "Invalid opcode [HI]".
DecodedInstruction decodeInstruction(Word opcodeWord);

}  // namespace vireo
