// The full pass, every part in its order: interrupt requests, fetch and step, the
// interrupt-entry cycle, timers, total cycles. Written once for both ways of running it:
// plain (core/engine.cpp) and armed for the debugger (core/armed_passes.cpp). Included by
// those two only.
#pragma once

#include "common/settings.h"
#include "core/debug_points.h"
#include "core/dispatch_forms.h"
#include "core/interrupts.h"
#include "core/io_channels.h"
#include "core/machine.h"
#include "core/trace_text.h"

namespace vireo::engine_detail {

// Nothing present at PC: stop with code 5 instead of executing $FFFF; with IGNORE the
// program counter moves on so that the run can go on after the report.
inline void stopAtOpenBus(Machine& machine, const Settings& settings) {
    machine.cpu.stopReason = StopReason::OpenBus;
    machine.cpu.halted = true;
    if (settings.invalidOpBehavior == InvalidOpBehavior::Ignore) {
        machine.cpu.PC = static_cast<Word>(machine.cpu.PC + 1);
    }
}

// Armed: the pass left waiting at a breakpoint goes on from its fetch. Its interrupt part
// is done and its events stay in the list, so that the finished pass holds them all as an
// uninterrupted one would. Returns whether that part entered an interrupt.
inline bool resumeWaitingPass(Machine& machine) {
    machine.debug.passWaiting = false;
    updateArmed(machine);
    return machine.cpu.interruptEntered;
}

// Armed: a breakpoint at `pc` stops the pass before its fetch, unless the caller goes on
// from it. Nothing of the instruction has happened; the next pass finishes this one. The
// machine is left as the pass's interrupt part leaves it, the interrupt-entry latch
// included: it tells the rest of the pass whether to count the entry's cycle. (That part
// may have left a request pending, which the slow-pass word must show.)
inline bool stopsAtBreakpoint(Machine& machine, Word pc, bool entered) {
    DebugPoints& debug = machine.debug;
    if (!debug.breakAt[pc] || debug.resumeAtBreak) return false;
    debug.passWaiting = true;
    machine.cpu.interruptEntered = entered;
    debug.hit = DebugHit{DebugStopKind::Breakpoint, pc, false, 0, 0, pc};
    refreshSlowPassNeeds(machine);
    return true;
}

// The history of the full pass's executed instruction.
inline void recordHistory(DebugPoints& debug, Word pc) {
    debug.history[static_cast<std::size_t>(historySlot(debug.historyCount))] = pc;
    ++debug.historyCount;
}

// `executeStep(machine, settings, pc, opcodeWord, operandWord)` runs the step form.
template <bool Armed, class StepFunction>
[[gnu::always_inline]] inline TraceText fullPass(Machine& machine, const Settings& settings,
                                                 TraceText previous, StepFunction executeStep) {
    MachineState& cpu = machine.cpu;
    bool entered = false;
    if (Armed && machine.debug.passWaiting) {
        entered = resumeWaitingPass(machine);
    } else {
        machine.events.interruptCount = 0;
        if (!fifoEmpty(machine.input) || cpu.pendingInterrupt) {
            entered = serviceInterruptRequests(machine);
        }
    }

    TraceText text = previous;
    const Word pc = cpu.PC;
    if (!machine.bus.present[pc]) {
        stopAtOpenBus(machine, settings);
    } else if (settings.emulationMode == EmulationMode::Fast) {
        if constexpr (Armed) {
            if (stopsAtBreakpoint(machine, pc, entered)) return previous;
            recordHistory(machine.debug, pc);
        }
        // The operand word after $FFFF is the word at $0000.
        text = executeStep(machine, settings, pc, machine.bus.memory[pc],
                           machine.bus.memory[static_cast<Word>(pc + 1)]);
    } else {
        text = TraceText{};  // ACCURATE: no instruction; cycles and timers still advance
    }
    if constexpr (Armed) machine.debug.resumeAtBreak = false;

    // The interrupt-entry cycle counts only for entries at the start of this pass.
    if (entered) ++cpu.instructionCycles;
    cpu.interruptEntered = false;
    const std::uint32_t cycles = cpu.instructionCycles;
    if ((cpu.TCN & kTimerControlBits) == 0) {
        cpu.TA = static_cast<Word>(cpu.TA - cycles);
        cpu.TB = static_cast<Word>(cpu.TB - cycles);
    } else {
        updateTimers(machine, cycles);
    }
    cpu.totalCycles += cycles;
    refreshSlowPassNeeds(machine);
    return text;
}

}  // namespace vireo::engine_detail
