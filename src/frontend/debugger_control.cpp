#include "frontend/debugger_control.h"

#include <string>

#include "core/engine.h"
#include "core/opcode_table.h"

namespace vireo {

namespace {

// The debugger opens at the end of the iteration; the first reason given is the one shown.
void requestDebugger(Emulator& emulator, std::string reason) {
    DebuggerRun& debuggerRun = emulator.run.debuggerRun;
    if (debuggerRun.reason.empty()) debuggerRun.reason = std::move(reason);
    emulator.front.debuggerRequested = true;
}

// The address of the instruction executed last, if one was executed since the history held
// `countBefore` entries.
bool executedSince(const DebugPoints& debug, std::uint64_t countBefore, Word& address) {
    if (debug.historyCount == countBefore) return false;
    address = debug.history[static_cast<std::size_t>(historySlot(debug.historyCount - 1))];
    return true;
}

std::string stepReason(const Emulator& emulator) {
    Word executed = 0;
    if (!executedSince(emulator.machine.debug, emulator.run.debuggerRun.executedBefore, executed))
        return "Stepped: no instruction ran";
    return "Stepped from " + addressWithLabel(emulator.debugger.symbols.table, executed);
}

}  // namespace

void prepareDebuggerForRun(Emulator& emulator) {
    emulator.run.debuggerRun = DebuggerRun{};
    emulator.front.debuggerRequested = false;
    setHistory(emulator.machine, false);
    if (emulator.debugger.runTo) setRunTo(emulator.debugger, emulator.machine, std::nullopt);
}

void settleDebugStop(Emulator& emulator) {
    Machine& machine = emulator.machine;
    while (debugStopPending(machine.debug)) {
        if (auto reason = takeDebugStop(emulator.debugger, machine)) {
            requestDebugger(emulator, std::move(*reason));
            return;
        }
        // Passed over: a pass waiting at the breakpoint goes on at once (its instruction
        // may touch a watched word, so the loop looks again).
        if (machine.debug.passWaiting)
            emulator.run.traceText =
                runMachinePass(machine, emulator.settings, emulator.run.traceText);
    }
}

void noteFinishProgress(Emulator& emulator) {
    DebuggerRun& finish = emulator.run.debuggerRun;
    const Machine& machine = emulator.machine;
    const MachineState& cpu = machine.cpu;
    // A pass waiting at a breakpoint has run nothing yet; the debugger opens for it.
    if (machine.debug.passWaiting) return;
    Word executed = 0;
    if (executedSince(machine.debug, finish.executedBefore, executed)) {
        // An instruction elsewhere than at PC: the pass entered an interrupt before it.
        if (executed != finish.pcBefore) ++finish.depth;
        const bool returned = emulator.run.traceText.note == TraceNote::Returned;
        switch (cpu.I1) {
            case Op::JSR:
            case Op::JSI:
            case Op::JSPH: ++finish.depth; break;
            case Op::RTS:
            case Op::RTI:
                if (returned) --finish.depth;
                break;
            case Op::RSPOP: --finish.depth; break;
            default: break;
        }
    }
    // The timer B interrupt may be entered at the end of the pass, after its instruction.
    if (cpu.interruptEntered) ++finish.depth;
    finish.pcBefore = cpu.PC;
    finish.executedBefore = machine.debug.historyCount;
    if (finish.depth < 0) {
        finish.finishing = false;
        requestDebugger(emulator,
                        "Returned to " + addressWithLabel(emulator.debugger.symbols.table, cpu.PC));
    }
}

void openDebugger(Emulator& emulator) {
    DebuggerRun& debuggerRun = emulator.run.debuggerRun;
    Machine& machine = emulator.machine;
    if (debuggerRun.reason.empty())
        debuggerRun.reason = debuggerRun.stepping ? stepReason(emulator) : "Stopped by F2";
    // The memory and history pages stay while the user steps; any other stop shows the code.
    if (!debuggerRun.stepping) debuggerRun.pane = DebuggerPane::Code;
    debuggerRun.open = true;
    debuggerRun.stepping = false;
    debuggerRun.finishing = false;
    debuggerRun.message.clear();
    emulator.front.debuggerRequested = false;
    // The debugger's own stop is over, reached or not.
    if (emulator.debugger.runTo) setRunTo(emulator.debugger, machine, std::nullopt);
    setHistory(machine, true);
}

void startStep(Emulator& emulator) {
    DebuggerRun& debuggerRun = emulator.run.debuggerRun;
    debuggerRun.stepping = true;
    debuggerRun.executedBefore = emulator.machine.debug.historyCount;
    emulator.front.debuggerRequested = true;
}

bool isCallAt(const MemoryBus& bus, Word address) {
    if (!bus.present[address]) return false;
    const Word opcode = bus.memory[address];
    return opcode == Op::JSR || opcode == Op::JSI || opcode == Op::JSPH;
}

void startStepOver(Emulator& emulator) {
    const Word pc = emulator.machine.cpu.PC;
    if (!isCallAt(emulator.machine.bus, pc)) {
        startStep(emulator);
        return;
    }
    // Every call is two words long; the one at $FFFF returns to $0001. The call returns
    // with SP where it is now (a recursion's deeper calls reach the address with more on
    // the stack).
    setRunTo(emulator.debugger, emulator.machine, static_cast<Word>(pc + 2),
             emulator.machine.cpu.SP);
}

void startFinish(Emulator& emulator) {
    DebuggerRun& finish = emulator.run.debuggerRun;
    finish.finishing = true;
    finish.depth = 0;
    finish.pcBefore = emulator.machine.cpu.PC;
    finish.executedBefore = emulator.machine.debug.historyCount;
}

void startRunTo(Emulator& emulator, Word address) {
    setRunTo(emulator.debugger, emulator.machine, address);
}

}  // namespace vireo
