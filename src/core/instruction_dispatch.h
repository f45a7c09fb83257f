// The instruction dispatch, included by the engine's sources only. Every opcode has its own
// case, into which the opcode table's length, cycles, trace flag and mnemonic are built
// as constants; the instruction families' inline functions do the work.
//
// The dispatch exists in three forms:
// - the step form (Form::Step) executes one instruction with every step latch, which is
//   what `step` and the full pass do;
// - the pass form (Form::Pass) is the step form followed by the rest of a pass that needs
//   nothing but the fetch: both timers count down and the total grows by the case's own
//   cycle count (a single runMachinePass);
// - the fast form (Form::Fast) is the loop of fast passes of runMachinePasses, which runs
//   only while no pass needs more than the fetch. A case does the instruction's work on
//   the program-visible state and knows where the program goes on, the pass's cycles and
//   how the instruction ended; it stores no step latch, no PC and no cycle count (the loop
//   keeps those in registers and records the last pass's when it leaves). Instructions
//   that need more (BRK, RESET, WAIT, HLT, invalid opcodes, a send to the terminal) make
//   the loop leave before they change anything, and the full pass runs them.
#pragma once

#include <cstdint>
#include <type_traits>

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

enum class Form { Step, Pass, Fast };

// How an instruction of the fast form ended, which is all the loop needs to rebuild its
// step latches and trace text.
enum class FastEnd : std::uint8_t {
    Plain,        // moved past its words
    Jumped,       // loaded PC
    BranchTaken,  // a taken branch (loaded PC, extra cycles)
    Returned,     // RTS / RTI returned (loaded PC)
    NotReturned,  // RTS / RTI found its flag clear
    Sent,         // a channel latched the value (never channel 0: the full pass writes it)
};

struct FastStep {
    Word nextPc;
    std::uint8_t cycles;
    FastEnd end;
};

template <Form F>
using StepResult = std::conditional_t<F == Form::Fast, FastStep, TraceText>;

// The compares set the compare latch (the trace prints their result flags).
constexpr bool setsCompareLatch(unsigned opcode) {
    return (opcode >= 0x4B && opcode <= 0x55) || opcode == 0x93;
}

// The per-step latches, set at the start of every step of the step form from the
// opcode's table entry. instructionDone is set here rather than at the end: nothing inside
// a step looks at it except an interrupt request, and the one instruction that makes one
// (BRK) records it as pending, as a request during a step always is. The pass form also
// clears the interrupt-entry latch here, as the first part of its pass (one store then
// sets all eight); a step alone leaves it, for the pass counts entries made before it.
template <Form F = Form::Step>
VIREO_ALWAYS_INLINE void resetStepLatches(Machine& m, const DecodedInstruction& info, Word pc,
                                          Word opcode, Word operand) {
    MachineState& cpu = m.cpu;
    cpu.hasOperand = info.hasOperand;
    cpu.calculatesAddress = info.calculatesAddress;
    cpu.pcLoaded = false;
    cpu.branchTaken = false;
    // Only a compare sets it, and nothing in a compare reads it.
    cpu.compareDone = setsCompareLatch(opcode);
    cpu.waitSeen = false;
    cpu.instructionDone = true;
    if constexpr (F == Form::Pass) cpu.interruptEntered = false;
    m.io.channelWritten = false;
    cpu.instructionAddress = pc;
    cpu.I1 = opcode;
    cpu.I2 = operand;
    cpu.instructionCycles = info.baseCycles;
}

// The one-word instructions that may write memory (the pushes): the word after them is
// read before they run, since it is what I2 records.
constexpr bool pushesWithOneWord(unsigned opcode) {
    switch (opcode) {
        case 0x5F:  // PSH
        case 0x61:  // PSHRT
        case 0x63:  // PSHIR
        case 0x9E:  // PSHB
        case 0xA0:  // PSHX
        case 0xA2:  // PSHY
        case 0xC2:  // PSHS
            return true;
        default: return false;
    }
}
// Whether the fast form reads the operand word before the instruction runs. Other
// one-word instructions change no memory, so the loop reads it only when it records one.
constexpr bool readsOperandFirst(unsigned opcode) {
    return kOpcodeTable[opcode].hasOperand || pushesWithOneWord(opcode);
}

