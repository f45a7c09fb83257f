// The instruction dispatch, included by core/engine.cpp only. Every opcode has its own
// case, into which the opcode table's length, cycles, trace flag and mnemonic are built
// as constants; the instruction families' inline functions do the work.
//
// The dispatch exists in two forms:
// - the step form (Pass = false) executes one instruction, which is all `step` does;
// - the pass form (Pass = true) is the fast path of `runMachinePass`, entered only when the
//   pass has no interrupt to take, TCN has no control bit set, the mode is FAST and a word
//   is present at PC. Its cases also clear the pass's interrupt latch and do the cycle and
//   timer accounting (both timers count down) with the case's own cycle count. Opcodes
//   that need more (RCV from the keyboard queue, BRK, RESET, WAIT, invalid opcodes) leave
//   the fast path and run the general pass instead, before anything has changed (with a
//   word present at PC the general pass never returns the previous pass's text).
#pragma once

#include "common/settings.h"
#include "core/arithmetic_logic.h"
#include "core/control_flow.h"
#include "core/data_movement.h"
#include "core/engine.h"
#include "core/interrupts.h"
#include "core/io_channels.h"
#include "core/machine.h"
#include "core/opcode_table.h"
#include "core/trace_text.h"

namespace vireo::engine_detail {

#define VIREO_ALWAYS_INLINE [[gnu::always_inline]] inline

// The whole pass, every part in its order: interrupts, fetch and step, interrupt cycle, timers.
TraceText runGeneralPass(Machine& machine, const Settings& settings, TraceText previous);
// The same for a pass that found a word present at PC, so needs no previous text.
TraceText runGeneralPassFromFastPath(Machine& machine, const Settings& settings);

// The per-step latches, set at the start of every step from the opcode's table entry.
// instructionDone is set here rather than at the end: nothing inside a step looks at it
// except an interrupt request, and the one instruction that makes one (BRK) records it as
// pending, as a request during a step always is.
VIREO_ALWAYS_INLINE void resetStepLatches(Machine& m, const DecodedInstruction& info, Word pc,
                                          Word opcode, Word operand) {
    MachineState& cpu = m.cpu;
    cpu.hasOperand = info.hasOperand;
    cpu.calculatesAddress = info.calculatesAddress;
    cpu.pcLoaded = false;
    cpu.branchTaken = false;
    cpu.compareDone = false;
    cpu.waitSeen = false;
    cpu.instructionDone = true;
    m.io.channelWritten = false;
    cpu.instructionAddress = pc;
    cpu.I1 = opcode;
    cpu.I2 = operand;
    cpu.instructionCycles = info.baseCycles;
}

// The start of an opcode's case; the pass form also clears the pass's interrupt latch.
template <unsigned Op, bool Pass>
VIREO_ALWAYS_INLINE void beginStep(Machine& m, Word pc, Word operand) {
    if constexpr (Pass) m.cpu.interruptEntered = false;
    resetStepLatches(m, kOpcodeTable[Op], pc, static_cast<Word>(Op), operand);
}

// The pass form's accounting: with TCN clear both timers count down.
template <bool Pass>
VIREO_ALWAYS_INLINE void accountCycles(MachineState& cpu, std::uint32_t cycles) {
    if constexpr (Pass) {
        cpu.TA = static_cast<Word>(cpu.TA - cycles);
        cpu.TB = static_cast<Word>(cpu.TB - cycles);
        cpu.totalCycles += cycles;
    }
}

template <unsigned Op, bool Pass>
VIREO_ALWAYS_INLINE TraceText finishStep(MachineState& cpu, std::uint32_t cycles,
                                         TraceNote note = TraceNote::None) {
    cpu.calculatedAddress = cpu.IV;
    accountCycles<Pass>(cpu, cycles);
    return TraceText{kOpcodeTable[Op].mnemonic, note};
}

// The instruction did not load PC: advance past its one or two words.
template <unsigned Op, bool Pass>
VIREO_ALWAYS_INLINE TraceText advance(Machine& m, Word pc) {
    m.cpu.PC = static_cast<Word>(pc + (kOpcodeTable[Op].hasOperand ? 2 : 1));
    return finishStep<Op, Pass>(m.cpu, kOpcodeTable[Op].baseCycles);
}

template <unsigned Op, bool Pass>
VIREO_ALWAYS_INLINE TraceText jumpTo(Machine& m, Word target) {
    m.cpu.PC = target;
    m.cpu.pcLoaded = true;
    return finishStep<Op, Pass>(m.cpu, kOpcodeTable[Op].baseCycles);
}

VIREO_ALWAYS_INLINE Word withIV(MachineState& cpu, Word value) {
    cpu.IV = value;
    return value;
}

// A taken branch loads PC and costs `Extra` more cycles; one not taken moves past its two
// words.
template <unsigned Op, bool Pass, std::uint32_t Extra>
VIREO_ALWAYS_INLINE TraceText takeBranch(MachineState& cpu, Word target) {
    constexpr std::uint32_t cycles = kOpcodeTable[Op].baseCycles + Extra;
    cpu.PC = target;
    cpu.pcLoaded = true;
    cpu.branchTaken = true;
    cpu.instructionCycles = cycles;
    return finishStep<Op, Pass>(cpu, cycles);
}

template <unsigned Op, bool Pass>
VIREO_ALWAYS_INLINE TraceText skipBranch(MachineState& cpu, Word pc) {
    cpu.PC = static_cast<Word>(pc + 2);
    return finishStep<Op, Pass>(cpu, kOpcodeTable[Op].baseCycles);
}

template <unsigned Op, bool Pass>
VIREO_ALWAYS_INLINE TraceText branchIf(Machine& m, Word pc, bool condition, Word target) {
    if (condition) return takeBranch<Op, Pass, 2>(m.cpu, target);
    return skipBranch<Op, Pass>(m.cpu, pc);
}

// BEI / BNI: the target is the word at the operand, read (and left in IV) when the branch
// is taken, which costs 3 more cycles.
template <unsigned Op, bool Pass>
VIREO_ALWAYS_INLINE TraceText branchIndirectIf(Machine& m, Word pc, bool condition, Word pointer) {
    if (condition) return takeBranch<Op, Pass, 3>(m.cpu, withIV(m.cpu, readWord(m.bus, pointer)));
    return skipBranch<Op, Pass>(m.cpu, pc);
}

// RTS / RTI: PC is loaded only when the instruction returns.
template <unsigned Op, bool Pass>
VIREO_ALWAYS_INLINE TraceText returnIf(Machine& m, Word pc, bool returned, TraceNote note) {
    if (returned) {
        m.cpu.pcLoaded = true;
    } else {
        m.cpu.PC = static_cast<Word>(pc + 1);
    }
    return finishStep<Op, Pass>(m.cpu, kOpcodeTable[Op].baseCycles, note);
}

// STS, TSA and PSHS see the flags as they stood at the start of the step, which are the
// flags now: the status value is made here, where a program observes it.
VIREO_ALWAYS_INLINE Word statusForStep(MachineState& cpu) {
    cpu.statusValue = computeStatusValue(cpu);
    return cpu.statusValue;
}

// Opcodes without an entry ($C4-$FD, and words above $FF) are one-word, one-cycle
// no-operations.
inline TraceText executeInvalid(Machine& m, Word pc, Word opcode, Word operand) {
    const DecodedInstruction info = decodeInstruction(opcode);
    resetStepLatches(m, info, pc, opcode, operand);
    m.cpu.PC = static_cast<Word>(pc + 1);
    m.cpu.calculatedAddress = m.cpu.IV;
    return TraceText{info.mnemonic, TraceNote::None};
}

// WAIT: with the line low a no-operation with a note; with the line high the machine
// stops (code 3). PC moves past WAIT in both cases.
template <unsigned Op>
inline TraceText executeWait(Machine& m, const Settings& settings, Word pc) {
    MachineState& cpu = m.cpu;
    cpu.waitSeen = true;
    TraceNote note = TraceNote::WaitLineLow;
    if (settings.waitLine == WaitLine::High) {
        note = TraceNote::WaitLineHigh;
        cpu.halted = true;
        cpu.stopReason = StopReason::WaitLineHigh;
    }
    cpu.PC = static_cast<Word>(pc + 1);
    return finishStep<Op, false>(cpu, kOpcodeTable[Op].baseCycles, note);
}

// RESET: the CPU reset; the step ends with PC at the reset vector, not advanced past it.
template <unsigned Op>
inline TraceText executeReset(Machine& m) {
    resetCpu(m);
    m.cpu.pcLoaded = true;
    m.cpu.instructionDone = true;
    return finishStep<Op, false>(m.cpu, kOpcodeTable[Op].baseCycles);
}

// BRK: a software interrupt request. Made during a step it is always recorded as pending
// and entered (or dropped, with D set) by the next pass.
template <unsigned Op>
inline TraceText executeBreak(Machine& m, Word pc) {
    m.cpu.instructionDone = false;
    requestInterrupt(m, InterruptKind::Software, 0);
    m.cpu.instructionDone = true;
    return advance<Op, false>(m, pc);
}

// RCVA..RCVY: the register takes what the channel gives.
template <unsigned Op>
inline TraceText executeReceive(Machine& m, Word pc, Word& target, Word channelOperand) {
    loadRegister(m.cpu, target, receiveFromChannel(m, channelOperand));
    return advance<Op, false>(m, pc);
}

// clang-format off
#define VIREO_OP(op, ...)                   \
    case op: {                              \
        beginStep<op, Pass>(m, pc, operand); \
        __VA_ARGS__;                        \
        return advance<op, Pass>(m, pc);    \
    }
#define VIREO_JUMP(op, target)               \
    case op: {                               \
        beginStep<op, Pass>(m, pc, operand); \
        return jumpTo<op, Pass>(m, (target)); \
    }
#define VIREO_BRANCH(op, condition)                             \
    case op: {                                                  \
        beginStep<op, Pass>(m, pc, operand);                    \
        return branchIf<op, Pass>(m, pc, (condition), operand); \
    }
#define VIREO_BRANCH_INDIRECT(op, condition)                            \
    case op: {                                                          \
        beginStep<op, Pass>(m, pc, operand);                            \
        return branchIndirectIf<op, Pass>(m, pc, (condition), operand); \
    }
// Opcodes the pass form leaves to the general pass; `execution` gives the step's text.
#define VIREO_SLOW_OP(op, execution)                        \
    case op: {                                              \
        if constexpr (Pass) {                               \
            return runGeneralPassFromFastPath(m, settings); \
        } else {                                            \
            beginStep<op, false>(m, pc, operand);           \
            return execution;                               \
        }                                                   \
    }

template <bool Pass>
VIREO_ALWAYS_INLINE TraceText executeInstruction(Machine& m, const Settings& settings, Word pc,
                                                 Word opcode, Word operand) {
    MachineState& cpu = m.cpu;
    MemoryBus& bus = m.bus;
    switch (opcode) {
        VIREO_OP(0x00, (void)0)  // NOP
        // Loads: direct, immediate, indirect.
        VIREO_OP(0x01, loadRegister(cpu, cpu.A, readWord(bus, operand)))
        VIREO_OP(0x02, loadRegister(cpu, cpu.B, readWord(bus, operand)))
        VIREO_OP(0x03, loadRegister(cpu, cpu.X, readWord(bus, operand)))
        VIREO_OP(0x04, loadRegister(cpu, cpu.Y, readWord(bus, operand)))
        VIREO_OP(0x05, loadRegister(cpu, cpu.A, operand))
        VIREO_OP(0x06, loadRegister(cpu, cpu.B, operand))
        VIREO_OP(0x07, loadRegister(cpu, cpu.X, operand))
        VIREO_OP(0x08, loadRegister(cpu, cpu.Y, operand))
        VIREO_OP(0x09, loadFrom(m, cpu.A, readWord(bus, operand)))
        VIREO_OP(0x0A, loadFrom(m, cpu.B, readWord(bus, operand)))
        VIREO_OP(0x0B, loadFrom(m, cpu.X, readWord(bus, operand)))
        VIREO_OP(0x0C, loadFrom(m, cpu.Y, readWord(bus, operand)))
        // Stores, moves and exchanges, direct.
        VIREO_OP(0x0D, writeWord(bus, operand, cpu.A))
        VIREO_OP(0x0E, writeWord(bus, operand, cpu.B))
        VIREO_OP(0x0F, writeWord(bus, operand, cpu.X))
        VIREO_OP(0x10, writeWord(bus, operand, cpu.Y))
        VIREO_OP(0x11, writeWord(bus, operand, statusForStep(cpu)))
        VIREO_OP(0x12, moveToMemory(m, cpu.A, operand))
        VIREO_OP(0x13, moveToMemory(m, cpu.B, operand))
        VIREO_OP(0x14, moveToMemory(m, cpu.X, operand))
        VIREO_OP(0x15, moveToMemory(m, cpu.Y, operand))
        VIREO_OP(0x16, exchangeWithMemory(m, cpu.A, operand))
        VIREO_OP(0x17, exchangeWithMemory(m, cpu.B, operand))
        VIREO_OP(0x18, exchangeWithMemory(m, cpu.X, operand))
        VIREO_OP(0x19, exchangeWithMemory(m, cpu.Y, operand))
        // Arithmetic and logic.
        VIREO_OP(0x1A, addToA(cpu, cpu.B))
        VIREO_OP(0x1B, subtractFromA(cpu, cpu.B))
        VIREO_OP(0x1C, addToA(cpu, operand))
        VIREO_OP(0x1D, subtractFromA(cpu, operand))
        VIREO_OP(0x1E, cpu.A &= cpu.B; setZero(cpu, cpu.A))
        VIREO_OP(0x1F, cpu.A |= cpu.B; setZero(cpu, cpu.A))
        VIREO_OP(0x20, cpu.A = static_cast<Word>(~cpu.A); setZero(cpu, cpu.A))
        VIREO_OP(0x21, cpu.A ^= cpu.B; setZero(cpu, cpu.A))
        VIREO_OP(0x22, shiftLeft(cpu))
        VIREO_OP(0x23, shiftRight(cpu))
        VIREO_OP(0x24, rotateLeft(cpu))
        VIREO_OP(0x25, rotateLeftThroughCarry(cpu))
        VIREO_OP(0x26, rotateRight(cpu))
        VIREO_OP(0x27, rotateRightThroughCarry(cpu))
        // Register transfers.
        VIREO_OP(0x28, cpu.B = cpu.A)
        VIREO_OP(0x29, cpu.A = cpu.B)
        VIREO_OP(0x2A, cpu.X = cpu.A)
        VIREO_OP(0x2B, cpu.A = cpu.X)
        VIREO_OP(0x2C, cpu.Y = cpu.A)
        VIREO_OP(0x2D, cpu.A = cpu.Y)
        VIREO_OP(0x2E, cpu.A = statusForStep(cpu))
        // Increments and decrements.
        VIREO_OP(0x2F, incrementA(cpu))
        VIREO_OP(0x30, decrementA(cpu))
        VIREO_OP(0x31, incrementIndex(cpu, cpu.X))
        VIREO_OP(0x32, decrementIndex(cpu, cpu.X))
        VIREO_OP(0x33, incrementIndex(cpu, cpu.Y))
        VIREO_OP(0x34, decrementIndex(cpu, cpu.Y))
        // Flags.
        VIREO_OP(0x35, cpu.C = 0)
        VIREO_OP(0x36, cpu.E = cpu.G = cpu.L = cpu.Z = 0)
        VIREO_OP(0x37, cpu.RTS = 0; cpu.r = 0)
        VIREO_OP(0x38, cpu.S = 0)
        VIREO_OP(0x39, cpu.D = 0)
        VIREO_OP(0x3A, cpu.D = 1)
        // Jumps.
        VIREO_JUMP(0x3B, operand)
        VIREO_JUMP(0x3C, withIV(cpu, readWord(bus, operand)))
        VIREO_JUMP(0x3D, cpu.A)
        VIREO_JUMP(0x3E, cpu.B)
        VIREO_JUMP(0x3F, withIV(cpu, indexedAdd(operand, cpu.X)))
        VIREO_JUMP(0x40, withIV(cpu, indexedSubtract(operand, cpu.X)))
        VIREO_JUMP(0x41, withIV(cpu, indexedAdd(operand, cpu.Y)))
        VIREO_JUMP(0x42, withIV(cpu, indexedSubtract(operand, cpu.Y)))
        VIREO_JUMP(0x43, withIV(cpu, readWord(bus, cpu.A)))
        VIREO_JUMP(0x44, withIV(cpu, readWord(bus, cpu.B)))
        VIREO_JUMP(0x45, withIV(cpu, readWord(bus, indexedAdd(operand, cpu.X))))
        VIREO_JUMP(0x46, withIV(cpu, readWord(bus, indexedSubtract(operand, cpu.X))))
        VIREO_JUMP(0x47, withIV(cpu, readWord(bus, indexedAdd(operand, cpu.Y))))
        VIREO_JUMP(0x48, withIV(cpu, readWord(bus, indexedSubtract(operand, cpu.Y))))
        // Subroutine calls through the return register.
        case 0x49: {  // JSR
            beginStep<0x49, Pass>(m, pc, operand);
            cpu.IV = static_cast<Word>(pc + 2);
            saveReturnAddress(cpu, cpu.IV);
            return jumpTo<0x49, Pass>(m, operand);
        }
        case 0x4A: {  // JSI
            beginStep<0x4A, Pass>(m, pc, operand);
            saveReturnAddress(cpu, static_cast<Word>(pc + 2));
            return jumpTo<0x4A, Pass>(m, withIV(cpu, readWord(bus, operand)));
        }
        // Compares.
        VIREO_OP(0x4B, compareWords(cpu, cpu.A, operand))
        VIREO_OP(0x4C, compareWords(cpu, cpu.B, operand))
        VIREO_OP(0x4D, compareWords(cpu, cpu.X, operand))
        VIREO_OP(0x4E, compareWords(cpu, cpu.Y, operand))
        VIREO_OP(0x4F, compareWords(cpu, cpu.A, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(0x50, compareWords(cpu, cpu.B, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(0x51, compareWords(cpu, cpu.X, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(0x52, compareWords(cpu, cpu.Y, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(0x53, compareWords(cpu, cpu.A, cpu.B))
        VIREO_OP(0x54, compareWords(cpu, cpu.A, cpu.X))
        VIREO_OP(0x55, compareWords(cpu, cpu.A, cpu.Y))
        // Branches.
        VIREO_BRANCH(0x56, cpu.E)
        VIREO_BRANCH(0x57, !cpu.E)
        VIREO_BRANCH_INDIRECT(0x58, cpu.E)
        VIREO_BRANCH_INDIRECT(0x59, !cpu.E)
        VIREO_BRANCH(0x5A, cpu.C)
        VIREO_BRANCH(0x5B, !cpu.C)
        VIREO_BRANCH(0x5C, cpu.S)
        // Returns.
        case 0x5D: {  // RTS
            beginStep<0x5D, Pass>(m, pc, operand);
            TraceNote note;
            const bool returned = returnFromSubroutine(cpu, note);
            return returnIf<0x5D, Pass>(m, pc, returned, note);
        }
        case 0x5E: {  // RTI
            beginStep<0x5E, Pass>(m, pc, operand);
            TraceNote note;
            const bool returned = returnFromInterrupt(cpu, note);
            return returnIf<0x5E, Pass>(m, pc, returned, note);
        }
        // Stack.
        VIREO_OP(0x5F, pushWord(m, cpu.A))
        VIREO_OP(0x60, popRegister(m, cpu.A))
        VIREO_OP(0x61, pushWord(m, cpu.RTS); cpu.r = 0)
        VIREO_OP(0x62, cpu.RTS = popWord(m); cpu.r = 1)
        VIREO_OP(0x63, pushWord(m, cpu.IRS); cpu.R = 0)
        VIREO_OP(0x64, cpu.IRS = popWord(m); cpu.R = 1)
        VIREO_OP(0x65, pushWord(m, operand))
        // Machine control.
        VIREO_SLOW_OP(0x66, executeReset<0x66>(m))
        VIREO_SLOW_OP(0x67, executeWait<0x67>(m, settings, pc))
        // Stores: indexed, indirect, indirect indexed.
        VIREO_OP(0x68, storeTo(m, cpu.A, indexedAdd(operand, cpu.X)))
        VIREO_OP(0x69, storeTo(m, cpu.A, indexedAdd(operand, cpu.Y)))
        VIREO_OP(0x6A, storeTo(m, cpu.B, indexedAdd(operand, cpu.X)))
        VIREO_OP(0x6B, storeTo(m, cpu.B, indexedAdd(operand, cpu.Y)))
        VIREO_OP(0x6C, storeTo(m, cpu.A, indexedSubtract(operand, cpu.X)))
        VIREO_OP(0x6D, storeTo(m, cpu.A, indexedSubtract(operand, cpu.Y)))
        VIREO_OP(0x6E, storeTo(m, cpu.B, indexedSubtract(operand, cpu.X)))
        VIREO_OP(0x6F, storeTo(m, cpu.B, indexedSubtract(operand, cpu.Y)))
        VIREO_OP(0x70, storeTo(m, cpu.A, readWord(bus, operand)))
        VIREO_OP(0x71, storeTo(m, cpu.B, readWord(bus, operand)))
        VIREO_OP(0x72, storeTo(m, cpu.X, readWord(bus, operand)))
        VIREO_OP(0x73, storeTo(m, cpu.Y, readWord(bus, operand)))
        VIREO_OP(0x74, storeTo(m, cpu.A, indexedAdd(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x75, storeTo(m, cpu.A, indexedAdd(readWord(bus, operand), cpu.Y)))
        VIREO_OP(0x76, storeTo(m, cpu.B, indexedAdd(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x77, storeTo(m, cpu.B, indexedAdd(readWord(bus, operand), cpu.Y)))
        VIREO_OP(0x78, storeTo(m, cpu.A, indexedSubtract(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x79, storeTo(m, cpu.A, indexedSubtract(readWord(bus, operand), cpu.Y)))
        VIREO_OP(0x7A, storeTo(m, cpu.B, indexedSubtract(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x7B, storeTo(m, cpu.B, indexedSubtract(readWord(bus, operand), cpu.Y)))
        // Loads: indexed, indirect indexed.
        VIREO_OP(0x7C, loadFrom(m, cpu.A, indexedAdd(operand, cpu.X)))
        VIREO_OP(0x7D, loadFrom(m, cpu.A, indexedAdd(operand, cpu.Y)))
        VIREO_OP(0x7E, loadFrom(m, cpu.B, indexedAdd(operand, cpu.X)))
        VIREO_OP(0x7F, loadFrom(m, cpu.B, indexedAdd(operand, cpu.Y)))
        VIREO_OP(0x80, loadFrom(m, cpu.A, indexedSubtract(operand, cpu.X)))
        VIREO_OP(0x81, loadFrom(m, cpu.A, indexedSubtract(operand, cpu.Y)))
        VIREO_OP(0x82, loadFrom(m, cpu.B, indexedSubtract(operand, cpu.X)))
        VIREO_OP(0x83, loadFrom(m, cpu.B, indexedSubtract(operand, cpu.Y)))
        VIREO_OP(0x84, loadFrom(m, cpu.A, indexedAdd(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x85, loadFrom(m, cpu.A, indexedAdd(readWord(bus, operand), cpu.Y)))
        VIREO_OP(0x86, loadFrom(m, cpu.B, indexedAdd(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x87, loadFrom(m, cpu.B, indexedAdd(readWord(bus, operand), cpu.Y)))
        VIREO_OP(0x88, loadFrom(m, cpu.A, indexedSubtract(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x89, loadFrom(m, cpu.A, indexedSubtract(readWord(bus, operand), cpu.Y)))
        VIREO_OP(0x8A, loadFrom(m, cpu.B, indexedSubtract(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x8B, loadFrom(m, cpu.B, indexedSubtract(readWord(bus, operand), cpu.Y)))
        // Branches on the compare and zero flags.
        VIREO_BRANCH(0x8C, greaterThan(cpu))
        VIREO_BRANCH(0x8D, greaterOrEqual(cpu))
        VIREO_BRANCH(0x8E, lessThan(cpu))
        VIREO_BRANCH(0x8F, lessOrEqual(cpu))
        VIREO_BRANCH(0x90, !cpu.L)
        VIREO_BRANCH(0x91, cpu.Z)
        VIREO_BRANCH(0x92, !cpu.Z)
        VIREO_OP(0x93, compareWords(cpu, cpu.X, cpu.Y, cpu.X == 0 && cpu.Y == 0))  // CPXY
        // I/O channels.
        VIREO_OP(0x94, sendToChannel(m.io, operand, cpu.A))
        VIREO_OP(0x95, sendToChannel(m.io, operand, cpu.B))
        VIREO_OP(0x96, sendToChannel(m.io, operand, cpu.X))
        VIREO_OP(0x97, sendToChannel(m.io, operand, cpu.Y))
        VIREO_SLOW_OP(0x98, executeReceive<0x98>(m, pc, cpu.A, operand))
        VIREO_SLOW_OP(0x99, executeReceive<0x99>(m, pc, cpu.B, operand))
        VIREO_SLOW_OP(0x9A, executeReceive<0x9A>(m, pc, cpu.X, operand))
        VIREO_SLOW_OP(0x9B, executeReceive<0x9B>(m, pc, cpu.Y, operand))
        // B arithmetic and the other stack registers.
        VIREO_OP(0x9C, incrementB(cpu))
        VIREO_OP(0x9D, decrementB(cpu))
        VIREO_OP(0x9E, pushWord(m, cpu.B))
        VIREO_OP(0x9F, popRegister(m, cpu.B))
        VIREO_OP(0xA0, pushWord(m, cpu.X))
        VIREO_OP(0xA1, popRegister(m, cpu.X))
        VIREO_OP(0xA2, pushWord(m, cpu.Y))
        VIREO_OP(0xA3, popRegister(m, cpu.Y))
        VIREO_JUMP(0xA4, cpu.X)
        VIREO_JUMP(0xA5, cpu.Y)
        VIREO_OP(0xA6, cpu.X = cpu.B)
        VIREO_OP(0xA7, cpu.B = cpu.X)
        VIREO_OP(0xA8, cpu.Y = cpu.B)
        VIREO_OP(0xA9, cpu.B = cpu.Y)
        VIREO_OP(0xAA, cpu.Y = cpu.X)
        VIREO_OP(0xAB, cpu.X = cpu.Y)
        VIREO_OP(0xAC, addToA(cpu, 16))
        VIREO_OP(0xAD, subtractFromA(cpu, 16))
        VIREO_OP(0xAE, incrementMemory(m, operand))
        VIREO_OP(0xAF, decrementMemory(m, operand))
        VIREO_OP(0xB0, cpu.SP = readWord(bus, kStackBase))  // RSP
        VIREO_OP(0xB1, cpu.A = reverseDigits(cpu.A))        // RVD
        VIREO_OP(0xB2, cpu.A = swapBytes(cpu.A))            // SWN
        // Arithmetic with memory operands: IV takes the operand value.
        VIREO_OP(0xB3, addToA(cpu, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(0xB4, subtractFromA(cpu, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(0xB5, addToA(cpu, withIV(cpu, readWord(bus, readWord(bus, operand)))))
        VIREO_OP(0xB6, subtractFromA(cpu, withIV(cpu, readWord(bus, readWord(bus, operand)))))
        // Subroutine calls through the stack.
        case 0xB7: {  // JSPH
            beginStep<0xB7, Pass>(m, pc, operand);
            pushReturnAddress(m, static_cast<Word>(pc + 2));
            return jumpTo<0xB7, Pass>(m, operand);
        }
        case 0xB8: {  // RSPOP
            beginStep<0xB8, Pass>(m, pc, operand);
            cpu.r = 0;
            return jumpTo<0xB8, Pass>(m, popWord(m));
        }
        VIREO_OP(0xB9, cpu.C = 1)
        VIREO_OP(0xBA, cpu.U1 = 1)
        VIREO_OP(0xBB, cpu.U1 = 0)
        VIREO_OP(0xBC, cpu.U2 = 1)
        VIREO_OP(0xBD, cpu.U2 = 0)
        VIREO_BRANCH(0xBE, cpu.U1)
        VIREO_BRANCH(0xBF, !cpu.U1)
        VIREO_BRANCH(0xC0, cpu.U2)
        VIREO_BRANCH(0xC1, !cpu.U2)
        VIREO_OP(0xC2, pushWord(m, statusForStep(cpu)))                 // PSHS
        VIREO_OP(0xC3, sendToChannel(m.io, kTerminalChannel, operand))  // SNDN
        VIREO_SLOW_OP(0xFE, executeBreak<0xFE>(m, pc))
        VIREO_OP(0xFF, cpu.stopReason = StopReason::SoftwareHalt; cpu.halted = true)  // HLT
        default:
            if constexpr (Pass) {
                return runGeneralPassFromFastPath(m, settings);
            } else {
                return executeInvalid(m, pc, opcode, operand);
            }
    }
}

#undef VIREO_OP
#undef VIREO_JUMP
#undef VIREO_BRANCH
#undef VIREO_BRANCH_INDIRECT
#undef VIREO_SLOW_OP
#undef VIREO_ALWAYS_INLINE
// clang-format on

}  // namespace vireo::engine_detail
