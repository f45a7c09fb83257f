// Batches of passes: why they end, what they leave, and the one word that keeps the
// engine's fast loop honest.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "common/settings.h"
#include "core/engine.h"
#include "core/interrupts.h"
#include "core/io_channels.h"
#include "core/opcode_table.h"
#include "core_test_support.h"
#include "support/reference_pass.h"

namespace vireo {
namespace {

void load(Machine& machine, Word address, std::initializer_list<Word> words) {
    for (Word word : words) machine.bus.memory[address++] = word;
}

BatchResult batch(Machine& machine, int maxPasses, bool events = false,
                  const Settings& settings = Settings{}) {
    return runMachinePasses(machine, settings, TraceText{}, PassBatch{maxPasses, events});
}

// A loop that never needs the run loop.
void loadQuietLoop(Machine& machine) { load(machine, 0x0000, {Op::INX, Op::JMP, 0x0000}); }

TEST(PassBatch, RunsItsBudgetWhenNothingHappens) {
    auto machine = test::startedMachine();
    loadQuietLoop(*machine);
    const BatchResult result = batch(*machine, 1001);
    EXPECT_EQ(result.stop, BatchStop::Budget);
    EXPECT_EQ(result.passes, 1001);
    EXPECT_STREQ(result.text.mnemonic, "INX");  // pass 1001 is the INX of round 501
    const MachineState& cpu = machine->cpu;
    EXPECT_EQ(cpu.X, 501);
    EXPECT_EQ(cpu.PC, 0x0001);
    EXPECT_EQ(cpu.totalCycles, 501u * 1 + 500u * 2);
    EXPECT_EQ(cpu.TA, static_cast<Word>(0 - cpu.totalCycles));
    EXPECT_EQ(cpu.TB, cpu.TA);
    EXPECT_EQ(cpu.instructionAddress, 0x0000);
    EXPECT_EQ(cpu.I1, Op::INX);
    EXPECT_EQ(cpu.I2, Op::JMP);
    EXPECT_FALSE(cpu.hasOperand);
    EXPECT_FALSE(cpu.pcLoaded);
    EXPECT_EQ(cpu.instructionCycles, 1u);
    EXPECT_TRUE(cpu.instructionDone);
}

TEST(PassBatch, EndsAfterTheWriteToTheTerminal) {
    auto machine = test::startedMachine();
    load(*machine, 0x0000, {Op::LDAN, 'h', Op::SNDA, 6, Op::SNDA, 0, Op::JMP, 0x0000});
    BatchResult result = batch(*machine, 100);
    EXPECT_EQ(result.stop, BatchStop::TerminalWrite);
    EXPECT_EQ(result.passes, 3);
    EXPECT_STREQ(result.text.mnemonic, "SNDA");
    EXPECT_TRUE(machine->io.channelWritten);
    EXPECT_EQ(machine->io.lastChannel, 0);
    EXPECT_EQ(machine->io.channelValue[0], 'h');
    EXPECT_EQ(machine->io.channelValue[6], 'h');
    EXPECT_EQ(machine->cpu.PC, 0x0006);

    // The run loop delivers the write; the next batch goes round to the next one.
    machine->io.channelWritten = false;
    result = batch(*machine, 100);
    EXPECT_EQ(result.stop, BatchStop::TerminalWrite);
    EXPECT_EQ(result.passes, 4);
}

TEST(PassBatch, AWriteToAnotherChannelIsRecordedButNeedsNoStop) {
    auto machine = test::startedMachine();
    // SNDN writes channel 0 even as a one-word send would not: SNDA 7 first.
    load(*machine, 0x0000, {Op::SNDA, 7, Op::INX, Op::SNDA, 3});
    BatchResult result = batch(*machine, 1);
    EXPECT_EQ(result.stop, BatchStop::Budget);
    EXPECT_TRUE(machine->io.channelWritten);
    EXPECT_EQ(machine->io.lastChannel, 7);
    result = batch(*machine, 1);  // INX clears the step's write latch
    EXPECT_FALSE(machine->io.channelWritten);
    result = batch(*machine, 1);  // channel 3 has no device: nothing latched
    EXPECT_FALSE(machine->io.channelWritten);
    EXPECT_EQ(machine->io.lastChannel, 7);
}

TEST(PassBatch, EndsAtAStop) {
    auto machine = test::startedMachine();
    load(*machine, 0x0000, {Op::INX, Op::INX, Op::HLT});
    const BatchResult result = batch(*machine, 100);
    EXPECT_EQ(result.stop, BatchStop::Halted);
    EXPECT_EQ(result.passes, 3);
    EXPECT_EQ(machine->cpu.stopReason, StopReason::SoftwareHalt);
    EXPECT_EQ(machine->cpu.PC, 0x0003);

    // A stop the caller did not clear ends the next batch after one pass.
    EXPECT_EQ(batch(*machine, 100).passes, 1);
}

TEST(PassBatch, EndsAtEveryBuzzerPulse) {
    auto machine = test::startedMachine();
    loadQuietLoop(*machine);
    setTimerControl(*machine, kBuzzer);
    for (int i = 1; i <= 3; ++i) {
        const BatchResult result = batch(*machine, 100);
        EXPECT_EQ(result.stop, BatchStop::BuzzerPulse);
        EXPECT_EQ(result.passes, 1);
        EXPECT_EQ(machine->events.buzzerPulses, i);
    }
}

TEST(PassBatch, EndsAtInterruptEventsOnlyWhenAskedTo) {
    for (bool events : {false, true}) {
        auto machine = test::startedMachine();
        loadQuietLoop(*machine);
        machine->bus.memory[kInterrupt2Vector] = 0x0000;  // the handler is the loop itself
        batch(*machine, 1);
        pushTypedByte(*machine, 'k');
        const BatchResult result = batch(*machine, 50, events);
        if (events) {
            EXPECT_EQ(result.stop, BatchStop::InterruptEvent);
            EXPECT_EQ(result.passes, 1);
            ASSERT_EQ(machine->events.interruptCount, 1);
            EXPECT_EQ(machine->events.interrupts[0].source, InterruptEvent::Source::TerminalInput);
        } else {
            // The key stays queued (nothing reads it): every pass is a full one.
            EXPECT_EQ(result.stop, BatchStop::Budget);
            EXPECT_EQ(result.passes, 50);
            EXPECT_EQ(machine->cpu.R, 1);
        }
    }
}

// Timer B's interrupt is raised on the exact pass at which the count lands on zero, in
// the middle of a batch of fast passes.
TEST(PassBatch, TimerBInterruptLandsOnItsPass) {
    auto single = test::startedMachine();
    loadQuietLoop(*single);
    single->bus.memory[kInterrupt2Vector] = 0x0000;
    runMachinePass(*single, Settings{}, TraceText{});  // an instruction has completed
    single->cpu.TB = 300;  // INX and JMP take 3 cycles a round: the count lands on zero
    setTimerControl(*single, kTimerBInterrupt);
    auto batched = std::make_unique<Machine>(*single);

    int passes = 0;
    while (single->events.interruptCount == 0) {
        runMachinePass(*single, Settings{}, TraceText{});
        ++passes;
    }
    const BatchResult result = batch(*batched, 10000, true);
    EXPECT_EQ(result.stop, BatchStop::InterruptEvent);
    EXPECT_EQ(result.passes, passes);
    EXPECT_EQ(reference::difference(*batched, *single, true), "");
    EXPECT_EQ(batched->cpu.TB, 0);
    EXPECT_EQ(batched->cpu.R, 1);
}

// For every opcode, with every register and the stack pointing at the word after it, a
// batch of one pass and the reference pass leave the same machine: I2 is the word as it
// was before the instruction ran, whatever the instruction wrote.
TEST(PassBatch, EveryOpcodeRecordsTheWordsItWasFetchedWith) {
    const auto started = test::startedMachine();
    auto machine = std::make_unique<Machine>();
    auto model = std::make_unique<Machine>();
    for (unsigned opcode = 0; opcode < 256; ++opcode) {
        for (bool protect : {false, true}) {
            *machine = *started;
            MachineState& cpu = machine->cpu;
            constexpr Word kAt = 0x0100;
            constexpr Word kAfter = kAt + 1;
            // The word after the instruction differs from every register, and leads back.
            load(*machine, kAt, {static_cast<Word>(opcode), kAfter + 1, kAfter});
            machine->bus.writeProtect[kAfter] = protect;
            cpu.PC = kAt;
            cpu.A = cpu.B = cpu.X = cpu.Y = cpu.SP = cpu.RTS = cpu.IRS = kAfter;
            cpu.r = cpu.R = 1;
            cpu.instructionDone = true;
            *model = *machine;
            const BatchResult result = batch(*machine, 1);
            const TraceText text = reference::pass(*model, Settings{}, TraceText{});
            EXPECT_EQ(reference::difference(*machine, *model, true), "") << "opcode " << opcode;
            EXPECT_TRUE(reference::sameText(result.text, text)) << "opcode " << opcode;
        }
    }
}

TEST(PassBatch, TheSlowPassWordFollowsEveryWayInto) {
    auto machine = test::startedMachine();
    EXPECT_EQ(machine->slowPassNeeds, 0);
    pushTypedByte(*machine, 'a');
    EXPECT_TRUE(machine->slowPassNeeds & kNeedKeyQueued);
    setTimerControl(*machine, kTimerAUp);
    EXPECT_TRUE(machine->slowPassNeeds & kNeedTimerControl);
    requestInterrupt(*machine, InterruptKind::External1, 0);  // no step completed: pending
    EXPECT_TRUE(machine->slowPassNeeds & kNeedPendingRequest);
    resetCpu(*machine);  // TCN and the pending request are cleared; the key stays
    EXPECT_EQ(machine->slowPassNeeds, kNeedKeyQueued);
    fifoClear(machine->input);
    refreshSlowPassNeeds(*machine);
    EXPECT_EQ(machine->slowPassNeeds, 0);
    // Set directly, then made known.
    machine->cpu.TCN = kTimerBStop;
    refreshSlowPassNeeds(*machine);
    EXPECT_EQ(machine->slowPassNeeds, kNeedTimerControl);
}

TEST(PassBatch, SettleMakesTheStatusValueCurrent) {
    auto machine = test::startedMachine();
    load(*machine, 0x0000, {Op::SEC, Op::SID, Op::SU2});
    batch(*machine, 3);
    EXPECT_EQ(machine->cpu.statusValue, 0xF000);  // no program read it yet
    settleMachineState(*machine);
    EXPECT_EQ(machine->cpu.statusValue, 0xF000 | 1u << 10 | 1u << 7 | 1u << 2);
}

}  // namespace
}  // namespace vireo
