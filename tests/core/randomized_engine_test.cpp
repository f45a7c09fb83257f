// Millions of single passes over random machines (all opcodes, random registers, maps,
// timer control and settings, keys arriving and the queue emptied): nothing may crash
// (the sanitizer build runs this too), no pass that executes an instruction costs more
// cycles than kMostStepPassCycles, and every pass must leave exactly the state that the
// pass, rendered independently from its rules in support/reference_pass.h, leaves on an
// identical machine, read after the settle call.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/engine.h"
#include "random_machine.h"
#include "support/reference_pass.h"

namespace vireo {
namespace {

constexpr int kTrials = 1000;
constexpr int kPassesPerTrial = 3000;

TEST(RandomizedEngine, PassesMatchTheReferenceAndNeverCrash) {
    test::Random rng{20240611};
    auto real = std::make_unique<Machine>();
    auto model = std::make_unique<Machine>();
    Settings settings;
    long long passes = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        test::randomiseMachine(*real, settings, rng);
        *model = *real;
        TraceText realText;
        TraceText modelText;
        for (int p = 0; p < kPassesPerTrial; ++p, ++passes) {
            // Now and then a key arrives, or the terminal reset empties the queue; most
            // passes find it empty, as most passes of a real run do.
            const unsigned event = rng.below(512);
            if (event < 2) {
                const auto byte = static_cast<std::uint8_t>(rng.next());
                pushTypedByte(*real, byte);
                pushTypedByte(*model, byte);
            } else if (event < 4) {
                fifoClear(real->input);
                fifoClear(model->input);
            }
            ASSERT_TRUE(reference::slowPassNeedsCoverTheMachine(*real)) << "trial " << trial;
            const std::uint32_t cyclesBefore = real->cpu.totalCycles;
            realText = runMachinePass(*real, settings, realText);
            // A pass that executes an instruction costs at most kMostStepPassCycles.
            if (settings.emulationMode == EmulationMode::Fast &&
                real->cpu.stopReason != StopReason::OpenBus) {
                ASSERT_LE(real->cpu.totalCycles - cyclesBefore, kMostStepPassCycles)
                    << "trial " << trial << " pass " << p << " I1 " << real->cpu.I1;
            }
            modelText = reference::pass(*model, settings, modelText);
            const std::string diff = reference::difference(*real, *model, false);
            if (!diff.empty() || !reference::sameText(realText, modelText)) {
                FAIL() << "trial " << trial << " pass " << p << ": "
                       << (diff.empty() ? "trace text" : diff) << " differs (I1 " << real->cpu.I1
                       << ", model I1 " << model->cpu.I1 << ")";
            }
            // Stops go on as with IGNORE; an open bus under HALT moves PC elsewhere.
            if (real->cpu.halted) {
                const Word next = rng.word();
                for (Machine* m : {real.get(), model.get()}) {
                    if (m->cpu.stopReason == StopReason::OpenBus &&
                        settings.invalidOpBehavior == InvalidOpBehavior::Halt) {
                        m->cpu.PC = next;
                    }
                    m->cpu.halted = false;
                    m->cpu.stopReason = StopReason::None;
                }
            }
        }
        ASSERT_EQ(reference::difference(*real, *model, true), "") << "trial " << trial;
    }
    EXPECT_EQ(passes, static_cast<long long>(kTrials) * kPassesPerTrial);
}

}  // namespace
}  // namespace vireo
