// Interrupt entry and the interrupt work at the start of a pass. requestInterrupt itself
// is declared in core/engine.h.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vireo {

// Enters an interrupt unconditionally: IRS takes PC, R and D are set, PC takes the
// kind's vector (read through the bus, so an absent vector sends the program to $FFFF).
void enterInterrupt(Machine& machine, char kind, std::int32_t value);

// Adds one event to the pass's list for the execution log.
void recordInterruptEvent(Machine& machine, InterruptEvent::Source source, char kind,
                          std::int32_t value, Word target, bool raisedBeforeCompletion);

// The terminal-input interrupt and the pending-request service at the start of a pass.
// Call it only when the input queue holds data or a request is pending. Returns whether
// an interrupt was entered (the pass then charges one more cycle); leaves
// interruptEntered clear.
bool serviceInterruptRequests(Machine& machine);

}  // namespace vireo
