// Speed of the machine core: a fixed Vireo program run through runMachinePass in FAST
// mode, one pass per emulated instruction, as the run loop does with logging off.
//
// BM_CoreWorkload reports emulated instructions per second. BM_CoreFixedPasses runs an
// exact number of passes once, for counting host instructions with callgrind (see
// bench/README.md). The BM_CoreArmed... variants run the same with the debugger armed:
// four breakpoints and a watch on sixteen words for writes, none of them ever hit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/settings.h"
#include "core/debug_points.h"
#include "core/engine.h"
#include "core/machine.h"
#include "core/opcode_table.h"

namespace {

using vireo::Op;
using vireo::Word;

// A tiny assembler: words in order from $0000, with forward references patched later.
struct ProgramBuilder {
    std::vector<Word> words;
    Word here() const { return static_cast<Word>(words.size()); }
    void emit(Word opcode) { words.push_back(opcode); }
    void emit(Word opcode, Word operand) {
        words.push_back(opcode);
        words.push_back(operand);
    }
    // Emits a two-word instruction whose operand is patched later; returns its slot.
    std::size_t emitForward(Word opcode) {
        emit(opcode, 0);
        return words.size() - 1;
    }
};

// The workload: a loop of 64 rounds with indexed, indirect and indirect-indexed loads
// and stores, ADD/ADN/ADM, compares, an untaken BEQ and a taken BNE, a push and a pop
// around a JSR/RTS call, and a JSPH/RSPOP call every round.
std::vector<Word> workloadProgram() {
    ProgramBuilder p;
    const Word start = p.here();
    p.emit(Op::LDXN, 0x0000);
    const Word loop = p.here();
    p.emit(Op::LDAAX, 0x0800);
    p.emit(Op::ADN, 0x0003);
    p.emit(Op::STAAX, 0x0A00);
    p.emit(Op::LDBI, 0x0700);
    p.emit(Op::ADD);
    p.emit(Op::STAIAX, 0x0701);
    p.emit(Op::CPAN, 0x7FFF);
    const std::size_t never = p.emitForward(Op::BEQ);  // never taken
    p.emit(Op::PSH);
    const std::size_t sub = p.emitForward(Op::JSR);
    p.emit(Op::POP);
    const std::size_t stackSub = p.emitForward(Op::JSPH);
    p.emit(Op::INX);
    p.emit(Op::CPXN, 64);
    p.emit(Op::BNE, loop);  // taken 63 times in 64
    p.emit(Op::JMP, start);
    p.words[sub] = p.here();
    p.emit(Op::LDA, 0x0900);
    p.emit(Op::ADM, 0x0901);
    p.emit(Op::STA, 0x0902);
    p.emit(Op::LDAIAX, 0x0702);
    p.emit(Op::RTS);
    p.words[stackSub] = p.here();
    p.emit(Op::PSHB);
    p.emit(Op::POPB);
    p.emit(Op::RSPOP);
    p.words[never] = p.here();
    p.emit(Op::HLT);
    return p.words;
}

// Words near the workload's that it never executes or writes.
constexpr Word kUnwrittenWords = 0x0B00;  // next to the indexed stores' $0A00..$0A3F

struct Workload {
    std::unique_ptr<vireo::Machine> machine = std::make_unique<vireo::Machine>();
    vireo::Settings settings;

    Workload() {
        vireo::initialiseMachine(*machine);
        const std::vector<Word> program = workloadProgram();
        for (std::size_t i = 0; i < program.size(); ++i) machine->bus.memory[i] = program[i];
        machine->bus.memory[0x0700] = 0x0C00;
        machine->bus.memory[0x0701] = 0x0E00;
        machine->bus.memory[0x0702] = 0x1000;
        vireo::resetCpu(*machine);
        machine->cpu.totalCycles = 0;
    }

    // The debugger armed as a user would, with nothing it ever stops at: breakpoints on
    // the HLT that the untaken BEQ leads to and on the three words after the program, and
    // a write watch on 16 words.
    void arm() {
        vireo::Machine& m = *machine;
        const auto end = static_cast<Word>(workloadProgram().size());
        for (Word a = end - 1; a < end + 3; ++a) vireo::setBreak(m, a, true);
        vireo::addWatch(m, kUnwrittenWords, kUnwrittenWords + 15, vireo::kWatchWrite);
        vireo::setHistory(m, true);
    }
    bool stoppedAnywhere() const {
        return machine->cpu.halted || machine->debug.hit.kind != vireo::DebugStopKind::None;
    }

