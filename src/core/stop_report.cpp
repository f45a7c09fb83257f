/*
 * Builds the message shown when the machine stops, from the stop reason, the address and the i1
 * word. Each value is printed through hexDec. WAIT with the line high gets a second explanatory
 * line, and only the two invalid-opcode cases show i1.
 */
#include <string>

#include "common/number_format.h"
#include "core/engine.h"

namespace vireo {

std::string stopReportText(StopReason stopReason, Word pc, Word i1) {
    const std::string at = hexDec(pc);
    switch (stopReason) {
        case StopReason::SoftwareHalt: return "Software halt at address " + at;
        case StopReason::InvalidLo:
            return "Invalid operation (LO) " + hexDec(i1) + " at address " + at;
        case StopReason::WaitLineHigh:
            return "Encountered WAIT at address " + at +
                   "\nWAIT line default state HI, the CPU is waiting for a signal that will "
                   "never change!";
        case StopReason::InvalidHi:
            return "Invalid operation (HI) " + hexDec(i1) + " at address " + at;
        case StopReason::OpenBus: return "No data or open bus at address " + at;
        case StopReason::TerminalError: return "Terminal error at address " + at;
        // None and any value outside the enumeration fall through to the generic text below.
        case StopReason::None: break;
    }
    return "Unknown error.";
}

}  // namespace vireo
