// The world around random machines between batches, for the randomized batch tests: what
// changes between two batches (keys, requests, the timer control, the mode, the maps), the
// run loop's answer to a batch that ended, and the budgets. Each draws its random numbers
// once and applies them alike to every machine given: the engine's machines through the
// functions that keep slowPassNeeds, the reference model's directly. No GoogleTest here.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "common/settings.h"
#include "core/interrupts.h"
#include "core/io_channels.h"
#include "core/machine.h"
#include "random_machine.h"

namespace vireo::test {

// The six control bits of TCN from a number 0..63, with meaningless bits now and then.
inline Word timerControlPattern(unsigned pattern, Random& rng) {
    constexpr std::array<Word, 6> kBits = {0x01, 0x02, 0x04, 0x10, 0x20, 0x40};
    Word control = rng.below(4) == 0 ? static_cast<Word>(rng.word() & 0xFF88) : Word{0};
    for (std::size_t i = 0; i < kBits.size(); ++i) {
        if (pattern >> i & 1) control = static_cast<Word>(control | kBits[i]);
    }
    return control;
}

inline int randomBudget(Random& rng) {
    constexpr std::array<int, 8> kBudgets = {1, 2, 3, 7, 32, 256, 1000, 5000};
    return kBudgets[rng.below(static_cast<unsigned>(kBudgets.size()))];
}

// What happens in the world between two batches. `model` may be null.
inline void changeTheWorld(std::initializer_list<Machine*> engines, Machine* model,
                           Settings& settings, Random& rng) {
    const unsigned event = rng.below(64);
    auto all = [&](auto change) {
        for (Machine* m : engines) change(*m);
        if (model != nullptr) change(*model);
    };
    if (event < 2) {
        all([](Machine& m) { fifoClear(m.input); });
    } else if (event == 2) {
        const auto byte = static_cast<std::uint8_t>(rng.next());
        for (Machine* m : engines) pushTypedByte(*m, byte);
        if (model != nullptr) fifoPush(model->input, byte);
    } else if (event == 3) {
        const Word control = timerControlPattern(rng.below(64), rng);
        for (Machine* m : engines) setTimerControl(*m, control);
        if (model != nullptr) model->cpu.TCN = control;
    } else if (event == 4) {
        const InterruptKind kind = rng.bit() ? InterruptKind::External1 : InterruptKind::Software;
        all([kind](Machine& m) { requestInterrupt(m, kind, 0); });
    } else if (event < 8) {
        // The mode changes between runs; ACCURATE now and then.
        settings.emulationMode = event == 5 ? EmulationMode::Accurate : EmulationMode::Fast;
    } else if (event == 8) {
        // A tool maps or unmaps a page, or protects it.
        const auto page = static_cast<std::size_t>(rng.below(256)) * 256;
        const bool present = rng.bit();
        const bool protect = rng.bit();
        all([&](Machine& m) {
            for (std::size_t a = page; a < page + 256; ++a) {
                m.bus.present[a] = present;
                m.bus.writeProtect[a] = protect;
            }
        });
    } else if (event == 9) {
        // The run loop rang the bells.
        all([](Machine& m) { m.events.buzzerPulses = 0; });
    }
}

// The run loop's answer to a batch that ended: it delivers a terminal write (mostly), and
// it clears a stop as with IGNORE; an open bus under HALT moves PC elsewhere.
inline void answerTheStop(std::initializer_list<Machine*> machines, const Settings& settings,
                          Random& rng) {
    const bool deliver = rng.below(8) != 0;
    const Word next = rng.word();
    for (Machine* m : machines) {
        if (deliver) m->io.channelWritten = false;
        if (!m->cpu.halted) continue;
        if (m->cpu.stopReason == StopReason::OpenBus &&
            settings.invalidOpBehavior == InvalidOpBehavior::Halt) {
            m->cpu.PC = next;
        }
        m->cpu.halted = false;
        m->cpu.stopReason = StopReason::None;
    }
}

}  // namespace vireo::test