    // One pass per call, the trace text handed back in (the run loop's way while it logs,
    // steps or sleeps).
    vireo::TraceText run(std::int64_t passes) {
        vireo::Machine& m = *machine;
        vireo::TraceText text;
        for (std::int64_t i = 0; i < passes; ++i) text = vireo::runMachinePass(m, settings, text);
        return text;
    }

    // Batches of at most `batchPasses` passes (the run loop's way otherwise); the workload
    // never writes channel 0 or stops, so every batch runs its budget.
    vireo::TraceText runBatched(std::int64_t passes, int batchPasses) {
        vireo::Machine& m = *machine;
        vireo::TraceText text;
        for (std::int64_t done = 0; done < passes;) {
            const auto budget =
                static_cast<int>(std::min<std::int64_t>(batchPasses, passes - done));
            const vireo::BatchResult batch =
                vireo::runMachinePasses(m, settings, text, vireo::PassBatch{budget, false});
            text = batch.text;
            done += batch.passes;
        }
        return text;
    }
};

constexpr std::int64_t kPassesPerIteration = 1 << 20;

void reportRate(benchmark::State& state, const Workload& workload, std::int64_t passes) {
    if (workload.stoppedAnywhere()) state.SkipWithError("the workload stopped");
    state.counters["instructions_per_second"] =
        benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
}

template <bool Armed>
void BM_CoreWorkload(benchmark::State& state) {
    Workload workload;
    if (Armed) workload.arm();
    std::int64_t passes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(workload.run(kPassesPerIteration).mnemonic);
        passes += kPassesPerIteration;
    }
    reportRate(state, workload, passes);
}
BENCHMARK(BM_CoreWorkload<false>)->Name("BM_CoreWorkload")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreWorkload<true>)->Name("BM_CoreArmedWorkload")->Unit(benchmark::kMillisecond);

// Exactly state.range(0) passes, once: the callgrind measurement compares two counts.
template <bool Armed>
void BM_CoreFixedPasses(benchmark::State& state) {
    Workload workload;
    if (Armed) workload.arm();
    for (auto _ : state) benchmark::DoNotOptimize(workload.run(state.range(0)).mnemonic);
    if (workload.stoppedAnywhere()) state.SkipWithError("the workload stopped");
}
BENCHMARK(BM_CoreFixedPasses<false>)
    ->Name("BM_CoreFixedPasses")
    ->Arg(1000000)
    ->Arg(2000000)
    ->Iterations(1);
BENCHMARK(BM_CoreFixedPasses<true>)
    ->Name("BM_CoreArmedFixedPasses")
    ->Arg(1000000)
    ->Arg(2000000)
    ->Iterations(1);

template <bool Armed>
void BM_CoreBatchedWorkload(benchmark::State& state) {
    Workload workload;
    if (Armed) workload.arm();
    const auto batchPasses = static_cast<int>(state.range(0));
    std::int64_t passes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(workload.runBatched(kPassesPerIteration, batchPasses).mnemonic);
        passes += kPassesPerIteration;
    }
    reportRate(state, workload, passes);
}
BENCHMARK(BM_CoreBatchedWorkload<false>)
    ->Name("BM_CoreBatchedWorkload")
    ->Arg(32)
    ->Arg(256)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreBatchedWorkload<true>)
    ->Name("BM_CoreArmedBatchedWorkload")
    ->Arg(256)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);

// Exactly range(1) passes in batches of range(0), once, for callgrind.
template <bool Armed>
void BM_CoreBatchedFixedPasses(benchmark::State& state) {
    Workload workload;
    if (Armed) workload.arm();
    const auto batchPasses = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(workload.runBatched(state.range(1), batchPasses).mnemonic);
    }
    if (workload.stoppedAnywhere()) state.SkipWithError("the workload stopped");
}
BENCHMARK(BM_CoreBatchedFixedPasses<false>)
    ->Name("BM_CoreBatchedFixedPasses")
    ->ArgsProduct({{32, 256, 4096}, {1000000, 2000000}})
    ->Iterations(1);
BENCHMARK(BM_CoreBatchedFixedPasses<true>)
    ->Name("BM_CoreArmedBatchedFixedPasses")
    ->ArgsProduct({{256, 4096}, {1000000, 2000000}})
    ->Iterations(1);

}  // namespace
