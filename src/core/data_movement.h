// Data movement: loads with the Z rule, stores, moves, exchanges and the stack
// primitives. Inline, because the engine's dispatch builds them into its cases.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vireo {

// Z rule: Z describes the value placed in the destination register.
inline void loadRegister(MachineState& cpu, Word& reg, Word value) {
    reg = value;
    cpu.Z = value == 0;
}

// Addressing forms. Every sum and difference wraps at 16 bits.
inline Word indexedAdd(Word operand, Word index) { return static_cast<Word>(operand + index); }
inline Word indexedSubtract(Word operand, Word index) { return static_cast<Word>(operand - index); }

// Loads whose address the trace shows: IV takes the effective address.
inline void loadFrom(Machine& m, Word& reg, Word address) {
    m.cpu.IV = address;
    loadRegister(m.cpu, reg, readWord(m.bus, address));
}
inline void storeTo(Machine& m, Word value, Word address) {
    m.cpu.IV = address;
    writeWord(m.bus, address, value);
}

// MOVA..MOVY: the register is cleared and Z set even when the write was refused.
inline void moveToMemory(Machine& m, Word& reg, Word address) {
    writeWord(m.bus, address, reg);
    reg = 0;
    m.cpu.Z = 1;
}

// SWA..SWY: IV keeps the register's old value; a protected word is read but not replaced;
// an absent word gives $FFFF and takes nothing.
inline void exchangeWithMemory(Machine& m, Word& reg, Word address) {
    MachineState& cpu = m.cpu;
    const Word old = reg;
    cpu.IV = old;
    if (m.bus.present[address]) {
        reg = m.bus.memory[address];
        if (!m.bus.writeProtect[address]) m.bus.memory[address] = old;
    } else {
        reg = 0xFFFF;
    }
    cpu.Z = reg == 0;
}

// The stack grows upward from the base word at $FFFE, read raw and live on every check,
// and holds 512 words. A push writes before the overflow check; the limit is computed
// without wrapping, so with a base at $FE00 or above no push reports an overflow.
inline void pushWord(Machine& m, Word value) {
    MachineState& cpu = m.cpu;
    writeWord(m.bus, cpu.SP, value);
    cpu.SP = static_cast<Word>(cpu.SP + 1);
    const std::uint32_t limit = std::uint32_t{m.bus.memory[kStackBase]} + kStackWords;
    if (cpu.SP > limit) cpu.S = 1;
}

inline Word popWord(Machine& m) {
    MachineState& cpu = m.cpu;
    cpu.SP = static_cast<Word>(cpu.SP - 1);
    if (m.bus.memory[kStackBase] > cpu.SP) cpu.S = 1;
    return readWord(m.bus, cpu.SP);
}

// POP, POPB, POPX, POPY: Z is set by a zero value and never cleared.
inline void popRegister(Machine& m, Word& reg) {
    reg = popWord(m);
    if (reg == 0) m.cpu.Z = 1;
}

}  // namespace vireo
