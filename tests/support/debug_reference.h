// The debugger's stops, worked out from the instruction set's descriptions without the
// engine: which data words the instruction at PC reads and writes, and the pass-by-pass
// rule for breakpoints and watches on top of the reference pass of reference_pass.h. The
// randomized tests and the engine fuzzer check the armed engine against it. No GoogleTest
// here.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "common/settings.h"
#include "core/debug_points.h"
#include "core/engine.h"
#include "core/machine.h"
#include "core/opcode_table.h"
#include "support/reference_pass.h"

namespace vireo::reference {

struct Access {
    Word address;
    bool write;
    Word before;  // the word as the program read it before the instruction
};

// No instruction makes more than two data accesses.
struct Accesses {
    std::array<Access, 2> list{};
    std::size_t count = 0;
    const Access* begin() const { return list.data(); }
    const Access* end() const { return list.data() + count; }
};

// The data accesses of the instruction at PC, in order, from the machine before it runs.
// Fetches of the instruction's own words, interrupt vectors, the reset's reads and the
// stack limit check are not data accesses.
inline Accesses dataAccesses(const Machine& m) {
    const MachineState& cpu = m.cpu;
    const Word opcode = m.bus.memory[cpu.PC];
    const Word n = m.bus.memory[static_cast<Word>(cpu.PC + 1)];
    // The indexed forms name their index register last: ...X or ...Y.
    const char* mnemonic = decodeInstruction(opcode).mnemonic;
    const Word index = mnemonic[std::strlen(mnemonic) - 1] == 'Y' ? cpu.Y : cpu.X;
    const auto read = [&m](Word a) { return readWord(m.bus, a); };
    const auto sum = [](Word a, Word b) { return static_cast<Word>(a + b); };
    const auto difference = [](Word a, Word b) { return static_cast<Word>(a - b); };
    Accesses out;
    const auto r = [&](Word a) { out.list[out.count++] = {a, false, read(a)}; };
    const auto w = [&](Word a) { out.list[out.count++] = {a, true, read(a)}; };
    // clang-format off
    switch (opcode) {
        // Direct operands.
        case Op::LDA: case Op::LDB: case Op::LDX: case Op::LDY:
        case Op::ADM: case Op::SUM: case Op::CPAI: case Op::CPBI: case Op::CPXI: case Op::CPYI:
        case Op::JTI: case Op::JSI:
            r(n); break;
        case Op::STA: case Op::STB: case Op::STX: case Op::STY: case Op::STS:
        case Op::MOVA: case Op::MOVB: case Op::MOVX: case Op::MOVY:
            w(n); break;
        case Op::SWA: case Op::SWB: case Op::SWX: case Op::SWY: case Op::INM: case Op::DEM:
            r(n); w(n); break;
        // Pointers.
        case Op::LDAI: case Op::LDBI: case Op::LDXI: case Op::LDYI: case Op::ADI: case Op::SUI:
            r(n); r(read(n)); break;
        case Op::STAI: case Op::STBI: case Op::STXI: case Op::STYI:
            r(n); w(read(n)); break;
        case Op::JIA: r(cpu.A); break;
        case Op::JIB: r(cpu.B); break;
        case Op::BEI: if (cpu.E) r(n); break;   // read only when the branch is taken
        case Op::BNI: if (!cpu.E) r(n); break;
        case Op::RSP: r(kStackBase); break;
        // Indexed.
        case Op::LDAAX: case Op::LDAAY: case Op::LDBAX: case Op::LDBAY: case Op::JIAX: case Op::JIAY:
            r(sum(n, index)); break;
        case Op::LDASX: case Op::LDASY: case Op::LDBSX: case Op::LDBSY: case Op::JISX: case Op::JISY:
            r(difference(n, index)); break;
        case Op::STAAX: case Op::STAAY: case Op::STBAX: case Op::STBAY:
            w(sum(n, index)); break;
        case Op::STASX: case Op::STASY: case Op::STBSX: case Op::STBSY:
            w(difference(n, index)); break;
        // Indirect indexed.
        case Op::LDAIAX: case Op::LDAIAY: case Op::LDBIAX: case Op::LDBIAY:
            r(n); r(sum(read(n), index)); break;
        case Op::LDAISX: case Op::LDAISY: case Op::LDBISX: case Op::LDBISY:
            r(n); r(difference(read(n), index)); break;
        case Op::STAIAX: case Op::STAIAY: case Op::STBIAX: case Op::STBIAY:
            r(n); w(sum(read(n), index)); break;
        case Op::STAISX: case Op::STAISY: case Op::STBISX: case Op::STBISY:
            r(n); w(difference(read(n), index)); break;
        // The stack: a push writes at SP, a pop reads below it.
        case Op::PSH: case Op::PSHB: case Op::PSHX: case Op::PSHY: case Op::PSHS: case Op::PSHN:
        case Op::PSHRT: case Op::PSHIR: case Op::JSPH:
            w(cpu.SP); break;
        case Op::POP: case Op::POPB: case Op::POPX: case Op::POPY: case Op::POPRT: case Op::POPIR:
        case Op::RSPOP:
            r(difference(cpu.SP, 1)); break;
        default: break;  // no data access
    }
    // clang-format on
    return out;
}

inline DebugHit watchReport(const Access& access, Word now, Word pc) {
    return {DebugStopKind::Watch, access.address, access.write, access.before, now, pc};
}

// The watch that an instruction hits: its first write of a word watched for writes, or
// else its first read of a word watched for reads. `after` is the machine after it.
inline std::optional<DebugHit> watchHit(const Accesses& accesses, const DebugPoints& points,
                                        const Machine& after, Word pc) {
    for (const Access& access : accesses) {
        if (access.write && (points.watchAt[access.address] & kWatchWrite))
            return watchReport(access, readWord(after.bus, access.address), pc);
    }
    for (const Access& access : accesses) {
        if (!access.write && (points.watchAt[access.address] & kWatchRead))
            return watchReport(access, access.before, pc);
    }
    return std::nullopt;
}

// The reference machine run pass by pass with the debugger's rule: a pass about to execute
// the instruction at a breakpoint waits after its interrupt part (unless going on from
// it); a pass whose instruction touched a watched word completes and reports it. The
// machine itself has no points set: `points` holds them.
struct DebugModel {
    DebugModel(Machine& machine, const DebugPoints& debugPoints)
        : m(machine), points(debugPoints) {}

