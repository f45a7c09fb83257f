// The execution engine: one instruction per step, the interrupt requests, and the pass
// the run loop makes once per iteration (interrupts, fetch, execute, cycles, timers).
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

// Kind '1' (external interrupt 1), '2' (external interrupt 2, value is the request code)
// or 'S' (software interrupt). Entered at once when the last step completed and
// interrupts are enabled, otherwise kept as the one pending request.
void requestInterrupt(Machine& machine, char kind, std::int32_t value);

// One pass: terminal-input interrupt, pending interrupt, fetch and step (FAST mode),
// interrupt-entry cycle, timers, total cycles. Returns the step's trace text, the empty
// text in ACCURATE mode, or `previous` when the pass stopped at an open bus.
TraceText runMachinePass(Machine& machine, const Settings& settings, TraceText previous);

// The run loop's stop report for a code 0-6, without the leading line break. `pc` is the
// address shown, `i1` the opcode word shown by the invalid-operation reports.
std::string stopReportText(std::int32_t stopReason, Word pc, Word i1);

}  // namespace vireo
