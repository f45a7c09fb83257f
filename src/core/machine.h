// The Vireo machine: registers, flags and latches, word memory with its present and
// write-protect maps, the sixteen I/O channel latches, the keyboard input queue of
// channel 0, and what a pass leaves for the run loop. This is the core's chief header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "core/debug_points.h"

namespace vireo {

using Word = std::uint16_t;  // (also declared by core/debug_points.h, which Machine holds)

inline constexpr int kAddressCount = 65536;
inline constexpr Word kSoftwareVector = 0xFFFA;
inline constexpr Word kInterrupt1Vector = 0xFFFB;
inline constexpr Word kInterrupt2Vector = 0xFFFC;
inline constexpr Word kStackConfiguration = 0xFFFD;
inline constexpr Word kStackBase = 0xFFFE;
inline constexpr Word kResetVector = 0xFFFF;
inline constexpr int kStackWords = 512;

// Why the machine stopped; the run loop reports it when `halted` is set. The numbers are
// the codes dumps and the log show.
enum class StopReason : std::int32_t {
    None = 0,
    SoftwareHalt = 1,
    InvalidLo = 2,
    WaitLineHigh = 3,
    InvalidHi = 4,
    OpenBus = 5,
    TerminalError = 6,
};
inline constexpr std::int32_t stopCode(StopReason reason) {
    return static_cast<std::int32_t>(reason);
}

// The kinds of interrupt request. Each is the character the execution log prints for it;
// None is the pending kind before any request was recorded, and enters nothing.
enum class InterruptKind : char {
    None = '0',
    External1 = '1',
    External2 = '2',
    Software = 'S',
};
inline constexpr char interruptKindChar(InterruptKind kind) { return static_cast<char>(kind); }

// `lastChannel` before any channel was written.
inline constexpr Word kNoChannel = 16;

struct MachineState {
    Word PC = 0, A = 0, B = 0, X = 0, Y = 0, SP = 0, RTS = 0, IRS = 0, SI = 0;
    // TA and TB are kept apart: updated side by side, they tempt the compiler into vector
    // code that costs more than two scalar updates.
    Word I1 = 0, I2 = 0, IV = 0, MC = 0, TA = 0, TCN = 0, TB = 0;

    // Status flags, 0 or 1 each.
    std::uint8_t U2 = 0, U1 = 0, Z = 0, D = 0, S = 0, G = 0, L = 0, E = 0, C = 0, r = 0, R = 0;
    // Valid after settleMachineState. The engine makes it where a program reads it (STS,
    // TSA, PSHS) and in the CPU reset.
    Word statusValue = 0xF000;
    std::uint32_t totalCycles = 0;

