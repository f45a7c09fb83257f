// Interrupt requests and entry, and the interrupt work at the start of a pass.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vireo {

// A request from a device or from BRK. `value` is the request code that only External2
// uses. Entered at once when the last step completed and interrupts are enabled, otherwise
// kept as the one pending request (a newer request replaces an older one).
void requestInterrupt(Machine& machine, InterruptKind kind, std::int32_t value);

// Enters an interrupt unconditionally: IRS takes PC, R and D are set, PC takes the
// kind's vector (read through the bus, so an absent vector sends the program to $FFFF).
void enterInterrupt(Machine& machine, InterruptKind kind, std::int32_t value);

// Adds one event to the pass's list for the execution log.
void recordInterruptEvent(Machine& machine, InterruptEvent::Source source, InterruptKind kind,
                          std::int32_t value, Word target, bool raisedBeforeCompletion);

// The terminal-input interrupt and the pending-request service at the start of a pass.
// Call it only when the input queue holds data or a request is pending. Returns whether
// an interrupt was entered (the pass then charges one more cycle); leaves
// interruptEntered clear.
bool serviceInterruptRequests(Machine& machine);

}  // namespace vireo
