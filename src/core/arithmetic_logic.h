// Arithmetic, increments, logic, shifts, rotates and compares. Inline, because the
// engine's dispatch builds them into its cases.
//
// The carry is sticky for arithmetic: a carry out of bit 15 or a borrow sets C and no
// addition or subtraction clears it. Only CLC, reset and the shifts that assign the bit
// shifted out (SHL, SHR, RLC, RRC) clear it.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vireo {

inline void setZero(MachineState& cpu, Word value) { cpu.Z = value == 0; }

// ADD, ADN, ADM, ADI, IN16: A := A + value; C+ ; Z rule.
inline void addToA(MachineState& cpu, Word value) {
    const auto sum = static_cast<Word>(cpu.A + value);
    if (sum < value) cpu.C = 1;  // the sum wrapped past $FFFF
    cpu.A = sum;
    setZero(cpu, cpu.A);
}

// SUB, SUN, SUM, SUI, DE16: A := A - value; C+ on borrow; Z rule.
inline void subtractFromA(MachineState& cpu, Word value) {
    if (value > cpu.A) cpu.C = 1;
    cpu.A = static_cast<Word>(cpu.A - value);
    setZero(cpu, cpu.A);
}

// INC / DEC: C+ on wrap, Z rule.
inline void incrementA(MachineState& cpu) {
    cpu.A = static_cast<Word>(cpu.A + 1);
    if (cpu.A == 0) cpu.C = 1;
    setZero(cpu, cpu.A);
}
inline void decrementA(MachineState& cpu) {
    if (cpu.A == 0) cpu.C = 1;
    cpu.A = static_cast<Word>(cpu.A - 1);
    setZero(cpu, cpu.A);
}

// INX, INY: C and Z set by a wrap to zero, otherwise unchanged.
inline void incrementIndex(MachineState& cpu, Word& reg) {
    reg = static_cast<Word>(reg + 1);
    if (reg == 0) {
        cpu.C = 1;
        cpu.Z = 1;
    }
}
// DEX, DEY: C set by the wrap below zero, Z set by a zero result; otherwise unchanged.
inline void decrementIndex(MachineState& cpu, Word& reg) {
    if (reg == 0) cpu.C = 1;
    reg = static_cast<Word>(reg - 1);
    if (reg == 0) cpu.Z = 1;
}

// INB, DEB: C on wrap; Z untouched.
inline void incrementB(MachineState& cpu) {
    cpu.B = static_cast<Word>(cpu.B + 1);
    if (cpu.B == 0) cpu.C = 1;
}
inline void decrementB(MachineState& cpu) {
    if (cpu.B == 0) cpu.C = 1;
    cpu.B = static_cast<Word>(cpu.B - 1);
}

// INM, DEM: the wrapped result lands in IV and, where writable, in memory; the flags
// change even when the write is refused. (The bus as in core/data_movement.h.)
template <class Bus>
inline void incrementMemory(MachineState& cpu, Bus& bus, Word address) {
    const Word value = static_cast<Word>(readWord(bus, address) + 1);
    cpu.IV = value;
    writeWord(bus, address, value);
    if (value == 0) {
        cpu.C = 1;
        cpu.Z = 1;
    }
}
template <class Bus>
inline void decrementMemory(MachineState& cpu, Bus& bus, Word address) {
    const Word old = readWord(bus, address);
    const Word value = static_cast<Word>(old - 1);
    cpu.IV = value;
    writeWord(bus, address, value);
    if (old == 0) cpu.C = 1;
    if (value == 0) cpu.Z = 1;
}

// Shifts and rotates of A by one place.
inline void shiftLeft(MachineState& cpu) {
    cpu.C = static_cast<std::uint8_t>(cpu.A >> 15);
    cpu.A = static_cast<Word>(cpu.A << 1);
    setZero(cpu, cpu.A);
}
inline void shiftRight(MachineState& cpu) {
    cpu.C = static_cast<std::uint8_t>(cpu.A & 1);
    cpu.A = static_cast<Word>(cpu.A >> 1);
    setZero(cpu, cpu.A);
}
inline void rotateLeft(MachineState& cpu) {
    cpu.A = static_cast<Word>(cpu.A << 1 | cpu.A >> 15);
    setZero(cpu, cpu.A);
}
inline void rotateRight(MachineState& cpu) {
    cpu.A = static_cast<Word>(cpu.A >> 1 | cpu.A << 15);
    setZero(cpu, cpu.A);
}
inline void rotateLeftThroughCarry(MachineState& cpu) {
    const Word oldCarry = cpu.C;
    cpu.C = static_cast<std::uint8_t>(cpu.A >> 15);
    cpu.A = static_cast<Word>(cpu.A << 1 | oldCarry);
    setZero(cpu, cpu.A);
}
inline void rotateRightThroughCarry(MachineState& cpu) {
    const Word oldCarry = cpu.C;
    cpu.C = static_cast<std::uint8_t>(cpu.A & 1);
    cpu.A = static_cast<Word>(cpu.A >> 1 | oldCarry << 15);
    setZero(cpu, cpu.A);
}

// SWN: exchange the two bytes of A. No flag changes.
inline Word swapBytes(Word value) { return static_cast<Word>(value << 8 | value >> 8); }

// RVD: A's sixteen binary digits are read in the opposite order, so bit 0 becomes bit 15,
// bit 1 becomes bit 14, and so on ($0001 -> $8000, $1234 -> $2C48). No flag changes.
inline Word reverseDigits(Word value) {
    std::uint32_t v = value;
    v = (v & 0x5555u) << 1 | (v >> 1 & 0x5555u);
    v = (v & 0x3333u) << 2 | (v >> 2 & 0x3333u);
    v = (v & 0x0F0Fu) << 4 | (v >> 4 & 0x0F0Fu);
    v = (v & 0x00FFu) << 8 | (v >> 8 & 0x00FFu);
    return static_cast<Word>(v);
}

// Compares set G, L and E from the unsigned comparison of x with y; Z describes x (for
// CPXY: both operands zero), not the comparison. (The dispatch sets the compare latch.)
inline void compareWords(MachineState& cpu, Word x, Word y, bool zero) {
    cpu.G = x > y;
    cpu.L = x < y;
    cpu.E = x == y;
    cpu.Z = zero;
}
inline void compareWords(MachineState& cpu, Word x, Word y) { compareWords(cpu, x, y, x == 0); }

}  // namespace vireo
