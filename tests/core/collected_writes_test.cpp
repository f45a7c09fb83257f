// Batches that collect terminal writes: over random machines full of sends, every batch
// must leave exactly the machine that the same passes, run one by one through the
// reference pass, leave; its list must hold the values that the passes before its last
// one wrote to the terminal, in order; and it may end early only after a pass that needs
// the run loop (a write it did not collect among them).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "core/engine.h"
#include "core/interrupts.h"
#include "core/io_channels.h"
#include "core/opcode_table.h"
#include "random_machine.h"
#include "support/reference_pass.h"

namespace vireo {
namespace {

constexpr int kTrials = 300;
constexpr int kBatchesPerTrial = 300;

// Mostly sends to the terminal (SNDN, and SNDA..SNDY with a channel operand ending in 0)
// between plain instructions, with sends to other channels, jumps anywhere and the random
// words (stops, slow instructions) left here and there.
void writeSendingProgram(Machine& m, test::Random& rng) {
    constexpr std::array<Word, 5> kSends = {Op::SNDN, Op::SNDA, Op::SNDB, Op::SNDX, Op::SNDY};
    constexpr std::array<Word, 4> kPlain = {Op::NOP, Op::INX, Op::LDAN, Op::ADN};
    for (int a = 0; a + 1 < kAddressCount; a += 2) {
        const auto address = static_cast<std::size_t>(a);
        Word& opcode = m.bus.memory[address];
        Word& operand = m.bus.memory[address + 1];
        const unsigned kind = rng.below(100);
        if (kind < 40) {
            opcode = kSends[rng.below(static_cast<unsigned>(kSends.size()))];
            operand = kind < 35 ? static_cast<Word>(rng.below(4) << 4 | 0x40) : rng.word();
        } else if (kind < 88) {
            opcode = kPlain[rng.below(static_cast<unsigned>(kPlain.size()))];
            operand = rng.word();
        } else if (kind < 93) {
            opcode = Op::JMP;
            operand = rng.word();
        }
    }
}
// The world between batches: keys, timers and requests come and go, stops are cleared, a
// terminal write the batch ended with is delivered, and a run in absent words moves on.
void betweenBatches(Machine& real, Machine& model, test::Random& rng) {
    const unsigned event = rng.below(32);
    if (event == 0) {
        const auto byte = static_cast<std::uint8_t>(rng.next());
        pushTypedByte(real, byte);
        fifoPush(model.input, byte);
    } else if (event == 1) {
        const Word control = rng.below(4) == 0 ? static_cast<Word>(rng.word() & 0x77) : Word{0};
        setTimerControl(real, control);
        model.cpu.TCN = control;
    } else if (event == 2) {
        requestInterrupt(real, InterruptKind::External1, 0);
        requestInterrupt(model, InterruptKind::External1, 0);
    } else if (event < 6) {  // the terminal reset empties the queue
        fifoClear(real.input);
        fifoClear(model.input);
    }
    // A run that strayed into words that are not there goes on elsewhere.
    Word pc = real.cpu.PC;
    while (!real.bus.present[pc]) pc = rng.word();
    for (Machine* m : {&real, &model}) {
        m->cpu.PC = pc;
        m->io.channelWritten = false;
        m->cpu.halted = false;
        m->cpu.stopReason = StopReason::None;
        m->events.buzzerPulses = 0;
    }
}

TEST(CollectedTerminalWrites, BatchesMatchTheReferenceAndListEveryWriteBeforeTheLastPass) {
    test::Random rng{20250314};
    auto real = std::make_unique<Machine>();
    auto model = std::make_unique<Machine>();
    Settings settings;
    long long collected = 0;
    long long fullLists = 0;
    long long endedByWrite = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        test::randomiseMachine(*real, settings, rng);
        writeSendingProgram(*real, rng);
        if (rng.below(8) != 0) {  // mostly passes that need nothing but the fetch
            fifoClear(real->input);
            real->cpu.pendingInterrupt = false;
            setTimerControl(*real, 0);
            real->io.channelConnected[0] = true;
            refreshSlowPassNeeds(*real);
        }
        *model = *real;
        TraceText realText;
        TraceText modelText;
        for (int b = 0; b < kBatchesPerTrial; ++b) {
            betweenBatches(*real, *model, rng);
            constexpr std::array<int, 5> kBudgets = {1, 7, 64, 256, 3000};
            const PassBatch batch{kBudgets[rng.below(static_cast<unsigned>(kBudgets.size()))],
                                  rng.bit() != 0, true};
            real->events.terminalWriteCount = static_cast<int>(rng.below(3));  // left over
            const BatchResult result = runMachinePasses(*real, settings, realText, batch);
            realText = result.text;

            // The reference runs as many passes as the batch did, going on past the terminal
            // writes before the last (the batch collected them) and past nothing else.
            std::vector<Word> written;
            int wentOnAfter = 0;  // a pass after which the batch should have ended
            const reference::BatchRun expected = reference::runBatch(
                *model, settings, modelText, {result.passes, batch.stopOnInterruptEvents},
                [&](const reference::BatchRun& sofar) {
                    if (sofar.passes == result.passes) return false;
                    if (sofar.stop && *sofar.stop != BatchStop::TerminalWrite) {
                        wentOnAfter = sofar.passes;
                        return false;
                    }
                    if (terminalWritePending(*model)) written.push_back(model->io.channelValue[0]);
                    return true;
                });
            ASSERT_EQ(wentOnAfter, 0)
                << "trial " << trial << " batch " << b << ": went on after pass " << wentOnAfter;
            const std::string where = "trial " + std::to_string(trial) + " batch " +
                                      std::to_string(b) + " of " + std::to_string(batch.maxPasses);
            ASSERT_EQ(reference::difference(*real, *model, false), "") << where;
            ASSERT_TRUE(reference::sameText(realText, modelText)) << where;
            ASSERT_EQ(result.stop, expected.reason()) << where;
            if (!expected.stop) {
                ASSERT_EQ(result.passes, batch.maxPasses) << where;
            }
            const std::vector<Word> list(
                real->events.terminalWrites.begin(),
                real->events.terminalWrites.begin() + real->events.terminalWriteCount);
            ASSERT_EQ(list, written) << where;
            collected += real->events.terminalWriteCount;
            if (real->events.terminalWriteCount == PassEvents::kTerminalWriteCapacity) ++fullLists;
            if (result.stop == BatchStop::TerminalWrite) ++endedByWrite;
        }
        ASSERT_EQ(reference::difference(*real, *model, true), "") << "trial " << trial;
    }
    // The runs collect many writes, fill the list now and then, and still end batches at
    // writes they do not collect.
    EXPECT_GT(collected, 200'000);
    EXPECT_GT(fullLists, 500);
    EXPECT_GT(endedByWrite, 5000);
}

// Without collecting, a write still ends the batch after its pass.
TEST(CollectedTerminalWrites, ABatchThatDoesNotCollectEndsAtTheFirstWrite) {
    auto machine = std::make_unique<Machine>();
    initialiseMachine(*machine);
    resetCpu(*machine);
    const Word program[] = {Op::LDAN, 'a', Op::SNDA, 0, Op::SNDN, 'b', Op::JMP, 0};
    for (Word a = 0; a < 8; ++a) machine->bus.memory[a] = program[a];
    Settings settings;
    BatchResult result = runMachinePasses(*machine, settings, TraceText{}, {100, false, false});
    EXPECT_EQ(result.passes, 2);
    EXPECT_EQ(result.stop, BatchStop::TerminalWrite);
    EXPECT_EQ(machine->events.terminalWriteCount, 0);
    EXPECT_EQ(machine->io.channelValue[0], 'a');
    machine->io.channelWritten = false;
    result = runMachinePasses(*machine, settings, TraceText{}, {98, false, true});
    EXPECT_EQ(result.passes, 98);
    EXPECT_EQ(result.stop, BatchStop::Budget);
    // Passes 3 to 100: SNDN 'b', JMP, then 24 rounds of LDAN, SNDA 'a', SNDN 'b', JMP.
    ASSERT_EQ(machine->events.terminalWriteCount, 1 + 2 * 24);
    EXPECT_EQ(machine->events.terminalWrites[0], 'b');
    EXPECT_EQ(machine->events.terminalWrites[1], 'a');
    EXPECT_EQ(machine->events.terminalWrites[2], 'b');
}

}  // namespace
}  // namespace vireo