// The start of every case: the step and pass forms reset the step latches, the fast form
// fetches the operand word where the instruction needs it.
template <unsigned Op, Form F>
VIREO_ALWAYS_INLINE void beginStep(Machine& m, Word pc, Word& operand) {
    if constexpr (F != Form::Fast) {
        resetStepLatches<F>(m, kOpcodeTable[Op], pc, static_cast<Word>(Op), operand);
    } else if constexpr (readsOperandFirst(Op)) {
        // The operand word after $FFFF is the word at $0000.
        operand = m.bus.memory[static_cast<Word>(pc + 1)];
    }
}

// The end of the step form; the pass form also counts the pass's cycles.
template <unsigned Op, Form F>
VIREO_ALWAYS_INLINE TraceText finishStep(MachineState& cpu, TraceNote note = TraceNote::None,
                                         std::uint32_t cycles = kOpcodeTable[Op].baseCycles) {
    cpu.calculatedAddress = cpu.IV;
    if constexpr (F == Form::Pass) {
        cpu.TA = static_cast<Word>(cpu.TA - cycles);
        cpu.TB = static_cast<Word>(cpu.TB - cycles);
        cpu.totalCycles += cycles;
    }
    return TraceText{kOpcodeTable[Op].mnemonic, note};
}

template <unsigned Op>
VIREO_ALWAYS_INLINE FastStep fastStep(Word nextPc, FastEnd end, std::uint32_t extraCycles = 0) {
    return FastStep{nextPc, static_cast<std::uint8_t>(kOpcodeTable[Op].baseCycles + extraCycles),
                    end};
}

template <unsigned Op>
constexpr Word kLength = kOpcodeTable[Op].hasOperand ? 2 : 1;

// The instruction did not load PC: advance past its one or two words.
template <unsigned Op, Form F>
VIREO_ALWAYS_INLINE StepResult<F> advance(Machine& m, Word pc) {
    const Word next = static_cast<Word>(pc + kLength<Op>);
    if constexpr (F != Form::Fast) {
        m.cpu.PC = next;
        return finishStep<Op, F>(m.cpu);
    } else {
        return fastStep<Op>(next, FastEnd::Plain);
    }
}

template <unsigned Op, Form F>
VIREO_ALWAYS_INLINE StepResult<F> jumpTo(Machine& m, Word target) {
    if constexpr (F != Form::Fast) {
        m.cpu.PC = target;
        m.cpu.pcLoaded = true;
        return finishStep<Op, F>(m.cpu);
    } else {
        return fastStep<Op>(target, FastEnd::Jumped);
    }
}

VIREO_ALWAYS_INLINE Word withIV(MachineState& cpu, Word value) {
    cpu.IV = value;
    return value;
}

// A taken branch loads PC and costs `Extra` more cycles; one not taken moves past its two
// words.
template <unsigned Op, Form F, std::uint32_t Extra>
VIREO_ALWAYS_INLINE StepResult<F> takeBranch(MachineState& cpu, Word target) {
    if constexpr (F != Form::Fast) {
        constexpr std::uint32_t cycles = kOpcodeTable[Op].baseCycles + Extra;
        cpu.PC = target;
        cpu.pcLoaded = true;
        cpu.branchTaken = true;
        cpu.instructionCycles = cycles;
        return finishStep<Op, F>(cpu, TraceNote::None, cycles);
    } else {
        return fastStep<Op>(target, FastEnd::BranchTaken, Extra);
    }
}

template <unsigned Op, Form F>
VIREO_ALWAYS_INLINE StepResult<F> branchIf(Machine& m, Word pc, bool condition, Word target) {
    if (condition) return takeBranch<Op, F, 2>(m.cpu, target);
    return advance<Op, F>(m, pc);
}

