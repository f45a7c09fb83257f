// SND and RCV on the sixteen channels, the keyboard queue on channel 0, SNDN.
#include <gtest/gtest.h>

#include "common/settings.h"
#include "core/engine.h"
#include "core/opcode_table.h"
#include "core_test_support.h"

namespace vireo {
namespace {

// Runs one instruction at $0010 through a pass.
void run(Machine& machine, Word opcode, Word operand) {
    // Opcode and operand occupy the two words from $0010, so the operand is the channel number for
    // SND and RCV and the value itself for SNDN; each call runs exactly one pass from there.
    machine.bus.memory[0x0010] = opcode;
    machine.bus.memory[0x0011] = operand;
    machine.cpu.PC = 0x0010;
    runMachinePass(machine, Settings{}, TraceText{});
}

// Channel 3 is not connected in a freshly started machine: RCVA reads $FFFF, which clears Z as any
// nonzero result does, and SNDA changes no channel value, write latch or last-channel record.
TEST(IoChannels, UnconnectedChannelReadsFFFFAndIgnoresWrites) {
    auto machine = test::startedMachine();
    machine->cpu.Z = 1;
    run(*machine, Op::RCVA, 0x0003);
    EXPECT_EQ(machine->cpu.A, 0xFFFF);
    EXPECT_EQ(machine->cpu.Z, 0);
    const IoChannels before = machine->io;
    run(*machine, Op::SNDA, 0x0003);
    EXPECT_EQ(machine->io.channelValue, before.channelValue);
    EXPECT_FALSE(machine->io.channelWritten);
    EXPECT_EQ(machine->io.lastChannel, kNoChannel);
}

// Operand $0016 selects channel 6 ($16 & $F), and a read through $0006 finds the same value; the
// keyboard test reaches channel 0 through $0010 the same way.
TEST(IoChannels, OnlyTheLowFourBitsSelectTheChannel) {
    auto machine = test::startedMachine();
    machine->cpu.A = 0x0BAD;
    run(*machine, Op::SNDA, 0x0016);  // channel 6
    EXPECT_EQ(machine->io.channelValue[6], 0x0BAD);
    EXPECT_EQ(machine->io.lastChannel, 6);
    EXPECT_TRUE(machine->io.channelWritten);
    run(*machine, Op::RCVB, 0x0006);
    EXPECT_EQ(machine->cpu.B, 0x0BAD);
    EXPECT_FALSE(machine->io.channelWritten);  // cleared by the next step
}

TEST(IoChannels, EverySendRegisterReachesTheTerminalChannel) {
    const Word opcodes[] = {Op::SNDA, Op::SNDB, Op::SNDX, Op::SNDY};
    for (Word opcode : opcodes) {
        auto machine = test::startedMachine();
        machine->cpu.A = 0x1241;
        machine->cpu.B = 0x1242;
        machine->cpu.X = 0x1243;
        machine->cpu.Y = 0x1244;
        run(*machine, opcode, 0x0000);
        // The expected value assumes SNDA, SNDB, SNDX and SNDY are consecutive opcodes, so opcode
        // - SNDA picks $1241 to $1244 in that order.
        EXPECT_EQ(machine->io.channelValue[0], 0x1241 + (opcode - Op::SNDA)) << opcode;
        EXPECT_EQ(machine->io.lastChannel, 0);
        EXPECT_TRUE(machine->io.channelWritten);
    }
}

TEST(IoChannels, SendImmediateGoesToChannel0) {
    auto machine = test::startedMachine();
    run(*machine, Op::SNDN, 'A');
    EXPECT_EQ(machine->io.channelValue[0], 0x0041);
    EXPECT_EQ(machine->io.lastChannel, 0);
    EXPECT_TRUE(machine->io.channelWritten);
    // The operand is the character itself, not a channel number, and the send costs three cycles.
    EXPECT_EQ(machine->cpu.instructionCycles, 3u);
}

TEST(IoChannels, Channel0ReadsTheKeyboardQueueInOrder) {
    auto machine = test::startedMachine();
    machine->cpu.D = 1;               // keep the receive interrupt out of the way
    // An empty queue reads 0 and sets Z, unlike an unconnected channel, which reads $FFFF.
    run(*machine, Op::RCVX, 0x0000);  // an empty queue
    EXPECT_EQ(machine->cpu.X, 0);
    EXPECT_EQ(machine->cpu.Z, 1);
    pushTypedByte(*machine, 0x41);
    pushTypedByte(*machine, 0xC8);
    run(*machine, Op::RCVY, 0x0000);
    EXPECT_EQ(machine->cpu.Y, 0x0041);
    EXPECT_EQ(machine->cpu.Z, 0);
    run(*machine, Op::RCVA, 0x0010);  // channel 0 again
    EXPECT_EQ(machine->cpu.A, 0x00C8);
    // Each RCV on channel 0 pops one byte, oldest first, so two reads empty the queue.
    EXPECT_TRUE(fifoEmpty(machine->input));
}

TEST(IoChannels, DisconnectedChannel0ReadsFFFFAndLeavesTheQueue) {
    auto machine = test::startedMachine();
    machine->cpu.D = 1;
    // With channel 0 disconnected, the read behaves like any unconnected channel and pops nothing
    // from the queue.
    machine->io.channelConnected[0] = false;
    pushTypedByte(*machine, 0x41);
    run(*machine, Op::RCVA, 0x0000);
    EXPECT_EQ(machine->cpu.A, 0xFFFF);
    EXPECT_FALSE(fifoEmpty(machine->input));
}

}  // namespace
}  // namespace vireo
