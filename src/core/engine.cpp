// The step, the full pass, and the batches of passes.
//
// A pass that needs nothing but the fetch (no key queued, no pending request, no timer
// event near, FAST mode, a word present at PC) runs in the loop of fast passes: the fast
// form of the dispatch does the instruction's work on the program-visible state, and the
// loop keeps PC, the cycle count and the pass count in registers. The step latches, the
// trace text, the cycle and timer counts and the pass's event list are written once, for
// the last pass, when the loop leaves after it (the budget is spent, no word is present
// at the next PC, or a write to the terminal that the batch does not collect); an
// instruction that needs more makes the loop leave before it changes anything. Every
// other pass is the full pass, which does every part of a pass in its order: interrupt
// requests, fetch and step, the interrupt-entry cycle, timers, total cycles. Nothing
// allocates.
#include "core/engine.h"

#include <algorithm>
#include <climits>

#include "core/full_pass.h"
#include "core/instruction_dispatch.h"
#include "core/interrupts.h"
#include "core/io_channels.h"

namespace vireo {

namespace engine_detail {

namespace {

[[gnu::noinline]] TraceText executeStep(Machine& machine, const Settings& settings, Word pc,
                                        Word opcodeWord, Word operandWord) {
    return executeInstruction<Form::Step>(machine, settings, pc, opcodeWord, operandWord, 0);
}

// A fast pass enters no interrupt: it costs its instruction's cycles.
constexpr std::uint32_t kMostFastPassCycles = kMostInstructionCycles;

// How many fast passes surely raise no timer event: none while the buzzer sounds; with
// the timer B interrupt on, as many as cannot bring TB to zero (the next cycle at which
// something happens); otherwise any number.
int quietTimerPasses(const MachineState& cpu) {
    const Word control = cpu.TCN;
    if (control & kBuzzer) return 0;
    if (!(control & kTimerBInterrupt)) return INT_MAX;
    if (control & kTimerBStop) return cpu.TB == 0 ? 0 : INT_MAX;
    const std::uint32_t untilZero = control & kTimerBUp ? 0x10000u - cpu.TB : cpu.TB;
    const std::uint32_t distance = untilZero == 0 ? 0x10000u : untilZero;
    return static_cast<int>((distance - 1) / kMostFastPassCycles);
}

void countCycles(MachineState& cpu, std::uint32_t cycles) {
    countTimers(cpu, cycles);
    cpu.totalCycles += cycles;
}

// Up to `limit` fast passes (at least one); the caller has found a word present at PC
// (and, armed, no breakpoint and no pass waiting). Up to `writeRoom` terminal writes are
// collected.
template <bool Armed>
FastRun runFastPasses(Machine& m, const Settings& settings, int limit, int writeRoom) {
    if constexpr (Armed) {
        return runArmedFastPasses(m, settings, limit, writeRoom);
    } else {
        return executeInstruction<Form::Fast>(m, settings, m.cpu.PC, 0, 0, limit, writeRoom);
    }
}

// Whether a fast pass may start at PC: armed, not at a breakpoint (the full pass stops
// there) and not with a pass waiting at one (the full pass finishes it).
template <bool Armed>
bool fastPassesMayStart(const Machine& m) {
    if constexpr (Armed) {
        return !m.debug.passWaiting && !m.debug.breakAt[m.cpu.PC];
    } else {
        return true;
    }
}

// Whether the batch ends after the pass just run, and why: the debugger stopped it (armed
// only), or the run loop must see the machine (a terminal write it did not collect, a
// stop, a buzzer pulse, an interrupt event when the caller asks for them), or the budget
// is spent. The first that holds, in BatchStop's order. After a run of fast passes only a
// watch, the terminal write, the stop and the budget can hold: a fast pass pulses no
// buzzer and records no interrupt event.
template <bool Armed>
bool batchEnds(const Machine& m, const PassBatch& batch, int pulsesBefore, int passes,
               BatchStop& why) {
    if (Armed && debugStopPending(m.debug)) {
        why = BatchStop::DebugStop;
    } else if (terminalWritePending(m)) {
        why = BatchStop::TerminalWrite;
    } else if (m.cpu.halted) {
        why = BatchStop::Halted;
    } else if (m.events.buzzerPulses != pulsesBefore) {
        why = BatchStop::BuzzerPulse;
    } else if (batch.stopOnInterruptEvents && m.events.interruptCount > 0) {
        why = BatchStop::InterruptEvent;
    } else if (passes >= batch.maxPasses) {
        why = BatchStop::Budget;
    } else {
        return false;
    }
    return true;
}

}  // namespace

TraceText runFullPass(Machine& machine, const Settings& settings, TraceText previous) {
    return fullPass<false>(machine, settings, previous, executeStep);
}

// The last fast pass leaves the step latches, the trace text and the (empty) event list
// exactly as the step form and the full pass would have; PC, the cycle count and the
// timers take what the loop kept in registers.
FastRun leaveAfterPass(Machine& m, Word pc, Word opcode, Word operand, Word nextPc,
                       std::uint32_t passCycles, FastEnd end, FastTotals totals) {
    const DecodedInstruction& info = kOpcodeTable[opcode];
    MachineState& cpu = m.cpu;
    cpu.hasOperand = info.hasOperand;
    cpu.calculatesAddress = info.calculatesAddress;
    cpu.pcLoaded =
        end == FastEnd::Jumped || end == FastEnd::BranchTaken || end == FastEnd::Returned;
    cpu.branchTaken = end == FastEnd::BranchTaken;
    cpu.compareDone = setsCompareLatch(opcode);
    cpu.waitSeen = false;
    cpu.instructionDone = true;
    cpu.interruptEntered = false;
    m.io.channelWritten = end == FastEnd::Sent;
    cpu.instructionAddress = pc;
    cpu.I1 = opcode;
    // A one-word instruction that changes no memory left the word after it as it was.
    cpu.I2 = readsOperandFirst(opcode) ? operand : m.bus.memory[static_cast<Word>(pc + 1)];
    cpu.instructionCycles = passCycles;
    cpu.calculatedAddress = cpu.IV;
    m.events.interruptCount = 0;
    cpu.PC = nextPc;
    countCycles(cpu, totals.cycles);
    TraceNote note = TraceNote::None;
    if (end == FastEnd::Returned) note = TraceNote::Returned;
    if (end == FastEnd::NotReturned) note = TraceNote::ReturnFlagNotSet;
    return FastRun{TraceText{info.mnemonic, note}, totals.passes, true};
}

// The passes before were not recorded: the full pass that runs the instruction at `pc`
// sets every step latch and the event list anew.
FastRun leaveBeforePass(Machine& m, Word pc, std::uint32_t cycles, int passes) {
    m.cpu.PC = pc;
    countCycles(m.cpu, cycles);
    if (passes > 0) m.cpu.instructionDone = true;
    return FastRun{TraceText{}, passes, false};
}

}  // namespace engine_detail

TraceText step(Machine& machine, const Settings& settings, Word opcodeWord, Word operandWord) {
    return engine_detail::executeStep(machine, settings, machine.cpu.PC, opcodeWord, operandWord);
}

namespace {

// The batch: fast passes while nothing needs more than the fetch, the full pass for every
// other, until a pass needs the run loop. One test before the fast loop covers the queued
// key, the pending request, the timer control bits and the mode; the loop itself tests
// only the pass count and the word at the next PC (and, armed, its breakpoint).
template <bool Armed>
BatchResult runPasses(Machine& machine, const Settings& settings, TraceText previous,
                      PassBatch batch) {
    using namespace engine_detail;
    constexpr std::uint8_t kFastPassNeeds =
        Armed ? kNeedTimerControl | kNeedDebug : kNeedTimerControl;
    const bool fastMode = settings.emulationMode == EmulationMode::Fast;
    TraceText text = previous;
    int passes = 0;
    BatchStop why = BatchStop::Budget;
    machine.events.terminalWriteCount = 0;
    if constexpr (Armed) clearDebugHit(machine.debug);
    for (;;) {
        const int pulsesBefore = machine.events.buzzerPulses;
        if (fastMode && (machine.slowPassNeeds & ~kFastPassNeeds) == 0 &&
            machine.bus.present[machine.cpu.PC] && fastPassesMayStart<Armed>(machine)) [[likely]] {
            int limit = batch.maxPasses - passes;
            if (machine.slowPassNeeds & kNeedTimerControl)
                limit = std::min(limit, quietTimerPasses(machine.cpu));
            if (machine.cpu.halted) limit = std::min(limit, 1);
            if (limit > 0) {
                const int writeRoom =
                    batch.collectTerminalWrites
                        ? PassEvents::kTerminalWriteCapacity - machine.events.terminalWriteCount
                        : 0;
                // The first pass reaches its fetch at a PC without a breakpoint.
                if constexpr (Armed) machine.debug.resumeAtBreak = false;
                const FastRun run = runFastPasses<Armed>(machine, settings, limit, writeRoom);
                passes += run.passes;
                if (run.recorded) {
                    text = run.text;
                    if (batchEnds<Armed>(machine, batch, pulsesBefore, passes, why))
                        return {text, passes, why};
                    continue;
                }
            }
        }
        if constexpr (Armed) {
            text = runArmedFullPass(machine, settings, text);
        } else {
            text = runFullPass(machine, settings, text);
        }
        ++passes;
        if (batchEnds<Armed>(machine, batch, pulsesBefore, passes, why)) return {text, passes, why};
    }
}

// A single pass that needs more than the fetch: the full pass, or armed its armed form.
[[gnu::noinline]] TraceText runSlowPass(Machine& machine, const Settings& settings,
                                        TraceText previous) {
    if (machine.slowPassNeeds & kNeedDebug) {
        clearDebugHit(machine.debug);
        return engine_detail::runArmedFullPass(machine, settings, previous);
    }
    return engine_detail::runFullPass(machine, settings, previous);
}

[[gnu::noinline]] BatchResult runArmedPasses(Machine& machine, const Settings& settings,
                                             TraceText previous, PassBatch batch) {
    return runPasses<true>(machine, settings, previous, batch);
}

}  // namespace

BatchResult runMachinePasses(Machine& machine, const Settings& settings, TraceText previous,
                             PassBatch batch) {
    if (machine.slowPassNeeds & kNeedDebug) [[unlikely]]
        return runArmedPasses(machine, settings, previous, batch);
    return runPasses<false>(machine, settings, previous, batch);
}

// A single pass that needs nothing but the fetch is the step and the count-down of both
// timers: with no key queued, no request pending and TCN clear, the full pass does nothing
// else (the step may queue a request or reset the machine, which the next pass sees).
TraceText runMachinePass(Machine& machine, const Settings& settings, TraceText previous) {
    using namespace engine_detail;
    MachineState& cpu = machine.cpu;
    const Word pc = cpu.PC;
    if (machine.slowPassNeeds != 0 || settings.emulationMode != EmulationMode::Fast ||
        !machine.bus.present[pc]) [[unlikely]] {
        return runSlowPass(machine, settings, previous);
    }
    machine.events.interruptCount = 0;
    return executeInstruction<Form::Pass>(machine, settings, pc, machine.bus.memory[pc],
                                          machine.bus.memory[static_cast<Word>(pc + 1)], 0);
}

}  // namespace vireo
