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

// The functions that touch memory take the bus as a template parameter: the engine passes
// the MemoryBus itself, or, while the debugger is armed, a bus that also watches words
// (core/watched_bus.h). `storedWord` reads a word as stored, as no program access: the
// stack limit check does so.
inline Word storedWord(const MemoryBus& bus, Word address) { return bus.memory[address]; }

// Loads whose address the trace shows: IV takes the effective address.
template <class Bus>
inline void loadFrom(MachineState& cpu, Bus& bus, Word& reg, Word address) {
    cpu.IV = address;
    loadRegister(cpu, reg, readWord(bus, address));
}
template <class Bus>
inline void storeTo(MachineState& cpu, Bus& bus, Word value, Word address) {
    cpu.IV = address;
    writeWord(bus, address, value);
}

// MOVA..MOVY: the register is cleared and Z set even when the write was refused.
template <class Bus>
inline void moveToMemory(MachineState& cpu, Bus& bus, Word& reg, Word address) {
    writeWord(bus, address, reg);
    reg = 0;
    cpu.Z = 1;
}

// SWA..SWY: IV keeps the register's old value; a protected word is read but not replaced;
// an absent word gives $FFFF and takes nothing.
template <class Bus>
inline void exchangeWithMemory(MachineState& cpu, Bus& bus, Word& reg, Word address) {
    const Word old = reg;
    cpu.IV = old;
    reg = readWord(bus, address);
    writeWord(bus, address, old);
    cpu.Z = reg == 0;
}

// The stack grows upward from the base word at $FFFE, read raw and live on every check,
// and holds 512 words. A push writes before the overflow check; the limit is computed
// without wrapping, so with a base at $FE00 or above no push reports an overflow.
template <class Bus>
inline void pushWord(MachineState& cpu, Bus& bus, Word value) {
    writeWord(bus, cpu.SP, value);
    cpu.SP = static_cast<Word>(cpu.SP + 1);
    const std::uint32_t limit = std::uint32_t{storedWord(bus, kStackBase)} + kStackWords;
    if (cpu.SP > limit) cpu.S = 1;
}

template <class Bus>
inline Word popWord(MachineState& cpu, Bus& bus) {
    cpu.SP = static_cast<Word>(cpu.SP - 1);
    if (storedWord(bus, kStackBase) > cpu.SP) cpu.S = 1;
    return readWord(bus, cpu.SP);
}

// POP, POPB, POPX, POPY: Z is set by a zero value and never cleared.
template <class Bus>
inline void popRegister(MachineState& cpu, Bus& bus, Word& reg) {
    reg = popWord(cpu, bus);
    if (reg == 0) cpu.Z = 1;
}

}  // namespace vireo
