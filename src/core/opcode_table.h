// The Vireo instruction set: for each of the 256 opcode values its mnemonic, its length,
// its base cycle count and whether the trace shows the address it computes. The table is
// a compile-time constant so that the engine can build each opcode's bookkeeping into its
// own dispatch case; the disassembler, the log and the exporters read it through
// decodeInstruction.
#pragma once

#include <array>
#include <cstdint>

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

namespace opcode_table_detail {

struct Entry {
    std::uint8_t opcode;
    const char* mnemonic;
    std::uint8_t words;
    std::uint8_t cycles;
    bool traceAddress;
};

// opcode, mnemonic, words, cycles, trace shows the calculated address
// clang-format off
inline constexpr Entry kEntries[] = {
    {0x00, "NOP", 1, 1, false},    {0x01, "LDA", 2, 3, false},    {0x02, "LDB", 2, 3, false},
    {0x03, "LDX", 2, 3, false},    {0x04, "LDY", 2, 3, false},    {0x05, "LDAN", 2, 2, false},
    {0x06, "LDBN", 2, 2, false},   {0x07, "LDXN", 2, 2, false},   {0x08, "LDYN", 2, 2, false},
    {0x09, "LDAI", 2, 5, true},    {0x0A, "LDBI", 2, 5, true},    {0x0B, "LDXI", 2, 5, true},
    {0x0C, "LDYI", 2, 5, true},    {0x0D, "STA", 2, 3, false},    {0x0E, "STB", 2, 3, false},
    {0x0F, "STX", 2, 3, false},    {0x10, "STY", 2, 3, false},    {0x11, "STS", 2, 3, false},
    {0x12, "MOVA", 2, 3, false},   {0x13, "MOVB", 2, 3, false},   {0x14, "MOVX", 2, 3, false},
    {0x15, "MOVY", 2, 3, false},   {0x16, "SWA", 2, 4, false},    {0x17, "SWB", 2, 4, false},
    {0x18, "SWX", 2, 4, false},    {0x19, "SWY", 2, 4, false},    {0x1A, "ADD", 1, 1, false},
    {0x1B, "SUB", 1, 1, false},    {0x1C, "ADN", 2, 2, false},    {0x1D, "SUN", 2, 2, false},
    {0x1E, "AND", 1, 1, false},    {0x1F, "OR", 1, 1, false},     {0x20, "NGT", 1, 1, false},
    {0x21, "XOR", 1, 1, false},    {0x22, "SHL", 1, 1, false},    {0x23, "SHR", 1, 1, false},
    {0x24, "ROL", 1, 1, false},    {0x25, "RLC", 1, 1, false},    {0x26, "ROR", 1, 1, false},
    {0x27, "RRC", 1, 1, false},    {0x28, "TAB", 1, 1, false},    {0x29, "TBA", 1, 1, false},
    {0x2A, "TAX", 1, 1, false},    {0x2B, "TXA", 1, 1, false},    {0x2C, "TAY", 1, 1, false},
    {0x2D, "TYA", 1, 1, false},    {0x2E, "TSA", 1, 1, false},    {0x2F, "INC", 1, 1, false},
    {0x30, "DEC", 1, 1, false},    {0x31, "INX", 1, 1, false},    {0x32, "DEX", 1, 1, false},
    {0x33, "INY", 1, 1, false},    {0x34, "DEY", 1, 1, false},    {0x35, "CLC", 1, 1, false},
    {0x36, "CLE", 1, 1, false},    {0x37, "CLR", 1, 1, false},    {0x38, "CLS", 1, 1, false},
    {0x39, "CID", 1, 1, false},    {0x3A, "SID", 1, 1, false},    {0x3B, "JMP", 2, 2, false},
    {0x3C, "JTI", 2, 4, true},     {0x3D, "JTA", 1, 1, false},    {0x3E, "JTB", 1, 1, false},
    {0x3F, "JAX", 2, 3, true},     {0x40, "JSX", 2, 3, true},     {0x41, "JAY", 2, 3, true},
    {0x42, "JSY", 2, 3, true},     {0x43, "JIA", 1, 3, true},     {0x44, "JIB", 1, 3, true},
    {0x45, "JIAX", 2, 5, true},    {0x46, "JISX", 2, 5, true},    {0x47, "JIAY", 2, 5, true},
    {0x48, "JISY", 2, 5, true},    {0x49, "JSR", 2, 3, false},    {0x4A, "JSI", 2, 5, true},
    {0x4B, "CPAN", 2, 2, false},   {0x4C, "CPBN", 2, 2, false},   {0x4D, "CPXN", 2, 2, false},
    {0x4E, "CPYN", 2, 2, false},   {0x4F, "CPAI", 2, 4, true},    {0x50, "CPBI", 2, 4, true},
    {0x51, "CPXI", 2, 4, true},    {0x52, "CPYI", 2, 4, true},    {0x53, "CPB", 1, 1, false},
    {0x54, "CPX", 1, 1, false},    {0x55, "CPY", 1, 1, false},    {0x56, "BEQ", 2, 1, false},
    {0x57, "BNE", 2, 1, false},    {0x58, "BEI", 2, 1, true},     {0x59, "BNI", 2, 1, true},
    {0x5A, "BCS", 2, 1, false},    {0x5B, "BCC", 2, 1, false},    {0x5C, "BSO", 2, 1, false},
    {0x5D, "RTS", 1, 1, false},    {0x5E, "RTI", 1, 1, false},    {0x5F, "PSH", 1, 2, false},
    {0x60, "POP", 1, 2, false},    {0x61, "PSHRT", 1, 2, false},  {0x62, "POPRT", 1, 2, false},
    {0x63, "PSHIR", 1, 2, false},  {0x64, "POPIR", 1, 2, false},  {0x65, "PSHN", 2, 3, false},
    {0x66, "RESET", 1, 1, false},  {0x67, "WAIT", 1, 1, false},   {0x68, "STAAX", 2, 3, true},
    {0x69, "STAAY", 2, 3, true},   {0x6A, "STBAX", 2, 3, true},   {0x6B, "STBAY", 2, 3, true},
    {0x6C, "STASX", 2, 3, true},   {0x6D, "STASY", 2, 3, true},   {0x6E, "STBSX", 2, 3, true},
    {0x6F, "STBSY", 2, 3, true},   {0x70, "STAI", 2, 5, true},    {0x71, "STBI", 2, 5, true},
    {0x72, "STXI", 2, 5, true},    {0x73, "STYI", 2, 5, true},    {0x74, "STAIAX", 2, 5, true},
    {0x75, "STAIAY", 2, 5, true},  {0x76, "STBIAX", 2, 5, true},  {0x77, "STBIAY", 2, 5, true},
    {0x78, "STAISX", 2, 5, true},  {0x79, "STAISY", 2, 5, true},  {0x7A, "STBISX", 2, 5, true},
    {0x7B, "STBISY", 2, 5, true},  {0x7C, "LDAAX", 2, 3, true},   {0x7D, "LDAAY", 2, 3, true},
    {0x7E, "LDBAX", 2, 3, true},   {0x7F, "LDBAY", 2, 3, true},   {0x80, "LDASX", 2, 3, true},
    {0x81, "LDASY", 2, 3, true},   {0x82, "LDBSX", 2, 3, true},   {0x83, "LDBSY", 2, 3, true},
    {0x84, "LDAIAX", 2, 4, true},  {0x85, "LDAIAY", 2, 4, true},  {0x86, "LDBIAX", 2, 4, true},
    {0x87, "LDBIAY", 2, 4, true},  {0x88, "LDAISX", 2, 4, true},  {0x89, "LDAISY", 2, 4, true},
    {0x8A, "LDBISX", 2, 4, true},  {0x8B, "LDBISY", 2, 4, true},  {0x8C, "BGT", 2, 1, false},
    {0x8D, "BGE", 2, 1, false},    {0x8E, "BLT", 2, 1, false},    {0x8F, "BLE", 2, 1, false},
    {0x90, "BNL", 2, 1, false},    {0x91, "BZS", 2, 1, false},    {0x92, "BZC", 2, 1, false},
    {0x93, "CPXY", 1, 1, false},   {0x94, "SNDA", 2, 2, false},   {0x95, "SNDB", 2, 2, false},
    {0x96, "SNDX", 2, 2, false},   {0x97, "SNDY", 2, 2, false},   {0x98, "RCVA", 2, 2, false},
    {0x99, "RCVB", 2, 2, false},   {0x9A, "RCVX", 2, 2, false},   {0x9B, "RCVY", 2, 2, false},
    {0x9C, "INB", 1, 1, false},    {0x9D, "DEB", 1, 1, false},    {0x9E, "PSHB", 1, 2, false},
    {0x9F, "POPB", 1, 2, false},   {0xA0, "PSHX", 1, 2, false},   {0xA1, "POPX", 1, 2, false},
    {0xA2, "PSHY", 1, 2, false},   {0xA3, "POPY", 1, 2, false},   {0xA4, "JTX", 1, 1, false},
    {0xA5, "JTY", 1, 1, false},    {0xA6, "TBX", 1, 1, false},    {0xA7, "TXB", 1, 1, false},
    {0xA8, "TBY", 1, 1, false},    {0xA9, "TYB", 1, 1, false},    {0xAA, "TXY", 1, 1, false},
    {0xAB, "TYX", 1, 1, false},    {0xAC, "IN16", 1, 1, false},   {0xAD, "DE16", 1, 1, false},
    {0xAE, "INM", 2, 4, false},    {0xAF, "DEM", 2, 4, false},    {0xB0, "RSP", 1, 1, false},
    {0xB1, "RVD", 1, 1, false},    {0xB2, "SWN", 1, 1, false},    {0xB3, "ADM", 2, 3, false},
    {0xB4, "SUM", 2, 3, false},    {0xB5, "ADI", 2, 4, true},     {0xB6, "SUI", 2, 4, true},
    {0xB7, "JSPH", 2, 4, false},   {0xB8, "RSPOP", 1, 3, false},  {0xB9, "SEC", 1, 1, false},
    {0xBA, "SU1", 1, 1, false},    {0xBB, "CU1", 1, 1, false},    {0xBC, "SU2", 1, 1, false},
    {0xBD, "CU2", 1, 1, false},    {0xBE, "B1S", 2, 1, false},    {0xBF, "B1C", 2, 1, false},
    {0xC0, "B2S", 2, 1, false},    {0xC1, "B2C", 2, 1, false},    {0xC2, "PSHS", 1, 2, false},
    {0xC3, "SNDN", 2, 3, false},   {0xFE, "BRK", 1, 2, false},    {0xFF, "HLT", 1, 1, false},
};
// clang-format on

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

static_assert(sizeof(opcode_table_detail::kEntries) / sizeof(opcode_table_detail::Entry) ==
              kValidOpcodeCount);

// The entry for any opcode word: words above $FF are "Invalid opcode [HI]".
DecodedInstruction decodeInstruction(Word opcodeWord);

// True for the 198 opcode words that have an entry of their own.
constexpr bool isValidOpcode(Word opcodeWord) {
    return opcodeWord <= 0xC3 || opcodeWord == 0xFE || opcodeWord == 0xFF;
}

}  // namespace vireo
