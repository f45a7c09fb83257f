// Random machines for the randomized engine test: memory images full of opcodes and
// addresses, random present and write-protect maps, registers, flags, latches, timer
// control, keyboard bytes and settings. No GoogleTest here.
#pragma once

#include <cstdint>

#include "common/settings.h"
#include "core/machine.h"

namespace vireo::test {

// splitmix64: small, fast and the same everywhere.
struct Random {
    // Current splitmix64 state; it also serves as the seed, and two generators that start from the
    // same state give the same sequence.
    std::uint64_t state;
    std::uint64_t next() {
        // The state advances by a fixed odd step on each call, and two xor-shift-multiply rounds
        // then spread that step over all 64 bits.
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The result is in 0..n-1, so n must be nonzero; below(4) == 0 gives a one-in-four chance.
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
    Word word() { return static_cast<Word>(next()); }
    std::uint8_t bit() { return static_cast<std::uint8_t>(next() & 1); }
};

inline void randomiseMachine(Machine& m, Settings& settings, Random& rng) {
    initialiseMachine(m);
    resetCpu(m);
    MemoryBus& bus = m.bus;
    // Half the words are opcodes (high byte 0), half anything at all.
    for (int a = 0; a < kAddressCount; a += 4) {
        std::uint64_t bits = rng.next();
        const std::uint64_t kinds = rng.next();
        for (int k = 0; k < 4; ++k) {
            Word w = static_cast<Word>(bits >> (16 * k));
            // Bit k of kinds picks whether word k keeps only its low byte; for example, 0x1234
            // becomes 0x0034.
            if (kinds >> k & 1) w &= 0x00FF;
            bus.memory[static_cast<std::size_t>(a + k)] = w;
        }
    }
    // Maps by pages of 256 words: whole, empty or mixed.
    for (int page = 0; page < 256; ++page) {
        // Six in ten pages are wholly present, two in ten are mixed word by word, and two in ten
        // are absent.
        const unsigned presence = rng.below(10);
        // Protection runs the other way: values 8 and 9 protect the whole page, 6 and 7 mix, and
        // lower values leave the page writable.
        const unsigned protection = rng.below(10);
        std::uint64_t presentBits = 0;
        std::uint64_t protectBits = 0;
        for (int i = 0; i < 256; ++i) {
            // Fresh bits are drawn every 64 words, so each word of a mixed page gets its own bit.
            if (i % 64 == 0) {
                presentBits = rng.next();
                protectBits = rng.next();
            }
            const std::size_t a = static_cast<std::size_t>(page * 256 + i);
            bus.present[a] = presence < 6 || (presence < 8 && (presentBits >> (i % 64) & 1));
            bus.writeProtect[a] =
                protection >= 8 || (protection >= 6 && (protectBits >> (i % 64) & 1));
        }
    }
    MachineState& cpu = m.cpu;
    cpu.PC = rng.word();
    cpu.A = rng.word();
    cpu.B = rng.word();
    // Three times in four, the index is kept within 0..63.
    cpu.X = rng.below(4) == 0 ? rng.word() : static_cast<Word>(rng.below(64));
    cpu.Y = rng.below(4) == 0 ? rng.word() : static_cast<Word>(rng.below(64));
    // Half the time, SP falls in 0x0100..0x031F.
    cpu.SP = rng.below(2) == 0 ? rng.word() : static_cast<Word>(0x0100 + rng.below(0x220));
    cpu.RTS = rng.word();
    cpu.IRS = rng.word();
    cpu.IV = rng.word();
    cpu.TA = rng.word();
    cpu.TB = rng.below(2) == 0 ? rng.word() : static_cast<Word>(rng.below(8));
    cpu.TCN = rng.below(4) == 0 ? rng.word() : 0;
    cpu.U2 = rng.bit();
    cpu.U1 = rng.bit();
    cpu.Z = rng.bit();
    cpu.D = rng.bit();
    cpu.S = rng.bit();
    cpu.G = rng.bit();
    cpu.L = rng.bit();
    cpu.E = rng.bit();
    cpu.C = rng.bit();
    cpu.r = rng.bit();
    cpu.R = rng.bit();
    cpu.instructionDone = rng.bit();
    cpu.pendingInterrupt = rng.below(4) == 0;
    const InterruptKind kinds[] = {InterruptKind::None, InterruptKind::External1,
                                   InterruptKind::External2, InterruptKind::Software};
    cpu.pendingKind = kinds[rng.below(4)];
    cpu.pendingValue = static_cast<std::int32_t>(rng.below(6));
    if (rng.below(4) == 0) {
        // One to three typed bytes are queued.
        for (unsigned n = 1 + rng.below(3); n > 0; --n) {
            pushTypedByte(m, static_cast<std::uint8_t>(rng.next()));
        }
    }
    m.io.channelConnected[0] = rng.below(8) != 0;
    refreshSlowPassNeeds(m);  // TCN and the pending request were set directly
    // Settings are reset to their defaults first, so only the three fields drawn below vary
    // between trials.
    settings = Settings{};
    settings.emulationMode = rng.below(10) == 0 ? EmulationMode::Accurate : EmulationMode::Fast;
    settings.waitLine = rng.bit() ? WaitLine::High : WaitLine::Low;
    settings.invalidOpBehavior = rng.bit() ? InvalidOpBehavior::Halt : InvalidOpBehavior::Ignore;
}

}  // namespace vireo::test
