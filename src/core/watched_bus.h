// The memory bus as the armed forms of the dispatch see it: every data read and write goes
// through the bus's rules as always and also looks up the watch map. A watched access
// records the hit and makes the loop of fast passes leave after the pass that made it.
// Included by the dispatch only.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/debug_points.h"
#include "core/machine.h"

namespace vireo::engine_detail {

struct WatchedBus {
    MemoryBus& bus;
    DebugPoints& debug;
    const Word& pc;  // the instruction executing
    // The fast loop's passes left and its limit (dummies in the step form): a hit makes the
    // pass under way the last, with the count of passes run kept right.
    int& left;
    int& limit;
};

// Out of line, as they run only on a hit. A write replaces a read recorded for the same
// instruction; otherwise the first access is the one reported.
void noteWatchedRead(DebugPoints& debug, Word pc, Word address, Word value);
void noteWatchedWrite(DebugPoints& debug, Word pc, Word address, Word before, Word after);

[[gnu::always_inline]] inline void endLoopAfterThisPass(const WatchedBus& watched) {
    watched.limit -= watched.left - 1;
    watched.left = 1;
}

[[gnu::always_inline]] inline Word readWord(const WatchedBus& watched, Word address) {
    const Word value = readWord(watched.bus, address);
    if (watched.debug.watchAt[address] & kWatchRead) [[unlikely]] {
        noteWatchedRead(watched.debug, watched.pc, address, value);
        endLoopAfterThisPass(watched);
    }
    return value;
}

[[gnu::always_inline]] inline void writeWord(const WatchedBus& watched, Word address, Word value) {
    if (watched.debug.watchAt[address] & kWatchWrite) [[unlikely]] {
        const Word before = readWord(watched.bus, address);
        writeWord(watched.bus, address, value);
        noteWatchedWrite(watched.debug, watched.pc, address, before,
                         readWord(watched.bus, address));
        endLoopAfterThisPass(watched);
        return;
    }
    writeWord(watched.bus, address, value);
}

[[gnu::always_inline]] inline Word storedWord(const WatchedBus& watched, Word address) {
    return watched.bus.memory[address];
}

// The bus of a form of the dispatch: the MemoryBus itself, or armed the watched bus.
template <bool Armed>
using BusFor = std::conditional_t<Armed, WatchedBus, MemoryBus&>;

template <bool Armed>
[[gnu::always_inline]] inline BusFor<Armed> busFor(Machine& m, const Word& pc, int& left,
                                                   int& limit) {
    if constexpr (Armed) {
        return WatchedBus{m.bus, m.debug, pc, left, limit};
    } else {
        return m.bus;
    }
}

}  // namespace vireo::engine_detail
