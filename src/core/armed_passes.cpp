// The passes while the debugger is armed: the armed forms of the dispatch, in which every
// data access goes through the watched bus, and the fast loop keeps the history and leaves
// before a breakpoint; and the armed full pass, which goes on from a pass left waiting at
// a breakpoint, stops at one, and keeps the history. The plain forms in core/engine.cpp
// are untouched by any of it.
#include "core/full_pass.h"
#include "core/instruction_dispatch.h"

namespace vireo {

namespace engine_detail {

namespace {

[[gnu::noinline]] TraceText executeArmedStep(Machine& machine, const Settings& settings, Word pc,
                                             Word opcodeWord, Word operandWord) {
    return executeInstruction<Form::Step, true>(machine, settings, pc, opcodeWord, operandWord, 0);
}

}  // namespace

void noteWatchedRead(DebugPoints& debug, Word pc, Word address, Word value) {
    if (debug.hit.kind != DebugStopKind::None) return;
    debug.hit = DebugHit{DebugStopKind::Watch, address, false, value, value, pc};
}

void noteWatchedWrite(DebugPoints& debug, Word pc, Word address, Word before, Word after) {
    if (debug.hit.kind == DebugStopKind::Watch && debug.hit.write) return;
    debug.hit = DebugHit{DebugStopKind::Watch, address, true, before, after, pc};
}

TraceText runArmedFullPass(Machine& machine, const Settings& settings, TraceText previous) {
    return fullPass<true>(machine, settings, previous, executeArmedStep);
}

FastRun runArmedFastPasses(Machine& m, const Settings& settings, int limit, int writeRoom) {
    return executeInstruction<Form::Fast, true>(m, settings, m.cpu.PC, 0, 0,
                                                armedPassLimit(m, limit), writeRoom);
}

}  // namespace engine_detail

}  // namespace vireo
