// The Vireo programs the front-end benchmarks run, loaded at $0000 (the reset vector).
#pragma once

#include <initializer_list>

#include "core/machine.h"
#include "core/opcode_table.h"

namespace vireo::bench {

// A loop from $0002 that counts X to 1000, then starts again; it never prints.
inline constexpr std::initializer_list<Word> kQuietProgram = {
    Op::LDXN, 0, Op::INX, Op::LDAN, 5, Op::ADN, 3, Op::CPXN, 1000, Op::BNE, 2, Op::JMP, 0};

// The same kind of loop, sending the letter 64 + (X AND 31) to the terminal: one of 32
// letters every eight instructions, so the screen keeps changing.
inline constexpr std::initializer_list<Word> kPrintingProgram = {
    Op::LDXN, 0, Op::INX,  Op::TXA, Op::LDBN, 31, Op::AND, Op::ADN, 64,
    Op::SNDA, 0, Op::CPXN, 1000,    Op::BNE,  2,  Op::JMP, 0};
inline constexpr int kInstructionsPerPrintedByte = 8;

inline void loadBenchProgram(MemoryBus& bus, std::initializer_list<Word> program) {
    Word address = 0;
    for (Word word : program) bus.memory[address++] = word;
}

}  // namespace vireo::bench
