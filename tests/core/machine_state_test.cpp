/*
 * Tests the bus map, the reset sequence, the status flags and the keyboard input queue mostly by
 * calling the bus and CPU helpers directly rather than running programs. A usable machine comes
 * from initialiseMachine followed by resetCpu, and reset takes PC from the word stored at $FFFF
 * while leaving memory and the total cycle count alone. One test runs four instructions through
 * runMachinePass to show that computed addresses and the stack pointer wrap at 16 bits. The last
 * two tests drive the input queue's capacity, its dropped-key bursts and its first-in-first-out
 * order.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/settings.h"
#include "core/engine.h"
#include "core/machine.h"
#include "core/opcode_table.h"

namespace vireo {
namespace {

// initialiseMachine runs first so the vector block holds its values when resetCpu reads them.
std::unique_ptr<Machine> startedMachine() {
    auto machine = std::make_unique<Machine>();
    initialiseMachine(*machine);
    resetCpu(*machine);
    return machine;
}

TEST(MachineState, OpenBusBetweenRamAndTheVectorsReadsFFFFAndIgnoresWrites) {
    auto machine = startedMachine();
    // $2000, $8000 and $FFF9 are samples from the open range; $1FFF, just below it, is ordinary
    // RAM that starts at zero and keeps writes.
    for (Word address : {Word{0x2000}, Word{0x8000}, Word{0xFFF9}}) {
        EXPECT_EQ(readWord(machine->bus, address), 0xFFFF) << address;
        writeWord(machine->bus, address, 0x1234);
        EXPECT_EQ(readWord(machine->bus, address), 0xFFFF) << address;
    }
    EXPECT_EQ(readWord(machine->bus, 0x1FFF), 0);
    writeWord(machine->bus, 0x1FFF, 0xBEEF);
    EXPECT_EQ(readWord(machine->bus, 0x1FFF), 0xBEEF);
}

TEST(MachineState, VectorBlockIsPresentAndWriteProtected) {
    auto machine = startedMachine();
    // Expected words for $FFFA to $FFFF; the last three match the SI, SP and PC that a reset
    // produces in ResetAfterStartUp, and writeWord leaves all six unchanged.
    const Word expected[6] = {0x0000, 0x0000, 0x0000, 0x41FF, 0x0100, 0x0000};
    for (int i = 0; i < 6; ++i) {
        Word address = static_cast<Word>(0xFFFA + i);
        writeWord(machine->bus, address, 0x7777);
        EXPECT_EQ(readWord(machine->bus, address), expected[i]) << address;
    }
    machine->bus.memory[0xFFFF] = 0x0200;  // tools write the arrays directly
    EXPECT_EQ(readWord(machine->bus, 0xFFFF), 0x0200);
}

TEST(MachineState, StatusStringAndValue) {
    // A machine that was never started already reads as $F000: the top four status bits are 1 and
    // every flag is 0. buildStatusString reads the flags directly, most significant bit first, and
    // statusValue is checked only after settleMachineState.
    auto machine = std::make_unique<Machine>();
    MachineState& cpu = machine->cpu;
    EXPECT_EQ(buildStatusString(cpu), "1111000000000000");
    settleMachineState(*machine);
    EXPECT_EQ(cpu.statusValue, 0xF000);
    cpu.R = 1;
    EXPECT_EQ(buildStatusString(cpu), "1111000000000001");
    settleMachineState(*machine);
    EXPECT_EQ(cpu.statusValue, 0xF001);
    cpu.R = 0;
    cpu.U2 = 1;
    cpu.Z = 1;
    cpu.C = 1;
    // Three set flags give three 1s among the low twelve characters, at bits 10, 8 and 2, while
    // the top four stay 1.
    EXPECT_EQ(buildStatusString(cpu), "1111010100000100");
}

TEST(MachineState, ResetAfterStartUp) {
    auto machine = startedMachine();
    MachineState& cpu = machine->cpu;
    cpu.A = cpu.X = cpu.RTS = cpu.TA = cpu.TCN = 9;
    cpu.Z = cpu.D = cpu.R = 1;
    cpu.halted = true;
    cpu.stopReason = StopReason::SoftwareHalt;
    cpu.totalCycles = 1234;
    machine->io.lastChannel = 0;
    machine->bus.memory[0x10] = 0x55;
    resetCpu(*machine);
    EXPECT_EQ(cpu.PC, 0x0000);
    EXPECT_EQ(cpu.SP, 0x0100);
    EXPECT_EQ(cpu.SI, 0x41FF);
    EXPECT_EQ(cpu.A, 0);
    EXPECT_EQ(cpu.RTS, 0);
    EXPECT_EQ(cpu.TCN, 0);
    EXPECT_EQ(cpu.Z + cpu.D + cpu.R, 0);
    EXPECT_EQ(cpu.statusValue, 0xF000);
    EXPECT_FALSE(cpu.halted);
    EXPECT_EQ(cpu.stopReason, StopReason::None);
    EXPECT_FALSE(cpu.instructionDone);
    EXPECT_EQ(machine->io.lastChannel, kNoChannel);
    EXPECT_EQ(cpu.totalCycles, 1234u);           // untouched
    EXPECT_EQ(machine->bus.memory[0x10], 0x55);  // untouched
}

TEST(MachineState, ResetReadsTheVectorsRawEvenWhereNothingIsPresent) {
    auto machine = startedMachine();
    // Even with $FFFF marked not present, reset takes PC from the stored word rather than going
    // through the bus.
    machine->bus.present[0xFFFF] = false;
    machine->bus.memory[0xFFFF] = 0x0123;
    resetCpu(*machine);
    EXPECT_EQ(machine->cpu.PC, 0x0123);
}

// Addresses the machine computes wrap at 16 bits: an indexed store and load across $FFFF
// land at the bottom of memory, and a push at $FFFF leaves SP at $0000, where the next push
// lands.
TEST(MachineState, MachineAddressesWrapAcrossFFFF) {
    auto machine = startedMachine();
    MachineState& cpu = machine->cpu;
    const Word program[] = {
        Op::STAAX, 0xFFFE,  // $FFFE + 3 is $0001
        Op::LDBAY, 0xFFFF,  // $FFFF + 2 is $0001
        Op::PSHB,           // at $FFFF (protected: lost); SP wraps to $0000
        Op::PSHB,           // at $0000
    };
    Word address = 0x0100;
    for (Word word : program) machine->bus.memory[address++] = word;
    cpu.PC = 0x0100;
    cpu.A = 0x1234;
    cpu.X = 3;
    cpu.Y = 2;
    cpu.SP = 0xFFFF;
    Settings settings;
    TraceText text;
    // Each runMachinePass runs one instruction and returns the trace text fed into the next. In
    // the first, $FFFE + X (3) is $10001, which wraps to $0001, and IV holds that computed
    // address.
    text = runMachinePass(*machine, settings, text);
    EXPECT_EQ(machine->bus.memory[0x0001], 0x1234);
    EXPECT_EQ(cpu.IV, 0x0001);
    text = runMachinePass(*machine, settings, text);
    EXPECT_EQ(cpu.B, 0x1234);
    // A push writes at SP and then increments it, so the first push tries the write-protected
    // $FFFF and leaves SP at $0000.
    text = runMachinePass(*machine, settings, text);
    EXPECT_EQ(cpu.SP, 0x0000);
    EXPECT_EQ(machine->bus.memory[0xFFFF], 0x0000);  // the reset vector stays
    runMachinePass(*machine, settings, text);
    EXPECT_EQ(cpu.SP, 0x0001);
    EXPECT_EQ(machine->bus.memory[0x0000], 0x1234);
    EXPECT_FALSE(cpu.halted);
}

// A long paste into a program that does not read: the queue stops at its capacity, and
// each run of dropped keys that follows an accepted one is counted once.
TEST(InputFifo, TypedKeysPastTheCapacityAreDroppedAndCountedPerBurst) {
    auto machine = std::make_unique<Machine>();
    InputFifo& input = machine->input;
    for (std::size_t i = 0; i < InputFifo::kCapacity; ++i)
        pushTypedByte(*machine, static_cast<std::uint8_t>(i));
    // kCapacity is 65536, and each pushed byte is i truncated to eight bits, so the last one
    // accepted is 65535 & $FF = $FF.
    EXPECT_EQ(input.bytes.size(), 65536u);
    EXPECT_EQ(input.droppedBursts, 0);
    for (int i = 0; i < 3; ++i) pushTypedByte(*machine, 'x');
    EXPECT_EQ(input.bytes.size(), 65536u);
    EXPECT_EQ(input.bytes.back(), 0xFF) << "the dropped keys are not queued";
    EXPECT_EQ(input.droppedBursts, 1) << "one burst";
    EXPECT_NE(machine->slowPassNeeds & kNeedKeyQueued, 0);

    EXPECT_EQ(fifoPop(input), 0);  // the program reads one: room for one more
    // 'a' fills the one free slot; 'b' and 'c' are dropped as a new burst because an accepted key
    // came between them and the earlier drops.
    pushTypedByte(*machine, 'a');
    pushTypedByte(*machine, 'b');
    pushTypedByte(*machine, 'c');
    EXPECT_EQ(input.bytes.back(), 'a');
    EXPECT_EQ(input.droppedBursts, 2) << "a new burst after the accepted key";
}

TEST(InputFifo, IsFirstInFirstOut) {
    InputFifo fifo;
    // Popping an empty queue returns 0.
    EXPECT_EQ(fifoPop(fifo), 0);
    // The thousand bytes come out in the order pushed, so 0 and then 1 are read first.
    for (int i = 0; i < 1000; ++i) fifoPush(fifo, static_cast<std::uint8_t>(i));
    EXPECT_EQ(fifoPop(fifo), 0);
    EXPECT_EQ(fifoPop(fifo), 1);
    fifoClear(fifo);
    EXPECT_TRUE(fifoEmpty(fifo));
}

}  // namespace
}  // namespace vireo
