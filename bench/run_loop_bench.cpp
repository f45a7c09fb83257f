// The run loop in the terminal view, against the machine core on the same programs:
// (a) a program that never prints, (b) one that prints a byte every eight instructions.
// The loop runs on scripted keys and on the real backend over a pseudo-terminal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "bench_programs.h"
#include "core/engine.h"
#include "frontend/run_loop.h"
#include "frontend/startup.h"
#include "pseudo_terminal.h"
#include "support/scripted_keys.h"

namespace vireo {
namespace {

using bench::kPrintingProgram;
using bench::kQuietProgram;

constexpr int kPassesPerRound = 100000;

// A Run of `program` in the terminal view, on scripted keys or on `terminal`.
struct BenchRun {
    ScriptedKeys input;
    std::unique_ptr<Emulator> emulator = std::make_unique<Emulator>();

    explicit BenchRun(std::initializer_list<Word> program, PosixTerminal* terminal = nullptr) {
        input.closeWhenEmpty = false;
        if (terminal) {
            emulator->console.backend = terminal;
        } else {
            emulator->console.backend = &input;
        }
        startEmulator(*emulator, {});
        bench::loadBenchProgram(emulator->machine.bus, program);
        prepareRun(*emulator);
    }
};

void reportPasses(benchmark::State& state, std::int64_t passesPerRound) {
    state.counters["instructions/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * passesPerRound), benchmark::Counter::kIsRate);
}

// The core alone as the run loop drives it: batches of one console stride, terminal
// writes collected (and dropped here, where no terminal takes them).
void runBatches(Machine& machine, const Settings& settings, std::int64_t passes) {
    TraceText trace{};
    for (std::int64_t done = 0; done < passes;) {
        const auto budget =
            static_cast<int>(std::min<std::int64_t>(kConsoleServiceStride, passes - done));
        const BatchResult batch =
            runMachinePasses(machine, settings, trace, PassBatch{budget, false, true});
        trace = batch.text;
        done += batch.passes;
        machine.io.channelWritten = false;
        machine.events.terminalWriteCount = 0;
    }
    benchmark::DoNotOptimize(trace);
}

// The core one pass per call, as the loop runs it while it logs, steps or sleeps.
void runSinglePasses(Machine& machine, const Settings& settings, std::int64_t passes) {
    TraceText trace{};
    for (std::int64_t i = 0; i < passes; ++i) trace = runMachinePass(machine, settings, trace);
    benchmark::DoNotOptimize(trace);
}

// --- Rates (compare within one run) ---

void BM_CorePasses(benchmark::State& state, std::initializer_list<Word> program) {
    BenchRun run(program);
    for (auto _ : state)
        runSinglePasses(run.emulator->machine, run.emulator->settings, kPassesPerRound);
    reportPasses(state, kPassesPerRound);
}
void BM_CoreBatches(benchmark::State& state, std::initializer_list<Word> program) {
    BenchRun run(program);
    for (auto _ : state) runBatches(run.emulator->machine, run.emulator->settings, kPassesPerRound);
    reportPasses(state, kPassesPerRound);
}
void BM_RunLoop(benchmark::State& state, std::initializer_list<Word> program) {
    BenchRun run(program);
    for (auto _ : state) runIterations(*run.emulator, kPassesPerRound);
    reportPasses(state, kPassesPerRound);
}
void BM_RunLoopOnTerminal(benchmark::State& state, std::initializer_list<Word> program) {
    bench::PseudoTerminal pty;
    if (!pty.ready) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    BenchRun run(program, &pty.terminal);
    for (auto _ : state) runIterations(*run.emulator, kPassesPerRound);
    reportPasses(state, kPassesPerRound);
}

BENCHMARK_CAPTURE(BM_CorePasses, quiet, kQuietProgram);
BENCHMARK_CAPTURE(BM_CoreBatches, quiet, kQuietProgram);
BENCHMARK_CAPTURE(BM_RunLoop, quiet, kQuietProgram);
BENCHMARK_CAPTURE(BM_RunLoopOnTerminal, quiet, kQuietProgram)->UseRealTime();
BENCHMARK_CAPTURE(BM_CorePasses, printing, kPrintingProgram);
BENCHMARK_CAPTURE(BM_CoreBatches, printing, kPrintingProgram);
BENCHMARK_CAPTURE(BM_RunLoop, printing, kPrintingProgram);
BENCHMARK_CAPTURE(BM_RunLoopOnTerminal, printing, kPrintingProgram)->UseRealTime();

// --- Exactly N passes once, for callgrind: two counts N1 and N2 give the cost of one pass
// as (total2 - total1) / (N2 - N1). ---

void BM_FixedPasses(benchmark::State& state, std::initializer_list<Word> program) {
    BenchRun run(program);
    for (auto _ : state)
        runSinglePasses(run.emulator->machine, run.emulator->settings, state.range(0));
}
void BM_FixedBatches(benchmark::State& state, std::initializer_list<Word> program) {
    BenchRun run(program);
    for (auto _ : state) runBatches(run.emulator->machine, run.emulator->settings, state.range(0));
}
void BM_FixedRunLoop(benchmark::State& state, std::initializer_list<Word> program) {
    BenchRun run(program);
    for (auto _ : state) runIterations(*run.emulator, static_cast<int>(state.range(0)));
}
void BM_FixedRunLoopOnTerminal(benchmark::State& state, std::initializer_list<Word> program) {
    bench::PseudoTerminal pty;
    if (!pty.ready) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    BenchRun run(program, &pty.terminal);
    for (auto _ : state) runIterations(*run.emulator, static_cast<int>(state.range(0)));
}

#define VIREO_FIXED(bench)                                                                     \
    BENCHMARK_CAPTURE(bench, quiet, kQuietProgram)->Arg(1000000)->Arg(2000000)->Iterations(1); \
    BENCHMARK_CAPTURE(bench, printing, kPrintingProgram)->Arg(1000000)->Arg(2000000)->Iterations(1)
VIREO_FIXED(BM_FixedPasses);
VIREO_FIXED(BM_FixedBatches);
VIREO_FIXED(BM_FixedRunLoop);
VIREO_FIXED(BM_FixedRunLoopOnTerminal);
#undef VIREO_FIXED

}  // namespace
}  // namespace vireo
