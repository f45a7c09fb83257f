// The Vireo programs the front-end benchmarks run, loaded at $0000 (the reset vector).
#pragma once

#include <initializer_list>

#include "core/machine.h"

namespace vireo::bench {

// LDXN 0; loop: INX; LDAN 5; ADN 3; CPXN 1000; BNE loop; JMP 0 — never prints.
inline constexpr std::initializer_list<Word> kQuietProgram = {0x07, 0,    0x31, 0x05, 5,    0x1C, 3,
                                                              0x4D, 1000, 0x57, 2,    0x3B, 0};

// LDXN 0; loop: INX; TXA; LDBN 31; AND; ADN 64; SNDA 0; CPXN 1000; BNE loop; JMP 0 —
// prints one of 32 letters every eight instructions, so the screen keeps changing.
inline constexpr std::initializer_list<Word> kPrintingProgram = {
    0x07, 0, 0x31, 0x2B, 0x06, 31, 0x1E, 0x1C, 64, 0x94, 0, 0x4D, 1000, 0x57, 2, 0x3B, 0};
inline constexpr int kInstructionsPerPrintedByte = 8;

inline void loadBenchProgram(MemoryBus& bus, std::initializer_list<Word> program) {
    Word address = 0;
    for (Word word : program) bus.memory[address++] = word;
}

}  // namespace vireo::bench
