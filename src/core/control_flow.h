// Control flow: branch conditions, subroutine calls and returns, the interrupt return.
// Inline, because the engine's dispatch builds them into its cases. The dispatch itself
// sets PC: a jump loads it, every other instruction advances past itself.
#pragma once

#include "core/data_movement.h"
#include "core/machine.h"
#include "core/trace_text.h"

namespace vireo {

// Branch conditions on the compare flags.
inline bool greaterThan(const MachineState& cpu) { return cpu.G && !cpu.E; }
inline bool greaterOrEqual(const MachineState& cpu) { return cpu.G || cpu.E; }
inline bool lessThan(const MachineState& cpu) { return cpu.L && !cpu.E; }
inline bool lessOrEqual(const MachineState& cpu) { return cpu.L || cpu.E; }

// JSR / JSI: the one-level return register takes the address after the call.
inline void saveReturnAddress(MachineState& cpu, Word returnAddress) {
    cpu.RTS = returnAddress;
    cpu.r = 1;
}

// JSPH: the return address goes to the stack, yet r is set (and RSPOP clears it).
template <class Bus>
inline void pushReturnAddress(MachineState& cpu, Bus& bus, Word returnAddress) {
    cpu.IV = returnAddress;
    pushWord(cpu, bus, returnAddress);
    cpu.r = 1;
}

// RTS: returns through RTS only while r is set; otherwise falls through with a note.
// Returns true when PC was loaded.
inline bool returnFromSubroutine(MachineState& cpu, TraceNote& note) {
    if (!cpu.r) {
        note = TraceNote::ReturnFlagNotSet;
        return false;
    }
    cpu.PC = cpu.RTS;
    cpu.RTS = 0;
    cpu.r = 0;
    note = TraceNote::Returned;
    return true;
}

// RTI: returns through IRS only while R is set, and enables interrupts again.
inline bool returnFromInterrupt(MachineState& cpu, TraceNote& note) {
    if (!cpu.R) {
        note = TraceNote::ReturnFlagNotSet;
        return false;
    }
    cpu.PC = cpu.IRS;
    cpu.IRS = 0;
    cpu.R = 0;
    cpu.D = 0;
    note = TraceNote::Returned;
    return true;
}

}  // namespace vireo
