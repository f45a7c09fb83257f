#include "core/io_channels.h"

#include "core/interrupts.h"

namespace vireo {

void updateTimers(Machine& machine, std::uint32_t cycles) {
    MachineState& cpu = machine.cpu;
    const Word control = cpu.TCN;
    countTimers(cpu, cycles);
    // The buzzer sounds once per pass; the run loop turns the pulses into bells.
    if (control & kBuzzer) ++machine.events.buzzerPulses;
    // An equality test after the update: a count that steps over zero raises nothing.
    if ((control & kTimerBInterrupt) && cpu.TB == 0) {
        const bool beforeCompletion = !cpu.instructionDone;
        requestInterrupt(machine, InterruptKind::External2, kTimerBRequest);
        recordInterruptEvent(machine, InterruptEvent::Source::TimerB, InterruptKind::External2,
                             kTimerBRequest, cpu.PC, beforeCompletion);
    }
}

}  // namespace vireo
