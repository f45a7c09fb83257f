// The three forms of the instruction dispatch (core/instruction_dispatch.h) and how a case
// begins and ends in each. Included by the dispatch only.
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
//   that need more (BRK, RESET, WAIT, HLT, invalid opcodes) make the loop leave before
//   they change anything, and the full pass runs them; a send to the terminal is
//   collected for the caller or makes the loop leave after it.
//
// While the debugger is armed (core/debug_points.h), the step and fast forms run in a
// second instantiation (`Armed`): every data access goes through the watched bus
// (core/watched_bus.h), and the fast loop records the history and also leaves before a
// breakpoint. The plain instantiations are untouched by it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/settings.h"
#include "core/interrupts.h"
#include "core/io_channels.h"
#include "core/machine.h"
#include "core/opcode_table.h"
#include "core/trace_text.h"

namespace vireo::engine_detail {

// Undefined at the end of core/instruction_dispatch.h.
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
    return (opcode >= Op::CPAN && opcode <= Op::CPY) || opcode == Op::CPXY;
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
        case Op::PSH:
        case Op::PSHRT:
        case Op::PSHIR:
        case Op::PSHB:
        case Op::PSHX:
        case Op::PSHY:
        case Op::PSHS: return true;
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
template <Op Code, Form F>
VIREO_ALWAYS_INLINE void beginStep(Machine& m, Word pc, Word& operand) {
    if constexpr (F != Form::Fast) {
        resetStepLatches<F>(m, kOpcodeTable[Code], pc, static_cast<Word>(Code), operand);
    } else if constexpr (readsOperandFirst(Code)) {
        // The operand word after $FFFF is the word at $0000.
        operand = m.bus.memory[static_cast<Word>(pc + 1)];
    }
}

// The end of the step form; the pass form also counts the pass's cycles.
template <Op Code, Form F>
VIREO_ALWAYS_INLINE TraceText finishStep(MachineState& cpu, TraceNote note = TraceNote::None,
                                         std::uint32_t cycles = kOpcodeTable[Code].baseCycles) {
    cpu.calculatedAddress = cpu.IV;
    if constexpr (F == Form::Pass) {
        cpu.TA = static_cast<Word>(cpu.TA - cycles);
        cpu.TB = static_cast<Word>(cpu.TB - cycles);
        cpu.totalCycles += cycles;
    }
    return TraceText{kOpcodeTable[Code].mnemonic, note};
}

template <Op Code>
VIREO_ALWAYS_INLINE FastStep fastStep(Word nextPc, FastEnd end, std::uint32_t extraCycles = 0) {
    return FastStep{nextPc, static_cast<std::uint8_t>(kOpcodeTable[Code].baseCycles + extraCycles),
                    end};
}

template <Op Code>
constexpr Word kLength = kOpcodeTable[Code].hasOperand ? 2 : 1;

// Whether the fast loop leaves before the pass at `nextPc`: nothing is present there (the
// full pass stops at the open bus), or, armed, a breakpoint is set there (the full pass
// stops before the instruction).
template <bool Armed>
VIREO_ALWAYS_INLINE bool leavesBefore(const Machine& m, Word nextPc) {
    if constexpr (Armed) {
        return !m.bus.present[nextPc] || m.debug.breakAt[nextPc];
    } else {
        return !m.bus.present[nextPc];
    }
}

// The history in the armed fast loop. The ring fills downward, and the loop runs no more
// passes than fit before it wraps (armedPassLimit), so that a pass's place is a fixed base
// plus its count of passes left: one store a pass. The count grows by the passes run when
// the loop leaves (a pass it leaves before is written again by the full pass that runs it).
inline int armedPassLimit(const Machine& m, int limit) {
    const int room = historySlot(m.debug.historyCount) + 1;
    return limit < room ? limit : room;
}
template <bool Armed>
VIREO_ALWAYS_INLINE int historyBase(const Machine& m, int limit) {
    if constexpr (Armed) {
        return historySlot(m.debug.historyCount) - limit;
    } else {
        return 0;
    }
}
VIREO_ALWAYS_INLINE void recordHistoryAt(Machine& m, int base, int left, Word pc) {
    m.debug.history[static_cast<unsigned>(base + left)] = pc;
}
VIREO_ALWAYS_INLINE void keepHistory(Machine& m, int passes) {
    m.debug.historyCount += static_cast<std::uint32_t>(passes);
}

// The instruction did not load PC: advance past its one or two words.
template <Op Code, Form F>
VIREO_ALWAYS_INLINE StepResult<F> advance(Machine& m, Word pc) {
    const Word next = static_cast<Word>(pc + kLength<Code>);
    if constexpr (F != Form::Fast) {
        m.cpu.PC = next;
        return finishStep<Code, F>(m.cpu);
    } else {
        return fastStep<Code>(next, FastEnd::Plain);
    }
}

template <Op Code, Form F>
VIREO_ALWAYS_INLINE StepResult<F> jumpTo(Machine& m, Word target) {
    if constexpr (F != Form::Fast) {
        m.cpu.PC = target;
        m.cpu.pcLoaded = true;
        return finishStep<Code, F>(m.cpu);
    } else {
        return fastStep<Code>(target, FastEnd::Jumped);
    }
}

VIREO_ALWAYS_INLINE Word withIV(MachineState& cpu, Word value) {
    cpu.IV = value;
    return value;
}

// A taken branch loads PC and costs `Extra` more cycles; one not taken moves past its two
// words.
template <Op Code, Form F, std::uint32_t Extra>
VIREO_ALWAYS_INLINE StepResult<F> takeBranch(MachineState& cpu, Word target) {
    if constexpr (F != Form::Fast) {
        constexpr std::uint32_t cycles = kOpcodeTable[Code].baseCycles + Extra;
        cpu.PC = target;
        cpu.pcLoaded = true;
        cpu.branchTaken = true;
        cpu.instructionCycles = cycles;
        return finishStep<Code, F>(cpu, TraceNote::None, cycles);
    } else {
        return fastStep<Code>(target, FastEnd::BranchTaken, Extra);
    }
}

template <Op Code, Form F>
VIREO_ALWAYS_INLINE StepResult<F> branchIf(Machine& m, Word pc, bool condition, Word target) {
    if (condition) return takeBranch<Code, F, 2>(m.cpu, target);
    return advance<Code, F>(m, pc);
}

// BEI / BNI: the target is the word at the operand, read (and left in IV) when the branch
// is taken, which costs 3 more cycles.
template <Op Code, Form F, class Bus>
VIREO_ALWAYS_INLINE StepResult<F> branchIndirectIf(Machine& m, Bus& bus, Word pc, bool condition,
                                                   Word pointer) {
    if (condition) return takeBranch<Code, F, 3>(m.cpu, withIV(m.cpu, readWord(bus, pointer)));
    return advance<Code, F>(m, pc);
}

// RTS / RTI: PC is loaded only when the instruction returns.
template <Op Code, Form F>
VIREO_ALWAYS_INLINE StepResult<F> returnIf(Machine& m, Word pc, bool returned, TraceNote note) {
    if constexpr (F != Form::Fast) {
        if (returned) {
            m.cpu.pcLoaded = true;
        } else {
            m.cpu.PC = static_cast<Word>(pc + 1);
        }
        return finishStep<Code, F>(m.cpu, note);
    } else {
        if (returned) return fastStep<Code>(m.cpu.PC, FastEnd::Returned);
        return fastStep<Code>(static_cast<Word>(pc + 1), FastEnd::NotReturned);
    }
}

// SNDA..SNDY, SNDN. A write to the terminal's channel needs the run loop (see VIREO_SEND);
// for every send the fast form tells the loop whether a channel latched the value.
VIREO_ALWAYS_INLINE bool writesTerminal(const IoChannels& io, Word channelOperand) {
    return (channelOperand & 15u) == kTerminalChannel && io.channelConnected[kTerminalChannel];
}

template <Op Code, Form F>
VIREO_ALWAYS_INLINE StepResult<F> send(Machine& m, Word pc, Word channelOperand, Word value) {
    sendToChannel(m.io, channelOperand, value);
    if constexpr (F != Form::Fast) {
        return advance<Code, F>(m, pc);
    } else {
        const FastEnd end =
            m.io.channelConnected[channelOperand & 15u] ? FastEnd::Sent : FastEnd::Plain;
        return fastStep<Code>(static_cast<Word>(pc + kLength<Code>), end);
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
template <Op Code>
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
    return finishStep<Code, Form::Step>(cpu, note);
}

// RESET: the CPU reset; the step ends with PC at the reset vector, not advanced past it.
template <Op Code>
inline TraceText executeReset(Machine& m) {
    resetCpu(m);
    m.cpu.pcLoaded = true;
    m.cpu.instructionDone = true;
    return finishStep<Code, Form::Step>(m.cpu);
}

// BRK: a software interrupt request. Made during a step it is always recorded as pending
// and entered (or dropped, with D set) by the next pass.
template <Op Code>
inline TraceText executeBreak(Machine& m, Word pc) {
    m.cpu.instructionDone = false;
    requestInterrupt(m, InterruptKind::Software, 0);
    m.cpu.instructionDone = true;
    return advance<Code, Form::Step>(m, pc);
}

// HLT: the machine stops (code 1) after moving past the instruction.
template <Op Code>
inline TraceText executeHalt(Machine& m, Word pc) {
    m.cpu.stopReason = StopReason::SoftwareHalt;
    m.cpu.halted = true;
    return advance<Code, Form::Step>(m, pc);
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

// The same while the debugger is armed (core/debug_points.h): the full pass, and up to
// `limit` fast passes from a PC without a breakpoint. Defined in core/armed_passes.cpp.
TraceText runArmedFullPass(Machine& machine, const Settings& settings, TraceText previous);
FastRun runArmedFastPasses(Machine& m, const Settings& settings, int limit, int writeRoom);

template <Form F>
using DispatchResult = std::conditional_t<F == Form::Fast, FastRun, TraceText>;

}  // namespace vireo::engine_detail
