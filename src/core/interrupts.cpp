/*
 * Moves the machine into interrupt handlers and keeps requests that cannot be taken yet.
 * requestInterrupt either enters at once through enterInterrupt or stores the request in the
 * single pending slot and sets kNeedPendingRequest in slowPassNeeds. At the start of a pass,
 * serviceInterruptRequests raises the level-triggered terminal-input request while the keyboard
 * queue holds data, then serves the pending request. recordInterruptEvent adds raised and served
 * requests to the pass's bounded event list. enterInterrupt sets cpu.interruptEntered, and
 * serviceInterruptRequests reads and clears it to report whether this pass entered a handler.
 */
#include "core/interrupts.h"

#include "core/io_channels.h"

namespace vireo {

void enterInterrupt(Machine& machine, InterruptKind kind, std::int32_t value) {
    MachineState& cpu = machine.cpu;
    // PC is saved in IRS before the switch replaces it with the vector.
    cpu.IRS = cpu.PC;
    cpu.R = 1;
    cpu.pcLoaded = true;
    cpu.D = 1;
    switch (kind) {
        case InterruptKind::External1: cpu.PC = readWord(machine.bus, kInterrupt1Vector); break;
        case InterruptKind::External2:
            // Any nonzero code latches as 1: both kTerminalInputRequest (1) and kTimerBRequest (4)
            // leave 1 in the controller channel.
            machine.io.channelValue[kInterruptControllerChannel] = value != 0 ? 1 : 0;
            cpu.PC = readWord(machine.bus, kInterrupt2Vector);
            break;
        case InterruptKind::Software: cpu.PC = readWord(machine.bus, kSoftwareVector); break;
        case InterruptKind::None: break;  // no vector: PC stays where it was
    }
    cpu.interruptEntered = true;
    cpu.pendingInterrupt = false;
}

void requestInterrupt(Machine& machine, InterruptKind kind, std::int32_t value) {
    MachineState& cpu = machine.cpu;
    // A request waits when the last step has not completed or when D is set, and enterInterrupt
    // sets D.
    if (!cpu.instructionDone || cpu.D) {
        // One pending slot: a newer request replaces an older one.
        cpu.pendingInterrupt = true;
        cpu.pendingKind = kind;
        cpu.pendingValue = value;
        machine.slowPassNeeds |= kNeedPendingRequest;
        return;
    }
    enterInterrupt(machine, kind, value);
}

void recordInterruptEvent(Machine& machine, InterruptEvent::Source source, InterruptKind kind,
                          std::int32_t value, Word target, bool raisedBeforeCompletion) {
    PassEvents& events = machine.events;
    // The list has a fixed size; once it is full, further events in the pass are dropped.
    if (events.interruptCount >= static_cast<int>(events.interrupts.size())) return;
    events.interrupts[static_cast<std::size_t>(events.interruptCount++)] =
        InterruptEvent{source, kind, value, target, raisedBeforeCompletion};
}

bool serviceInterruptRequests(Machine& machine) {
    MachineState& cpu = machine.cpu;
    // Cleared first, so the result reports only what this call entered.
    cpu.interruptEntered = false;

    // The receive interrupt is level-triggered: requested on every pass while the keyboard
    // queue holds data, and taken as soon as interrupts are enabled.
    if (!fifoEmpty(machine.input)) {
        const bool beforeCompletion = !cpu.instructionDone;
        recordInterruptEvent(machine, InterruptEvent::Source::TerminalInput,
                             InterruptKind::External2, kTerminalInputRequest,
                             machine.bus.memory[kInterrupt2Vector], beforeCompletion);
        // Same test as requestInterrupt, but without setting slowPassNeeds.
        if (beforeCompletion || cpu.D) {
            cpu.pendingInterrupt = true;
            cpu.pendingKind = InterruptKind::External2;
            cpu.pendingValue = kTerminalInputRequest;
        } else {
            enterInterrupt(machine, InterruptKind::External2, kTerminalInputRequest);
        }
    }

    // A deferred request is served once; meeting D set here, it is dropped.
    if (cpu.pendingInterrupt && cpu.instructionDone) {
        const InterruptKind kind = cpu.pendingKind;
        const std::int32_t value = cpu.pendingValue;
        // With instructionDone true, this either enters the interrupt or, with D set, stores the
        // request again, which the next line then clears.
        requestInterrupt(machine, kind, value);
        cpu.pendingInterrupt = false;
        recordInterruptEvent(machine, InterruptEvent::Source::PendingService, kind, value, cpu.PC,
                             false);
    }

    const bool entered = cpu.interruptEntered;
    cpu.interruptEntered = false;
    return entered;
}

}  // namespace vireo
