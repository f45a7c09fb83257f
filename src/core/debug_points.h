// What the debugger asks of the machine: breakpoints, watched words and the history of
// executed instructions, held in the machine (Machine::debug) so that the engine finds
// them at fixed places. While nothing is set the machine is not armed and the engine runs
// exactly as without a debugger; armed, a separate form of the passes makes the checks.
//
// A breakpoint stops a pass that is about to execute the instruction at its address,
// before anything of that instruction happens: the pass has done its interrupt part (so
// a breakpoint on an interrupt handler stops with the handler entered) and waits at its
// fetch; the next pass finishes it. A pass that executes nothing (ACCURATE mode, or
// nothing present at PC) meets no breakpoint. A watch stops after the instruction that
// read or wrote a watched word: its pass is complete. The words an instruction reads or
// writes as data count (loads, stores, read-modify-writes, stack pushes and pops,
// pointers read by indirect forms); instruction fetches, interrupt vectors, the reset's
// reads and the stack limit check do not. A write that a protected or absent word
// refuses is still a write.
//
// Stopping is invisible to the program: a run that stops at every hit and goes on each
// time (the hit cleared, resumeAtBreak set after a breakpoint) ends in exactly the state
// of a run with nothing set.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vireo {

using Word = std::uint16_t;
struct Machine;

// Why a batch or a pass stopped for the debugger.
enum class DebugStopKind : std::uint8_t { None, Breakpoint, Watch };

struct DebugHit {
    DebugStopKind kind = DebugStopKind::None;
    Word address = 0;                 // breakpoint: the PC; watch: the watched word accessed
    bool write = false;               // watch: a write (else a read)
    Word oldValue = 0, newValue = 0;  // watch: the word before/after (equal for a read)
    Word instructionAddress = 0;      // the instruction that accessed it (breakpoint: PC)
};

// Bits of DebugPoints::watchAt.
inline constexpr std::uint8_t kWatchRead = 1;
inline constexpr std::uint8_t kWatchWrite = 2;

inline constexpr int kHistoryLength = 1024;
// The history ring fills downward: the instruction recorded k-th (from 0) is at this
// place. (The fast loop finds its place from its count of passes left, which goes down.)
inline constexpr int historySlot(std::uint64_t k) {
    return kHistoryLength - 1 - static_cast<int>(k % kHistoryLength);
}

struct DebugPoints {
    bool armed = false;                         // a point set, the history kept, or a pass waiting
    std::array<std::uint8_t, 65536> breakAt{};  // nonzero: stop before executing here
    std::array<std::uint8_t, 65536> watchAt{};  // kWatchRead | kWatchWrite
    // The history is kept whenever the machine is armed; this arms it for the history alone.
    bool historyOn = false;
    std::array<Word, kHistoryLength> history{};  // addresses of the last executed instructions
    std::uint64_t historyCount = 0;              // total recorded (see historySlot)
    // The next pass executes the instruction at PC even when breakAt[PC] (going on from a
    // breakpoint). Set by the caller; the next pass that reaches its fetch clears it.
    bool resumeAtBreak = false;
    DebugHit hit;  // set by the pass that stopped; every armed batch and pass clears it first

    // Kept by the functions below and the engine.
    int breakCount = 0;  // addresses with breakAt set
    int watchCount = 0;  // addresses with watchAt set
    // A pass stopped at a breakpoint after its interrupt part: the next pass goes on from
    // its fetch (and counts the entry cycle when cpu.interruptEntered says that part
    // entered an interrupt).
    bool passWaiting = false;
};

// Setting and clearing points keep `armed` and the machine's slow-pass word in step. The
// front end owns the numbered list, the conditions and the hit counts, and rebuilds the
// maps from it (clearBreaksAndWatches, then setBreak and addWatch for each).
void setBreak(Machine& machine, Word address, bool on);
// Adds `kinds` (kWatchRead, kWatchWrite) to the words first..last; a range whose last word
// is below its first wraps past $FFFF.
void addWatch(Machine& machine, Word first, Word last, std::uint8_t kinds);
void clearBreaksAndWatches(Machine& machine);
void setHistory(Machine& machine, bool on);
// Everything back as a new machine has it: no points, no history, no hit, no waiting pass
// (loading another program).
void clearDebugPoints(Machine& machine);
// Recomputes `armed` from the points, the history switch and a waiting pass.
void updateArmed(Machine& machine);

// Whether the last pass or batch stopped for the debugger and the caller has yet to see to
// it (and clear the hit).
inline bool debugStopPending(const DebugPoints& debug) {
    return debug.hit.kind != DebugStopKind::None;
}
inline void clearDebugHit(DebugPoints& debug) { debug.hit = DebugHit{}; }

// Up to the last `count` executed instructions' addresses, oldest first.
std::vector<Word> recentInstructions(const DebugPoints& debug, int count);

}  // namespace vireo