    // Engine latches.
    bool halted = false;
    StopReason stopReason = StopReason::None;
    std::uint32_t instructionCycles = 0;
    Word instructionAddress = 0;
    Word calculatedAddress = 0;
    // The per-step latches sit together so that a step sets them with one or two stores.
    alignas(8) bool hasOperand = false;
    bool calculatesAddress = false;
    bool pcLoaded = false;
    bool branchTaken = false;
    bool compareDone = false;
    bool waitSeen = false;
    bool instructionDone = false;
    bool interruptEntered = false;
    bool pendingInterrupt = false;
    InterruptKind pendingKind = InterruptKind::None;
    std::int32_t pendingValue = 0;
};

struct MemoryBus {
    std::array<Word, kAddressCount> memory{};
    std::array<bool, kAddressCount> present{};
    std::array<bool, kAddressCount> writeProtect{};
};

struct IoChannels {
    std::array<bool, 16> channelConnected{};
    std::array<Word, 16> channelValue{};
    bool channelWritten = false;
    Word lastChannel = kNoChannel;
};

// The byte queue from the keyboard to channel 0. It holds up to kCapacity bytes, far
// more than anyone types ahead; what comes while it is full (a long paste into a program
// that does not read) is dropped, so that memory stays bounded.
struct InputFifo {
    static constexpr std::size_t kCapacity = 65536;
    std::deque<std::uint8_t> bytes;
    // A run of typed keys dropped one after the other is one burst. The core does no I/O:
    // it counts the bursts, and the run loop rings the terminal bell for each.
    bool lastKeyDropped = false;
    int droppedBursts = 0;  // bursts not yet told (accumulates until read)
};

// One interrupt event of a pass, kept for the execution log.
struct InterruptEvent {
    enum class Source : std::uint8_t { TerminalInput, PendingService, TimerB };
    Source source;
    InterruptKind kind;
    std::int32_t value;
    Word target;
    bool raisedBeforeCompletion;
};

// What a pass tells the world outside the core, read by the run loop after the pass.
struct PassEvents {
    std::array<InterruptEvent, 4> interrupts{};
    int interruptCount = 0;
    int buzzerPulses = 0;  // bell characters the buzzer asked for (accumulates until read)
    // The values that the passes of a batch before its last one wrote to the terminal's
    // channel, in order, when the batch was asked to collect them (see runMachinePasses).
    static constexpr int kTerminalWriteCapacity = 64;
    std::array<Word, kTerminalWriteCapacity> terminalWrites{};
    int terminalWriteCount = 0;
};

// Bits of Machine::slowPassNeeds: what makes the next pass more than a fetch and an
// instruction. Every core function that can make one of these true sets its bit. A bit
// may stay set after its condition went away (the next full pass clears it); a condition
// with its bit clear is a fault, so code that changes the queue, the pending request or
// TCN directly calls refreshSlowPassNeeds afterwards.
inline constexpr std::uint8_t kNeedKeyQueued = 1;       // the keyboard queue holds data
inline constexpr std::uint8_t kNeedPendingRequest = 2;  // an interrupt request is pending
inline constexpr std::uint8_t kNeedTimerControl = 4;    // TCN has a control bit set
inline constexpr std::uint8_t kNeedDebug = 8;           // the debugger is armed (debug.armed)

struct Machine {
    MachineState cpu;
    MemoryBus bus;
    IoChannels io;
    InputFifo input;
    PassEvents events;
    std::uint8_t slowPassNeeds = 0;
    DebugPoints debug;  // the debugger's points and history (core/debug_points.h)
};

// Memory bus access as a program sees it: absent words read $FFFF; writes land only on
// present, unprotected words.
inline Word readWord(const MemoryBus& bus, Word address) {
    return bus.present[address] ? bus.memory[address] : Word{0xFFFF};
}
inline void writeWord(MemoryBus& bus, Word address, Word value) {
    if (bus.present[address] && !bus.writeProtect[address]) bus.memory[address] = value;
}

// The status register: 11110 then U2 U1 Z D S G L E C r R, most significant first.
inline Word computeStatusValue(const MachineState& cpu) {
    return static_cast<Word>(0xF000 | cpu.U2 << 10 | cpu.U1 << 9 | cpu.Z << 8 | cpu.D << 7 |
                             cpu.S << 6 | cpu.G << 5 | cpu.L << 4 | cpu.E << 3 | cpu.C << 2 |
                             cpu.r << 1 | cpu.R);
}
std::string buildStatusString(const MachineState& cpu);

// Makes current the values that the engine keeps in a cheaper form because no program
// observes them: today `statusValue`, which the engine makes only where a program reads
// it. (The step latches, the trace values, TA and TB and the interrupt event list are
// exact whenever a pass or a batch of passes returns: the pass that ends a batch records
// them.) Views, dumps, the execution log, the monitor and tests call it before reading.
void settleMachineState(Machine& machine);

// Recomputes slowPassNeeds from the machine, for code that changed the keyboard queue,
// the pending request or TCN without the functions that keep it (pushTypedByte,
// requestInterrupt, setTimerControl, resetCpu, and the debugger's setters).
void refreshSlowPassNeeds(Machine& machine);

// Start-up memory map and channel latches.
void initialiseMachine(Machine& machine);
void initialiseChannels(IoChannels& io);
// The CPU reset; memory, maps, channel values, totalCycles and the terminal are untouched,
// and so are the debugger's points and history. A pass left waiting at a breakpoint is
// dropped: the run it belonged to is over.
void resetCpu(Machine& machine);

inline bool fifoEmpty(const InputFifo& fifo) { return fifo.bytes.empty(); }
// Queues the byte; false (and nothing queued) when the queue is full.
inline bool fifoPush(InputFifo& fifo, std::uint8_t byte) {
    if (fifo.bytes.size() >= InputFifo::kCapacity) return false;
    fifo.bytes.push_back(byte);
    return true;
}
inline void fifoClear(InputFifo& fifo) { fifo.bytes.clear(); }
// A typed byte for the program: queued for channel 0, so that the next pass raises the
// receive interrupt. The machine's own queue is fed only through here. A byte that finds
// the queue full is dropped; the first of a burst of them is counted in droppedBursts.
inline void pushTypedByte(Machine& machine, std::uint8_t byte) {
    InputFifo& input = machine.input;
    if (fifoPush(input, byte)) {
        input.lastKeyDropped = false;
        machine.slowPassNeeds |= kNeedKeyQueued;
    } else if (!input.lastKeyDropped) {
        // (A full queue holds data, so its slow-pass bit is set already.)
        input.lastKeyDropped = true;
        ++input.droppedBursts;
    }
}
// Takes the oldest byte; 0 when empty.
inline std::uint8_t fifoPop(InputFifo& fifo) {
    if (fifo.bytes.empty()) return 0;
    std::uint8_t byte = fifo.bytes.front();
    fifo.bytes.pop_front();
    return byte;
}

}  // namespace vireo