// BEI / BNI: the target is the word at the operand, read (and left in IV) when the branch
// is taken, which costs 3 more cycles.
template <unsigned Op, Form F>
VIREO_ALWAYS_INLINE StepResult<F> branchIndirectIf(Machine& m, Word pc, bool condition,
                                                   Word pointer) {
    if (condition) return takeBranch<Op, F, 3>(m.cpu, withIV(m.cpu, readWord(m.bus, pointer)));
    return advance<Op, F>(m, pc);
}

// RTS / RTI: PC is loaded only when the instruction returns.
template <unsigned Op, Form F>
VIREO_ALWAYS_INLINE StepResult<F> returnIf(Machine& m, Word pc, bool returned, TraceNote note) {
    if constexpr (F != Form::Fast) {
        if (returned) {
            m.cpu.pcLoaded = true;
        } else {
            m.cpu.PC = static_cast<Word>(pc + 1);
        }
        return finishStep<Op, F>(m.cpu, note);
    } else {
        if (returned) return fastStep<Op>(m.cpu.PC, FastEnd::Returned);
        return fastStep<Op>(static_cast<Word>(pc + 1), FastEnd::NotReturned);
    }
}

// SNDA..SNDY, SNDN. A write to the terminal's channel needs the run loop, so the fast form
// leaves it to the full pass (see VIREO_SEND); for the others it tells the loop whether a
// channel latched the value.
VIREO_ALWAYS_INLINE bool writesTerminal(const IoChannels& io, Word channelOperand) {
    return (channelOperand & 15u) == kTerminalChannel && io.channelConnected[kTerminalChannel];
}

template <unsigned Op, Form F>
VIREO_ALWAYS_INLINE StepResult<F> send(Machine& m, Word pc, Word channelOperand, Word value) {
    sendToChannel(m.io, channelOperand, value);
    if constexpr (F != Form::Fast) {
        return advance<Op, F>(m, pc);
    } else {
        const FastEnd end =
            m.io.channelConnected[channelOperand & 15u] ? FastEnd::Sent : FastEnd::Plain;
        return fastStep<Op>(static_cast<Word>(pc + kLength<Op>), end);
    }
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
    return finishStep<Op, Form::Step>(cpu, note);
}

// RESET: the CPU reset; the step ends with PC at the reset vector, not advanced past it.
template <unsigned Op>
inline TraceText executeReset(Machine& m) {
    resetCpu(m);
    m.cpu.pcLoaded = true;
    m.cpu.instructionDone = true;
    return finishStep<Op, Form::Step>(m.cpu);
}

// BRK: a software interrupt request. Made during a step it is always recorded as pending
// and entered (or dropped, with D set) by the next pass.
template <unsigned Op>
inline TraceText executeBreak(Machine& m, Word pc) {
    m.cpu.instructionDone = false;
    requestInterrupt(m, InterruptKind::Software, 0);
    m.cpu.instructionDone = true;
    return advance<Op, Form::Step>(m, pc);
}

// HLT: the machine stops (code 1) after moving past the instruction.
template <unsigned Op>
inline TraceText executeHalt(Machine& m, Word pc) {
    m.cpu.stopReason = StopReason::SoftwareHalt;
    m.cpu.halted = true;
    return advance<Op, Form::Step>(m, pc);
}

// What the loop of fast passes hands back when it leaves.
struct FastRun {
    TraceText text;
    int passes;
    bool recorded;  // the last pass was recorded; false: the full pass must run the next one
};

// What the loop has kept in registers: the cycles of its passes and their number.
struct FastTotals {
    std::uint32_t cycles;
    int passes;
};

