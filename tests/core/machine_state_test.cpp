#include <gtest/gtest.h>

#include <memory>

#include "core/machine.h"

namespace vireo {
namespace {

std::unique_ptr<Machine> startedMachine() {
    auto machine = std::make_unique<Machine>();
    initialiseMachine(*machine);
    resetCpu(*machine);
    return machine;
}

TEST(MachineState, OpenBusBetweenRamAndTheVectorsReadsFFFFAndIgnoresWrites) {
    auto machine = startedMachine();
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
    MachineState cpu;
    EXPECT_EQ(buildStatusString(cpu), "1111000000000000");
    refreshStatusValue(cpu);
    EXPECT_EQ(cpu.statusValue, 0xF000);
    cpu.R = 1;
    EXPECT_EQ(buildStatusString(cpu), "1111000000000001");
    refreshStatusValue(cpu);
    EXPECT_EQ(cpu.statusValue, 0xF001);
    cpu.R = 0;
    cpu.U2 = 1;
    cpu.Z = 1;
    cpu.C = 1;
    EXPECT_EQ(buildStatusString(cpu), "1111010100000100");
}

TEST(MachineState, ResetAfterStartUp) {
    auto machine = startedMachine();
    MachineState& cpu = machine->cpu;
    cpu.A = cpu.X = cpu.RTS = cpu.TA = cpu.TCN = 9;
    cpu.Z = cpu.D = cpu.R = 1;
    cpu.halted = true;
    cpu.stopReason = StopSoftwareHalt;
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
    EXPECT_EQ(cpu.stopReason, StopNone);
    EXPECT_FALSE(cpu.instructionDone);
    EXPECT_EQ(machine->io.lastChannel, 16);
    EXPECT_EQ(cpu.totalCycles, 1234u);           // untouched
    EXPECT_EQ(machine->bus.memory[0x10], 0x55);  // untouched
}

TEST(MachineState, ResetReadsTheVectorsRawEvenWhereNothingIsPresent) {
    auto machine = startedMachine();
    machine->bus.present[0xFFFF] = false;
    machine->bus.memory[0xFFFF] = 0x0123;
    resetCpu(*machine);
    EXPECT_EQ(machine->cpu.PC, 0x0123);
}

TEST(MachineState, AddressArithmeticWraps) {
    Word address = 0xFFFF;
    ++address;
    EXPECT_EQ(address, 0x0000);
}

TEST(InputFifo, IsUnboundedAndFirstInFirstOut) {
    InputFifo fifo;
    EXPECT_EQ(fifoPop(fifo), 0);
    for (int i = 0; i < 1000; ++i) fifoPush(fifo, static_cast<std::uint8_t>(i));
    EXPECT_EQ(fifoPop(fifo), 0);
    EXPECT_EQ(fifoPop(fifo), 1);
    fifoClear(fifo);
    EXPECT_TRUE(fifoEmpty(fifo));
}

}  // namespace
}  // namespace vireo
