/*
 * Sets up and resets the machine and derives values from the separate status flags.
 * initialiseMachine builds the start-up memory map and the channel latches. resetCpu then loads
 * SI, SP and PC from the top words of memory and clears the registers, flags and latches. It ends
 * by rebuilding the debugger's armed state and slowPassNeeds. buildStatusString and
 * settleMachineState both recompute the status word from the flag fields, so they pick up flag
 * changes not yet folded into statusValue.
 */
#include "core/machine.h"

#include "core/io_channels.h"

namespace vireo {

std::string buildStatusString(const MachineState& cpu) {
    Word value = computeStatusValue(cpu);
    std::string text(16, '0');
    for (int bit = 0; bit < 16; ++bit) {
        // Bit 15 lands at index 0, so the string reads most significant first: $F001 (only R set)
        // gives "1111000000000001".
        if (value & (1u << bit)) text[static_cast<std::size_t>(15 - bit)] = '1';
    }
    return text;
}

void settleMachineState(Machine& machine) {
    machine.cpu.statusValue = computeStatusValue(machine.cpu);
}

void refreshSlowPassNeeds(Machine& machine) {
    const MachineState& cpu = machine.cpu;
    // Every bit is rebuilt from scratch, so a bit left set after its condition went away is
    // cleared here as well.
    machine.slowPassNeeds =
        static_cast<std::uint8_t>((fifoEmpty(machine.input) ? 0 : kNeedKeyQueued) |
                                  (cpu.pendingInterrupt ? kNeedPendingRequest : 0) |
                                  ((cpu.TCN & kTimerControlBits) ? kNeedTimerControl : 0) |
                                  (machine.debug.armed ? kNeedDebug : 0));
}

void initialiseChannels(IoChannels& io) {
    for (int c = 0; c < 16; ++c) {
        // Only channels 0, 1, 6 and 7 start connected.
        io.channelConnected[c] = (c == 0 || c == 1 || c == 6 || c == 7);
        io.channelValue[c] = c == 15 ? 0 : 0xFFFF;
    }
    io.channelWritten = false;
    io.lastChannel = kNoChannel;
}

void initialiseMachine(Machine& machine) {
    MemoryBus& bus = machine.bus;
    // Every word starts absent, write-protected and holding $A5A5; the loop below then makes
    // $0000-$1FFF present, writable and zero.
    bus.memory.fill(0xA5A5);
    bus.present.fill(false);
    bus.writeProtect.fill(true);
    for (int a = 0x0000; a <= 0x1FFF; ++a) {
        bus.memory[a] = 0;
        bus.present[a] = true;
        bus.writeProtect[a] = false;
    }
    // These fill $FFFA-$FFFF in order: software vector, interrupt vectors 1 and 2, stack
    // configuration, stack base and reset vector. A reset after start-up therefore loads SI=$41FF,
    // SP=$0100 and PC=$0000; the words are write-protected, so writeWord leaves them as they are.
    constexpr Word topWords[6] = {0x0000, 0x0000, 0x0000, 0x41FF, 0x0100, 0x0000};
    for (int i = 0; i < 6; ++i) {
        int address = kSoftwareVector + i;
        bus.memory[address] = topWords[i];
        bus.present[address] = true;
        bus.writeProtect[address] = true;
    }
    initialiseChannels(machine.io);
}

void resetCpu(Machine& machine) {
    MachineState& cpu = machine.cpu;
    const MemoryBus& bus = machine.bus;
    cpu.MC = 0;
    cpu.Y = cpu.X = cpu.B = cpu.A = 0;
    cpu.IV = cpu.I2 = cpu.I1 = cpu.RTS = cpu.IRS = 0;
    // The stored words are read directly, not through readWord, so an absent vector word still
    // gives its stored value rather than $FFFF.
    cpu.SI = bus.memory[kStackConfiguration];
    cpu.SP = bus.memory[kStackBase];
    cpu.PC = bus.memory[kResetVector];
    cpu.U2 = cpu.U1 = cpu.Z = cpu.D = cpu.S = cpu.G = cpu.L = cpu.E = cpu.C = cpu.r = cpu.R = 0;
    // Recomputed after the flags were cleared just above, so it is $F000.
    cpu.statusValue = computeStatusValue(cpu);
    cpu.TA = cpu.TB = cpu.TCN = 0;
    cpu.stopReason = StopReason::None;
    machine.io.lastChannel = kNoChannel;
    cpu.instructionAddress = cpu.PC;
    cpu.pcLoaded = cpu.compareDone = cpu.instructionDone = cpu.pendingInterrupt = cpu.halted =
        false;
    DebugPoints& debug = machine.debug;
    debug.passWaiting = debug.resumeAtBreak = false;
    clearDebugHit(debug);
    updateArmed(machine);
    // Runs last, after pendingInterrupt, TCN and the debugger state it reads have been reset.
    refreshSlowPassNeeds(machine);
}

}  // namespace vireo
