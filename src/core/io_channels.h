// The I/O bus (sixteen channel latches selected by the low four bits of the operand),
// the interrupt controller latch on channel 1, and the two cycle-driven timers with
// their control register TCN.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vireo {

inline constexpr unsigned kTerminalChannel = 0;
inline constexpr unsigned kInterruptControllerChannel = 1;
inline constexpr std::int32_t kTerminalInputRequest = 1;  // interrupt 2 value: FIFO has data
inline constexpr std::int32_t kTimerBRequest = 4;         // interrupt 2 value: TB reached 0

// TCN control bits; the other ten bits mean nothing.
inline constexpr Word kTimerAStop = 1u << 6;
inline constexpr Word kTimerAUp = 1u << 5;
inline constexpr Word kBuzzer = 1u << 4;
inline constexpr Word kTimerBStop = 1u << 2;
inline constexpr Word kTimerBUp = 1u << 1;
inline constexpr Word kTimerBInterrupt = 1u << 0;
inline constexpr Word kTimerControlBits =
    kTimerAStop | kTimerAUp | kBuzzer | kTimerBStop | kTimerBUp | kTimerBInterrupt;

// No instruction writes TCN; tools and tests set it through here, so that the engine
// sees the control bits.
inline void setTimerControl(Machine& machine, Word control) {
    machine.cpu.TCN = control;
    if (control & kTimerControlBits) machine.slowPassNeeds |= kNeedTimerControl;
}

// SNDA..SNDY, SNDN: only a connected channel latches the value.
inline void sendToChannel(IoChannels& io, Word channelOperand, Word value) {
    const unsigned channel = channelOperand & 15u;
    if (!io.channelConnected[channel]) return;
    io.channelValue[channel] = value;
    io.lastChannel = static_cast<Word>(channel);
    io.channelWritten = true;
}

// Whether the last pass sent a value to the terminal that is still to be handed to it:
// the instruction finished and wrote channel 0. Whoever hands it over clears
// channelWritten, so that it goes to the terminal once.
inline bool terminalWritePending(const Machine& m) {
    return m.io.channelWritten && m.cpu.instructionDone && m.io.lastChannel == kTerminalChannel;
}

// RCVA..RCVY: an unconnected channel reads $FFFF; channel 0 takes the oldest byte of the
// keyboard queue (0 when it is empty); the others read their latch.
inline Word receiveFromChannel(Machine& m, Word channelOperand) {
    const unsigned channel = channelOperand & 15u;
    if (!m.io.channelConnected[channel]) return 0xFFFF;
    if (channel == kTerminalChannel) return fifoPop(m.input);
    return m.io.channelValue[channel];
}

// The timer update of a pass with `cycles` cycles: counting, the buzzer pulse and the
// timer B interrupt. The engine calls it only when a control bit is set; with TCN clear
// both timers simply count down.
void updateTimers(Machine& machine, std::uint32_t cycles);

// The counting alone, for `cycles` cycles of passes that raise nothing (no buzzer, and
// timer B does not reach zero on the way).
inline void countTimers(MachineState& cpu, std::uint32_t cycles) {
    const Word control = cpu.TCN;
    if ((control & kTimerControlBits) == 0) [[likely]] {
        cpu.TA = static_cast<Word>(cpu.TA - cycles);
        cpu.TB = static_cast<Word>(cpu.TB - cycles);
        return;
    }
    if (!(control & kTimerAStop)) {
        cpu.TA = static_cast<Word>(control & kTimerAUp ? cpu.TA + cycles : cpu.TA - cycles);
    }
    if (!(control & kTimerBStop)) {
        cpu.TB = static_cast<Word>(control & kTimerBUp ? cpu.TB + cycles : cpu.TB - cycles);
    }
}

}  // namespace vireo
