#include <string>

#include "common/number_format.h"
#include "core/engine.h"

namespace vireo {

namespace {

// "hhhh [ddddd]": the form after a "$" in every report.
std::string hexDecDigits(Word value) { return toHex4(value) + " [" + toDec5(value) + "]"; }

}  // namespace

std::string stopReportText(std::int32_t stopReason, Word pc, Word i1) {
    const std::string at = hexDecDigits(pc);
    switch (stopReason) {
        case StopSoftwareHalt: return "Software halt at address $" + at;
        case StopInvalidLo:
            return "Invalid operation (LO) $" + hexDecDigits(i1) + " at address $" + at;
        case StopWaitLineHigh:
            return "Encountered WAIT at address $" + at +
                   "\nWAIT line default state HI, the CPU is waiting for a signal that will "
                   "never change!";
        case StopInvalidHi:
            return "Invalid operation (HI) $" + hexDecDigits(i1) + " at address $" + at;
        case StopOpenBus: return "No data or open bus at address $" + at;
        case StopTerminalError: return "Terminal error at address $" + at;
        default: return "Unknown error.";
    }
}

}  // namespace vireo
