// Batches of passes over random machines: every batch must leave exactly the machine that
// the same passes, run one by one through the reference pass (support/reference_pass.h),
// leave, and must end after exactly the pass at which the rule says the run loop needs it.
// Between batches the world changes as it does in a run: keys arrive, the terminal reset
// empties the queue, requests come in, the timer control changes (every pattern of its six
// bits), the mode and the maps change, and stops are cleared.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "core/engine.h"
#include "core/interrupts.h"
#include "core/io_channels.h"
#include "core/opcode_table.h"
#include "random_machine.h"
#include "random_world.h"
#include "support/reference_pass.h"

namespace vireo {
namespace {

constexpr int kTrials = 600;
constexpr int kBatchesPerTrial = 400;

TEST(RandomizedBatches, BatchesMatchTheReferencePassByPass) {
    test::Random rng{20250302};
    auto real = std::make_unique<Machine>();
    auto model = std::make_unique<Machine>();
    Settings settings;
    long long passes = 0;
    long long batchesStartingFast = 0;
    long long batches = 0;
    std::array<long long, static_cast<std::size_t>(BatchStop::Budget) + 1> stops{};
    for (int trial = 0; trial < kTrials; ++trial) {
        test::randomiseMachine(*real, settings, rng);
        // Every pattern of the timer control bits, with timer B near zero half the time.
        setTimerControl(*real, test::timerControlPattern(static_cast<unsigned>(trial) % 64, rng));
        refreshSlowPassNeeds(*real);
        *model = *real;
        TraceText realText;
        TraceText modelText;
        for (int b = 0; b < kBatchesPerTrial; ++b, ++batches) {
            test::changeTheWorld({real.get()}, model.get(), settings, rng);
            ASSERT_TRUE(reference::slowPassNeedsCoverTheMachine(*real)) << "trial " << trial;
            if ((real->slowPassNeeds & ~kNeedTimerControl) == 0 &&
                settings.emulationMode == EmulationMode::Fast && real->bus.present[real->cpu.PC]) {
                ++batchesStartingFast;
            }
            const PassBatch batch{test::randomBudget(rng), rng.bit() != 0};
            const BatchResult result = runMachinePasses(*real, settings, realText, batch);
            realText = result.text;

            const reference::BatchRun expected =
                reference::runBatch(*model, settings, modelText, batch);
            passes += expected.passes;
            const std::string diff = reference::difference(*real, *model, false);
            if (!diff.empty() || !reference::sameText(realText, modelText) ||
                result.passes != expected.passes || result.stop != expected.reason()) {
                FAIL() << "trial " << trial << " batch " << b << " of " << batch.maxPasses << ": "
                       << (diff.empty() ? "trace text, passes or stop" : diff)
                       << " differs; passes " << result.passes << " against " << expected.passes
                       << ", stop " << static_cast<int>(result.stop) << " against "
                       << static_cast<int>(expected.reason());
            }
            ++stops[static_cast<std::size_t>(result.stop)];
            test::answerTheStop({real.get(), model.get()}, settings, rng);
        }
        ASSERT_EQ(reference::difference(*real, *model, true), "") << "trial " << trial;
    }
    // The runs cover the fast loop and every way a batch ends.
    EXPECT_GT(passes, 3'000'000);
    EXPECT_GT(batchesStartingFast * 4, batches) << batchesStartingFast << " of " << batches;
    // (Nothing is armed, so the debugger stops none.)
    constexpr auto kDebugStop = static_cast<std::size_t>(BatchStop::DebugStop);
    EXPECT_EQ(stops[kDebugStop], 0);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (i != kDebugStop) {
            EXPECT_GT(stops[i], 100) << "stop " << i;
        }
    }
}

// A batch of fast passes that ends because nothing is present at the next PC keeps the
// last step's values for the open-bus pass that follows (its cycles count again).
TEST(RandomizedBatches, FastPassesUpToAnAbsentWordLeaveTheLastStepBehind) {
    auto machine = std::make_unique<Machine>();
    initialiseMachine(*machine);
    resetCpu(*machine);
    const Word program[] = {Op::LDAN, 5, Op::INX, Op::JMP, 0x2000};  // $2000 is absent
    for (Word a = 0; a < 5; ++a) machine->bus.memory[a] = program[a];
    Settings settings;
    const BatchResult result = runMachinePasses(*machine, settings, TraceText{}, {100, false});
    EXPECT_EQ(result.passes, 4);
    EXPECT_EQ(result.stop, BatchStop::Halted);
    EXPECT_STREQ(result.text.mnemonic, "JMP");  // the open-bus pass keeps the previous text
    const MachineState& cpu = machine->cpu;
    EXPECT_EQ(cpu.stopReason, StopReason::OpenBus);
    EXPECT_EQ(cpu.instructionAddress, 0x0003);
    EXPECT_EQ(cpu.I1, Op::JMP);
    EXPECT_EQ(cpu.I2, 0x2000);
    EXPECT_TRUE(cpu.pcLoaded);
    EXPECT_TRUE(cpu.hasOperand);
    EXPECT_EQ(cpu.instructionCycles, 2u);
    EXPECT_EQ(cpu.totalCycles, 2u + 1u + 2u + 2u);
    EXPECT_EQ(cpu.TA, static_cast<Word>(0 - 7));
}

}  // namespace
}  // namespace vireo