// Leaving the loop of fast passes after the pass `done` of the instruction at `pc`, or
// before the instruction at `pc`, which needs the full pass. Defined in core/engine.cpp.
// (The fields of `done` travel apart, so that a case makes them only when it leaves.)
FastRun leaveAfterPass(Machine& m, Word pc, Word opcode, Word operand, Word nextPc,
                       std::uint32_t passCycles, FastEnd end, FastTotals totals);
FastRun leaveBeforePass(Machine& m, Word pc, std::uint32_t cycles, int passes);

// The whole pass, every part in its order: interrupts, fetch and step, interrupt cycle,
// timers. Defined in core/engine.cpp.
TraceText runFullPass(Machine& machine, const Settings& settings, TraceText previous);

template <Form F>
using DispatchResult = std::conditional_t<F == Form::Fast, FastRun, TraceText>;

// The end of every case. The step and pass forms return the step's text. The fast form
// counts the pass, leaves when the budget is spent or nothing is present at the next PC,
// and otherwise goes on with the next instruction, so that each case has its own copy of
// the loop's tail with its cycle count built in.
#define VIREO_END(ending)                                                                        \
    if constexpr (F != Form::Fast) {                                                             \
        return ending;                                                                           \
    } else {                                                                                     \
        const FastStep done_ = ending;                                                           \
        cycles += done_.cycles;                                                                  \
        if (--left == 0 || !m.bus.present[done_.nextPc]) [[unlikely]] {                          \
            return leaveAfterPass(m, pc, opcode, operand, done_.nextPc, done_.cycles, done_.end, \
                                  FastTotals{cycles, limit - left});                             \
        }                                                                                        \
        pc = done_.nextPc;                                                                       \
        continue;                                                                                \
    }
// An instruction that the fast and pass forms leave to the full pass: the fast loop
// leaves before it; the pass form hands the whole pass over, so that its own path calls
// nothing out of line.
#define VIREO_TO_FULL_PASS()                                 \
    if constexpr (F == Form::Fast) {                         \
        return leaveBeforePass(m, pc, cycles, limit - left); \
    } else if constexpr (F == Form::Pass) {                  \
        return runFullPass(m, settings, TraceText{});        \
    }

// clang-format off
#define VIREO_OP(op, ...)                 \
    case op: {                            \
        beginStep<op, F>(m, pc, operand); \
        __VA_ARGS__;                      \
        VIREO_END((advance<op, F>(m, pc))) \
    }
#define VIREO_JUMP(op, target)               \
    case op: {                               \
        beginStep<op, F>(m, pc, operand); \
        VIREO_END((jumpTo<op, F>(m, (target)))) \
    }
#define VIREO_BRANCH(op, condition)                             \
    case op: {                                                  \
        beginStep<op, F>(m, pc, operand);                    \
        VIREO_END((branchIf<op, F>(m, pc, (condition), operand))) \
    }
#define VIREO_BRANCH_INDIRECT(op, condition)                            \
    case op: {                                                          \
        beginStep<op, F>(m, pc, operand);                            \
        VIREO_END((branchIndirectIf<op, F>(m, pc, (condition), operand))) \
    }
#define VIREO_SEND(op, channelOperand, value)                  \
    case op: {                                                 \
        beginStep<op, F>(m, pc, operand);                      \
        if constexpr (F == Form::Fast) {                      \
            if (writesTerminal(m.io, (channelOperand)))        \
                return leaveBeforePass(m, pc, cycles, limit - left); \
        }                                                      \
        VIREO_END((send<op, F>(m, pc, (channelOperand), (value))))  \
    }
// RCVA..RCVY: taking a byte from the keyboard queue may call out of line.
#define VIREO_RECEIVE(op, reg)                                              \
    case op: {                                                              \
        if constexpr (F == Form::Pass) return runFullPass(m, settings, TraceText{}); \
        beginStep<op, F>(m, pc, operand);                                   \
        loadRegister(cpu, (reg), receiveFromChannel(m, operand));           \
        VIREO_END((advance<op, F>(m, pc)))                                  \
    }
