// An independent rendering of the pass, written from its rules with plain stores and only
// the public core operations (step, requestInterrupt, fifo helpers); the rule by which a
// batch of passes ends, and a batch of reference passes run by it; and a comparison of two
// machines. The randomized tests and the engine fuzzer run the real runMachinePass and
// runMachinePasses and this reference side by side on identical machines. No GoogleTest
// here, so that the fuzzer can include it too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/settings.h"
#include "core/engine.h"
#include "core/interrupts.h"
#include "core/machine.h"

namespace vireo::reference {

inline void record(Machine& m, InterruptEvent::Source source, InterruptKind kind,
                   std::int32_t value, Word target, bool beforeCompletion) {
    PassEvents& events = m.events;
    if (events.interruptCount < static_cast<int>(events.interrupts.size())) {
        events.interrupts[static_cast<std::size_t>(events.interruptCount++)] =
            InterruptEvent{source, kind, value, target, beforeCompletion};
    }
}

// Steps 1 to 3 of the pass: the interrupt part.
inline void interruptPart(Machine& m) {
    MachineState& cpu = m.cpu;
    m.events.interruptCount = 0;
    // 1. No entry counted yet.
    cpu.interruptEntered = false;
    // 2. Terminal input, a level.
    if (!fifoEmpty(m.input)) {
        record(m, InterruptEvent::Source::TerminalInput, InterruptKind::External2, 1,
               m.bus.memory[0xFFFC], !cpu.instructionDone);
        if (!cpu.instructionDone || cpu.D) {
            cpu.pendingInterrupt = true;
            cpu.pendingKind = InterruptKind::External2;
            cpu.pendingValue = 1;
        } else {
            requestInterrupt(m, InterruptKind::External2,
                             1);  // enters: the last step completed, D clear
        }
    }
    // 3. Pending service.
    if (cpu.pendingInterrupt && cpu.instructionDone) {
        const InterruptKind kind = cpu.pendingKind;
        const std::int32_t value = cpu.pendingValue;
        requestInterrupt(m, kind, value);
        cpu.pendingInterrupt = false;
        record(m, InterruptEvent::Source::PendingService, kind, value, cpu.PC, false);
    }
}

// Whether step 4 of the pass executes an instruction (at PC).
inline bool executes(const Machine& m, const Settings& settings) {
    return m.bus.present[m.cpu.PC] && settings.emulationMode == EmulationMode::Fast;
}

// Steps 4 to 7: fetch and step, the interrupt-entry cycle, timers and total.
inline TraceText restOfPass(Machine& m, const Settings& settings, TraceText previous) {
    MachineState& cpu = m.cpu;
    // 4. Fetch.
    TraceText text = previous;
    if (!m.bus.present[cpu.PC]) {
        cpu.stopReason = StopReason::OpenBus;
        cpu.halted = true;
        if (settings.invalidOpBehavior == InvalidOpBehavior::Ignore) ++cpu.PC;
    } else if (settings.emulationMode == EmulationMode::Fast) {
        text = step(m, settings, m.bus.memory[cpu.PC], m.bus.memory[(cpu.PC + 1) & 0xFFFF]);
    } else {
        text = TraceText{};
    }
    // 5. The interrupt-entry cycle.
    if (cpu.interruptEntered) {
        cpu.instructionCycles += 1;
        cpu.interruptEntered = false;
    }
    // 6. Timers.
    const std::uint32_t n = cpu.instructionCycles;
    const Word control = cpu.TCN;
    if (!(control & 0x40)) cpu.TA = static_cast<Word>(control & 0x20 ? cpu.TA + n : cpu.TA - n);
    if (!(control & 0x04)) cpu.TB = static_cast<Word>(control & 0x02 ? cpu.TB + n : cpu.TB - n);
    if (control & 0x10) ++m.events.buzzerPulses;
    if ((control & 0x01) && cpu.TB == 0) {
        const bool beforeCompletion = !cpu.instructionDone;
        requestInterrupt(m, InterruptKind::External2, 4);
        record(m, InterruptEvent::Source::TimerB, InterruptKind::External2, 4, cpu.PC,
               beforeCompletion);
    }
    // 7. Total.
    cpu.totalCycles += n;
    return text;
}

inline TraceText pass(Machine& m, const Settings& settings, TraceText previous) {
    interruptPart(m);
    return restOfPass(m, settings, previous);
}

// The status register from the flags, digit by digit: 11110, then U2 U1 Z D S G L E C r R.
inline Word statusValue(const MachineState& cpu) {
    const std::uint8_t digits[] = {1,     1,     1,     1,     0,     cpu.U2, cpu.U1, cpu.Z,
                                   cpu.D, cpu.S, cpu.G, cpu.L, cpu.E, cpu.C,  cpu.r,  cpu.R};
    unsigned value = 0;
    for (std::uint8_t digit : digits) value = value * 2 + digit;
    return static_cast<Word>(value);
}

// Whether a batch ends after a pass, by the rule: the run loop would hand a value to the
// terminal, the machine stopped, the buzzer sounded in the pass, or (when the caller asks
// for them) the pass recorded an interrupt event. Checked in that order.
inline std::optional<BatchStop> batchStopAfterPass(const Machine& m, int buzzerPulsesBefore,
                                                   bool stopOnInterruptEvents) {
    if (m.io.channelWritten && m.cpu.instructionDone && m.io.lastChannel == 0) {
        return BatchStop::TerminalWrite;
    }
    if (m.cpu.halted) return BatchStop::Halted;
    if (m.events.buzzerPulses != buzzerPulsesBefore) return BatchStop::BuzzerPulse;
    if (stopOnInterruptEvents && m.events.interruptCount > 0) return BatchStop::InterruptEvent;
    return std::nullopt;
}

// A batch of reference passes as far as it went: the passes run, and the rule's verdict on
// the last of them (none when the batch ran out of passes without one).
struct BatchRun {
    int passes = 0;
    std::optional<BatchStop> stop;
    [[nodiscard]] BatchStop reason() const { return stop.value_or(BatchStop::Budget); }
};

// Runs reference passes on `m` as one batch of `batch` runs them: pass after pass until the
// rule ends the batch after one, or `batch.maxPasses` have run. After every pass
// `afterPass(sofar)` sees the batch so far (the pass's number and the rule's verdict on it)
// and returns whether the batch goes on past a verdict (as a batch that collects terminal
// writes goes on past one it collected); it may run other machines alongside.
template <typename AfterPass>
BatchRun runBatch(Machine& m, const Settings& settings, TraceText& text, const PassBatch& batch,
                  AfterPass&& afterPass) {
    BatchRun sofar;
    for (;;) {
        const int pulsesBefore = m.events.buzzerPulses;
        text = pass(m, settings, text);
        ++sofar.passes;
        sofar.stop = batchStopAfterPass(m, pulsesBefore, batch.stopOnInterruptEvents);
        const bool goesOnPastStop = afterPass(static_cast<const BatchRun&>(sofar));
        if ((sofar.stop && !goesOnPastStop) || sofar.passes == batch.maxPasses) return sofar;
    }
}
inline BatchRun runBatch(Machine& m, const Settings& settings, TraceText& text,
                         const PassBatch& batch) {
    return runBatch(m, settings, text, batch, [](const BatchRun&) { return false; });
}

// Every condition that makes a pass more than the fetch has its bit in slowPassNeeds.
inline bool slowPassNeedsCoverTheMachine(const Machine& m) {
    if (!fifoEmpty(m.input) && !(m.slowPassNeeds & kNeedKeyQueued)) return false;
    if (m.cpu.pendingInterrupt && !(m.slowPassNeeds & kNeedPendingRequest)) return false;
    if ((m.cpu.TCN & 0x77) && !(m.slowPassNeeds & kNeedTimerControl)) return false;
    if (m.debug.armed && !(m.slowPassNeeds & kNeedDebug)) return false;
    return true;
}

// The first difference between two machines' observable state, or "" when there is none.
// `a` is the engine's machine, read after settleMachineState; `b` is the reference's.
// Memory and the input queue's contents are compared only when asked (they are large).
inline std::string difference(Machine& a, const Machine& b, bool withMemory) {
    settleMachineState(a);
    const MachineState& x = a.cpu;
    const MachineState& y = b.cpu;
    if (x.statusValue != statusValue(y)) return "statusValue";
#define VIREO_DIFF(field) \
    if (x.field != y.field) return #field
    // clang-format off
    VIREO_DIFF(PC); VIREO_DIFF(A); VIREO_DIFF(B); VIREO_DIFF(X); VIREO_DIFF(Y); VIREO_DIFF(SP);
    VIREO_DIFF(RTS); VIREO_DIFF(IRS); VIREO_DIFF(SI); VIREO_DIFF(I1); VIREO_DIFF(I2); VIREO_DIFF(IV);
    VIREO_DIFF(MC); VIREO_DIFF(TA); VIREO_DIFF(TB); VIREO_DIFF(TCN); VIREO_DIFF(U2); VIREO_DIFF(U1);
    VIREO_DIFF(Z); VIREO_DIFF(D); VIREO_DIFF(S); VIREO_DIFF(G); VIREO_DIFF(L); VIREO_DIFF(E);
    VIREO_DIFF(C); VIREO_DIFF(r); VIREO_DIFF(R); VIREO_DIFF(totalCycles); VIREO_DIFF(halted);
    VIREO_DIFF(stopReason); VIREO_DIFF(instructionDone); VIREO_DIFF(pcLoaded);
    VIREO_DIFF(hasOperand); VIREO_DIFF(instructionCycles); VIREO_DIFF(instructionAddress);
    VIREO_DIFF(calculatedAddress); VIREO_DIFF(calculatesAddress); VIREO_DIFF(branchTaken);
    VIREO_DIFF(compareDone); VIREO_DIFF(waitSeen); VIREO_DIFF(interruptEntered);
    VIREO_DIFF(pendingInterrupt); VIREO_DIFF(pendingKind); VIREO_DIFF(pendingValue);
    // clang-format on
#undef VIREO_DIFF
    if (a.io.channelValue != b.io.channelValue) return "channelValue";
    if (a.io.channelWritten != b.io.channelWritten) return "channelWritten";
    if (a.io.lastChannel != b.io.lastChannel) return "lastChannel";
    if (a.input.bytes.size() != b.input.bytes.size()) return "input size";
    if (a.events.interruptCount != b.events.interruptCount) return "interruptCount";
    if (a.events.buzzerPulses != b.events.buzzerPulses) return "buzzerPulses";
    for (int i = 0; i < a.events.interruptCount; ++i) {
        const InterruptEvent& p = a.events.interrupts[static_cast<std::size_t>(i)];
        const InterruptEvent& q = b.events.interrupts[static_cast<std::size_t>(i)];
        if (p.source != q.source || p.kind != q.kind || p.value != q.value ||
            p.target != q.target || p.raisedBeforeCompletion != q.raisedBeforeCompletion) {
            return "interrupt event " + std::to_string(i);
        }
    }
    if (withMemory && a.bus.memory != b.bus.memory) return "memory";
    if (withMemory && a.input.bytes != b.input.bytes) return "input";
    return "";
}

inline bool sameText(const TraceText& a, const TraceText& b) {
    return std::string(a.mnemonic) == b.mnemonic && a.note == b.note;
}

}  // namespace vireo::reference
