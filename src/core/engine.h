// The execution engine: one instruction per step, and the pass the run loop makes once
// per iteration (interrupts, fetch, execute, cycles, timers). Interrupt requests are
// declared in core/interrupts.h.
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
TraceText runMachinePass(Machine& machine, const Settings& settings, TraceText previous);

// The run loop's stop report, without the leading line break. `pc` is the address shown,
// `i1` the opcode word shown by the invalid-operation reports.
std::string stopReportText(StopReason stopReason, Word pc, Word i1);

}  // namespace vireo