// Opcodes the fast and pass forms leave to the full pass; `execution` gives the step's
// text.
#define VIREO_SLOW_OP(op, execution)                        \
    case op: {                                              \
        VIREO_TO_FULL_PASS()                                \
        if constexpr (F == Form::Step) {                    \
            beginStep<op, F>(m, pc, operand);               \
            return execution;                               \
        }                                                   \
    }

// The step and pass forms execute the instruction of the two words given. The fast form
// fetches and executes instructions from `pc` on, at most `limit` of them (at least one; a
// word is present at `pc`), and leaves as described at VIREO_END.
template <Form F>
VIREO_ALWAYS_INLINE DispatchResult<F> executeInstruction(Machine& m, const Settings& settings,
                                                         Word pc, Word opcode, Word operand,
                                                         [[maybe_unused]] int limit) {
    MachineState& cpu = m.cpu;
    MemoryBus& bus = m.bus;
    [[maybe_unused]] std::uint32_t cycles = 0;
    [[maybe_unused]] int left = limit;
    for (;;) {
    if constexpr (F == Form::Fast) opcode = bus.memory[pc];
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
            beginStep<0x49, F>(m, pc, operand);
            cpu.IV = static_cast<Word>(pc + 2);
            saveReturnAddress(cpu, cpu.IV);
            VIREO_END((jumpTo<0x49, F>(m, operand)))
        }
        case 0x4A: {  // JSI
            beginStep<0x4A, F>(m, pc, operand);
            saveReturnAddress(cpu, static_cast<Word>(pc + 2));
            VIREO_END((jumpTo<0x4A, F>(m, withIV(cpu, readWord(bus, operand)))))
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
            beginStep<0x5D, F>(m, pc, operand);
            TraceNote note;
            const bool returned = returnFromSubroutine(cpu, note);
            VIREO_END((returnIf<0x5D, F>(m, pc, returned, note)))
        }
        case 0x5E: {  // RTI
            beginStep<0x5E, F>(m, pc, operand);
            TraceNote note;
            const bool returned = returnFromInterrupt(cpu, note);
            VIREO_END((returnIf<0x5E, F>(m, pc, returned, note)))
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
        VIREO_SEND(0x94, operand, cpu.A)
        VIREO_SEND(0x95, operand, cpu.B)
        VIREO_SEND(0x96, operand, cpu.X)
        VIREO_SEND(0x97, operand, cpu.Y)
        VIREO_RECEIVE(0x98, cpu.A)
        VIREO_RECEIVE(0x99, cpu.B)
        VIREO_RECEIVE(0x9A, cpu.X)
        VIREO_RECEIVE(0x9B, cpu.Y)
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
            beginStep<0xB7, F>(m, pc, operand);
            pushReturnAddress(m, static_cast<Word>(pc + 2));
            VIREO_END((jumpTo<0xB7, F>(m, operand)))
        }
        case 0xB8: {  // RSPOP
            beginStep<0xB8, F>(m, pc, operand);
            cpu.r = 0;
            VIREO_END((jumpTo<0xB8, F>(m, popWord(m))))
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
        VIREO_SEND(0xC3, kTerminalChannel, operand)  // SNDN
        VIREO_SLOW_OP(0xFE, executeBreak<0xFE>(m, pc))
        VIREO_SLOW_OP(0xFF, executeHalt<0xFF>(m, pc))
        default:
            VIREO_TO_FULL_PASS()
            if constexpr (F == Form::Step) return executeInvalid(m, pc, opcode, operand);
    }
    }
}

#undef VIREO_OP
#undef VIREO_JUMP
#undef VIREO_BRANCH
#undef VIREO_BRANCH_INDIRECT
#undef VIREO_SEND
#undef VIREO_END
#undef VIREO_TO_FULL_PASS
#undef VIREO_RECEIVE
#undef VIREO_SLOW_OP
#undef VIREO_ALWAYS_INLINE
// clang-format on

}  // namespace vireo::engine_detail
