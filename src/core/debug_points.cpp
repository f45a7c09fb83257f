/*
 * Keeps the debugger's breakpoint and watch maps with their counts and the history switch, and
 * after every change recomputes whether the machine is armed, setting or clearing the debug bit of
 * the machine's slow-pass word to match. Each setter changes its counts and flags first and calls
 * updateArmed last, since that call reads them. The history is read back from the downward-filling
 * ring through historySlot.
 */
#include "core/debug_points.h"

#include <algorithm>

#include "core/machine.h"

namespace vireo {

void updateArmed(Machine& machine) {
    DebugPoints& debug = machine.debug;
    const bool armed =
        debug.breakCount > 0 || debug.watchCount > 0 || debug.historyOn || debug.passWaiting;
    // The history is of the instructions executed since the machine was armed: after a
    // time unarmed, the entries before it would read as if they had run just before.
    if (armed && !debug.armed) debug.historyCount = 0;
    debug.armed = armed;
    if (armed) {
        machine.slowPassNeeds |= kNeedDebug;
    } else {
        machine.slowPassNeeds &= static_cast<std::uint8_t>(~kNeedDebug);
    }
}

void setBreak(Machine& machine, Word address, bool on) {
    DebugPoints& debug = machine.debug;
    std::uint8_t& slot = debug.breakAt[address];
    // Counts only a change of state, so setting or clearing an address twice leaves breakCount
    // unchanged.
    if ((slot != 0) != on) debug.breakCount += on ? 1 : -1;
    slot = on ? 1 : 0;
    updateArmed(machine);
}

void addWatch(Machine& machine, Word first, Word last, std::uint8_t kinds) {
    DebugPoints& debug = machine.debug;
    kinds &= kWatchRead | kWatchWrite;
    // The difference wraps at 16 bits before the +1: first $FFFE, last $0001 gives 3 + 1 = 4 words
    // ($FFFE, $FFFF, $0000, $0001); first $0000, last $FFFF gives all 65536.
    const int words = static_cast<Word>(last - first) + 1;
    Word address = first;
    for (int i = 0; i < words; ++i, ++address) {
        std::uint8_t& slot = debug.watchAt[address];
        if (slot == 0 && kinds != 0) ++debug.watchCount;
        slot |= kinds;
    }
    updateArmed(machine);
}

void clearBreaksAndWatches(Machine& machine) {
    DebugPoints& debug = machine.debug;
    debug.breakAt.fill(0);
    debug.watchAt.fill(0);
    debug.breakCount = 0;
    debug.watchCount = 0;
    updateArmed(machine);
}

void setHistory(Machine& machine, bool on) {
    machine.debug.historyOn = on;
    updateArmed(machine);
}

void clearDebugPoints(Machine& machine) {
    // Runs updateArmed once itself; the call at the end sees historyOn and passWaiting cleared
    // too.
    clearBreaksAndWatches(machine);
    DebugPoints& debug = machine.debug;
    debug.historyOn = false;
    debug.history.fill(0);
    debug.historyCount = 0;
    debug.resumeAtBreak = false;
    debug.passWaiting = false;
    clearDebugHit(debug);
    updateArmed(machine);
}

std::vector<Word> recentInstructions(const DebugPoints& debug, int count) {
    // Example: historyCount 3, count 5 gives n = 3, and i runs 0..2, reading slots 1023, 1022,
    // 1021, oldest first.
    const std::uint64_t kept = std::min<std::uint64_t>(debug.historyCount, kHistoryLength);
    const auto n = static_cast<std::size_t>(
        std::min<std::uint64_t>(kept, static_cast<std::uint64_t>(std::max(count, 0))));
    std::vector<Word> addresses;
    addresses.reserve(n);
    for (std::uint64_t i = debug.historyCount - n; i < debug.historyCount; ++i)
        addresses.push_back(debug.history[static_cast<std::size_t>(historySlot(i))]);
    return addresses;
}

}  // namespace vireo
