// How often the run loop looks at the console (a key poll and a due frame), and so how many
// passes a batch may run between two looks: as the console's backend asks (a test script on
// every pass while it has something to say, a real terminal once in a stride of passes), and
// at once on the pass after the console paused (a key wait, a sleep).
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "console/console.h"

namespace vireo {

// How often the run loop looks at a real terminal: once in this many passes, so that a
// batch of this many passes runs between two looks (the backend throttles further by the
// clock). A batch of them takes a few microseconds, so keys and frames stay on time.
inline constexpr std::uint32_t kConsoleServiceStride = 256;

struct ConsolePacing {
    std::uint32_t countdown = 0;   // passes until a real terminal is looked at again
    std::uint32_t pausesSeen = 0;  // the console's pause count at the last look
};

// For the run loop's hot path: whether this pass should poll for a key and show a due
// frame.
inline bool consoleServiceDue(ConsolePacing& pacing, const Console& console) {
    if (pacing.countdown != 0 && pacing.pausesSeen == console.pauses) {
        --pacing.countdown;
        return false;
    }
    pacing.pausesSeen = console.pauses;
    pacing.countdown = 0;
    switch (lookPace(console)) {
        case LookPace::EveryPass: return true;
        case LookPace::EveryStride: pacing.countdown = kConsoleServiceStride - 1; return true;
        case LookPace::Never: return false;
    }
    return false;
}

// For batches of passes: how many of the next consoleServiceDue calls will say no (INT_MAX
// when none will say yes: a script that has run out and does not close), and those calls
// made at once (`passes` at most what passesBeforeConsoleService said).
inline int passesBeforeConsoleService(const ConsolePacing& pacing, const Console& console) {
    if (pacing.countdown != 0 && pacing.pausesSeen == console.pauses)
        return static_cast<int>(pacing.countdown);
    return lookPace(console) == LookPace::Never ? INT_MAX : 0;
}
inline void skipConsoleService(ConsolePacing& pacing, int passes) {
    pacing.countdown -= std::min(pacing.countdown, static_cast<std::uint32_t>(passes));
}

}  // namespace vireo