    Machine& m;
    const DebugPoints& points;
    bool waiting = false;          // a pass stopped at a breakpoint, its interrupt part done
    bool goingOn = false;          // the next pass executes at a breakpoint (resumeAtBreak)
    std::vector<Word> executed;    // every executed instruction's address
    bool keepAccesses = false;     // keeps `accessed`:
    std::vector<Access> accessed;  // every data access

    // One pass (or the rest of the waiting one); the hit it reports, if any.
    std::optional<DebugHit> pass(const Settings& settings, TraceText& text) {
        if (!waiting) interruptPart(m);
        waiting = false;
        const bool going = goingOn;
        goingOn = false;
        if (!executes(m, settings)) {
            text = restOfPass(m, settings, text);
            return std::nullopt;
        }
        const Word pc = m.cpu.PC;
        if (points.breakAt[pc] && !going) {
            waiting = true;
            return DebugHit{DebugStopKind::Breakpoint, pc, false, 0, 0, pc};
        }
        executed.push_back(pc);
        const Accesses accesses = dataAccesses(m);
        if (keepAccesses) accessed.insert(accessed.end(), accesses.begin(), accesses.end());
        text = restOfPass(m, settings, text);
        return watchHit(accesses, points, m, pc);
    }
};

// A batch of the model's passes, ended by the rule: a debugger stop first, then the rule
// of reference_pass.h, then the budget.
struct ModelBatch {
    int passes = 0;
    BatchStop stop = BatchStop::Budget;
    std::optional<DebugHit> hit;
};
inline ModelBatch runBatch(DebugModel& model, const Settings& settings, TraceText& text,
                           const PassBatch& batch) {
    ModelBatch result;
    for (;;) {
        const int pulsesBefore = model.m.events.buzzerPulses;
        result.hit = model.pass(settings, text);
        ++result.passes;
        if (result.hit) {
            result.stop = BatchStop::DebugStop;
            return result;
        }
        if (const auto stop =
                batchStopAfterPass(model.m, pulsesBefore, batch.stopOnInterruptEvents)) {
            result.stop = *stop;
            return result;
        }
        if (result.passes == batch.maxPasses) return result;
    }
}

inline bool sameHit(const DebugHit& a, const DebugHit& b) {
    return a.kind == b.kind && a.address == b.address && a.write == b.write &&
           a.oldValue == b.oldValue && a.newValue == b.newValue &&
           a.instructionAddress == b.instructionAddress;
}

}  // namespace vireo::reference
