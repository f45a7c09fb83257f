// The execution engine: one instruction per step, the pass the run loop makes once per
// iteration (interrupts, fetch, execute, cycles, timers), and batches of passes that run
// until something needs the run loop. Interrupt requests are declared in
// core/interrupts.h.
#pragma once

#include <cstdint>
#include <string>

#include "common/settings.h"
#include "core/machine.h"
#include "core/opcode_table.h"
#include "core/trace_text.h"

namespace vireo {

// Executes exactly one instruction whose two words the caller has fetched.
TraceText step(Machine& machine, const Settings& settings, Word opcodeWord, Word operandWord);

// One pass: terminal-input interrupt, pending interrupt, fetch and step (FAST mode),
// interrupt-entry cycle, timers, total cycles. Returns the step's trace text, the empty
// text in ACCURATE mode, or `previous` when the pass stopped at an open bus.
//
// While the debugger is armed (core/debug_points.h) the pass first clears debug.hit. A
// breakpoint at the PC it is about to execute stops it after its interrupt part, with
// debug.hit set and `previous` returned: nothing else of the pass has happened, and the
// next pass (with debug.resumeAtBreak set, or it stops again) finishes it, its interrupt
// events included; the caller logs or traces nothing for the stopped one. A watched access
// sets debug.hit in a pass that completes as usual.
TraceText runMachinePass(Machine& machine, const Settings& settings, TraceText previous);

// The most cycles one instruction costs: the largest base count, and three more for a
// taken indirect branch.
inline constexpr std::uint32_t kMostInstructionCycles = [] {
    std::uint32_t most = 0;
    for (const DecodedInstruction& entry : kOpcodeTable)
        if (entry.baseCycles > most) most = entry.baseCycles;
    return most + 3;
}();
// The most cycles a pass in FAST mode that executes an instruction adds to totalCycles:
// the instruction's, and one for an interrupt entry at the start of the pass. (A pass that
// stops at an open bus executes nothing and counts the cycles of the one before again.)
inline constexpr std::uint32_t kMostStepPassCycles = kMostInstructionCycles + 1;

// Why a batch of passes ended. More than one condition may hold after the last pass; the
// reason names the first of them in this order, and the caller looks at the machine as
// it does after a single pass.
enum class BatchStop : std::uint8_t {
    DebugStop,       // the debugger stopped the last pass (see runMachinePass): debug.hit
    TerminalWrite,   // the last pass wrote channel 0: hand the value to the terminal
    Halted,          // the last pass left `halted` set
    BuzzerPulse,     // the last pass sounded the buzzer
    InterruptEvent,  // the last pass recorded an interrupt event (only when asked for)
    Budget,          // the batch ran `maxPasses` passes
};

struct PassBatch {
    int maxPasses = 1;                   // at least 1
    bool stopOnInterruptEvents = false;  // the execution log wants every pass's events
    // Terminal writes of passes that need nothing but the fetch do not end the batch: their
    // values are collected in events.terminalWrites (up to its capacity) for the caller to
    // hand to the terminal after the batch, in order. A write by any other pass, or one
    // that finds the list full, still ends the batch as TerminalWrite.
    bool collectTerminalWrites = false;
};

struct BatchResult {
    TraceText text;  // the last pass's trace text, as runMachinePass gives it
    int passes = 0;  // passes run, from 1 to maxPasses
    BatchStop stop = BatchStop::Budget;
};

// Runs passes, exactly as that many runMachinePass calls would, until one of them needs
// the run loop: a debugger stop (armed only), a channel-0 write (unless collected), a
// stop, a buzzer pulse, an interrupt event (when the caller asks for them), or
// `maxPasses`. The machine after the batch is the machine after the same passes run one
// by one; the values of the passes before the last (their trace texts, step latches and
// interrupt events) are not kept, except the collected terminal writes (the list is
// emptied at the start of every batch). Armed, the batch clears debug.hit first, and a
// pass that stops at a breakpoint counts as one pass, as its call would.
BatchResult runMachinePasses(Machine& machine, const Settings& settings, TraceText previous,
                             PassBatch batch);

// The run loop's stop report, without the leading line break. `pc` is the address shown,
// `i1` the opcode word shown by the invalid-operation reports.
std::string stopReportText(StopReason stopReason, Word pc, Word i1);

}  // namespace vireo
