// The step and the pass. A pass whose start needs nothing but the fetch (no interrupt to
// take, no timer control bit, FAST mode, a word present at PC) goes through the pass form
// of the dispatch; every other pass, and every opcode that form does not handle, goes
// through the general pass, which does every part of a pass in its order: interrupt
// requests, fetch and step, the interrupt-entry cycle, timers, total cycles. Neither
// allocates.
#include "core/engine.h"

#include "core/instruction_dispatch.h"
#include "core/interrupts.h"
#include "core/io_channels.h"

namespace vireo {

namespace engine_detail {

namespace {

[[gnu::noinline]] TraceText executeStep(Machine& machine, const Settings& settings, Word pc,
                                        Word opcodeWord, Word operandWord) {
    return executeInstruction<false>(machine, settings, pc, opcodeWord, operandWord);
}

// Nothing present at PC: stop with code 5 instead of executing $FFFF; with IGNORE the
// program counter moves on so that the run can go on after the report.
void stopAtOpenBus(Machine& machine, const Settings& settings) {
    machine.cpu.stopReason = StopReason::OpenBus;
    machine.cpu.halted = true;
    if (settings.invalidOpBehavior == InvalidOpBehavior::Ignore) {
        machine.cpu.PC = static_cast<Word>(machine.cpu.PC + 1);
    }
}

}  // namespace

[[gnu::noinline]] TraceText runGeneralPass(Machine& machine, const Settings& settings,
                                           TraceText previous) {
    MachineState& cpu = machine.cpu;
    machine.events.interruptCount = 0;

    bool entered = false;
    if (!fifoEmpty(machine.input) || cpu.pendingInterrupt) {
        entered = serviceInterruptRequests(machine);
    }

    TraceText text = previous;
    const Word pc = cpu.PC;
    if (!machine.bus.present[pc]) {
        stopAtOpenBus(machine, settings);
    } else if (settings.emulationMode == EmulationMode::Fast) {
        // The operand word after $FFFF is the word at $0000.
        text = executeStep(machine, settings, pc, machine.bus.memory[pc],
                           machine.bus.memory[static_cast<Word>(pc + 1)]);
    } else {
        text = TraceText{};  // ACCURATE: no instruction; cycles and timers still advance
    }

    // The interrupt-entry cycle counts only for entries at the start of this pass.
    if (entered) ++cpu.instructionCycles;
    cpu.interruptEntered = false;
    const std::uint32_t cycles = cpu.instructionCycles;
    if ((cpu.TCN & kTimerControlBits) == 0) {
        cpu.TA = static_cast<Word>(cpu.TA - cycles);
        cpu.TB = static_cast<Word>(cpu.TB - cycles);
    } else {
        updateTimers(machine, cycles);
    }
    cpu.totalCycles += cycles;
    return text;
}

[[gnu::noinline]] TraceText runGeneralPassFromFastPath(Machine& machine, const Settings& settings) {
    return runGeneralPass(machine, settings, TraceText{});
}

}  // namespace engine_detail

TraceText step(Machine& machine, const Settings& settings, Word opcodeWord, Word operandWord) {
    return engine_detail::executeStep(machine, settings, machine.cpu.PC, opcodeWord, operandWord);
}

TraceText runMachinePass(Machine& machine, const Settings& settings, TraceText previous) {
    const MachineState& cpu = machine.cpu;
    const Word pc = cpu.PC;
    if (!fifoEmpty(machine.input) || cpu.pendingInterrupt || (cpu.TCN & kTimerControlBits) ||
        settings.emulationMode != EmulationMode::Fast || !machine.bus.present[pc]) [[unlikely]] {
        return engine_detail::runGeneralPass(machine, settings, previous);
    }
    machine.events.interruptCount = 0;
    return engine_detail::executeInstruction<true>(machine, settings, pc, machine.bus.memory[pc],
                                                   machine.bus.memory[static_cast<Word>(pc + 1)]);
}

}  // namespace vireo
