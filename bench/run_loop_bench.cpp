// Run-loop iterations per second in the terminal view on the headless console:
// (a) a program that never prints, (b) one that prints a byte every eight instructions.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>

#include "bench_programs.h"
#include "core/engine.h"
#include "frontend/run_loop.h"
#include "frontend/startup.h"

namespace vireo {
namespace {

using bench::kPrintingProgram;
using bench::kQuietProgram;

struct BenchRun {
    HeadlessInput input;
    std::unique_ptr<Emulator> emulator = std::make_unique<Emulator>();

    explicit BenchRun(std::initializer_list<Word> program) {
        input.closeWhenEmpty = false;
        emulator->console.headless = &input;
        startEmulator(*emulator, {});
        bench::loadBenchProgram(emulator->machine.bus, program);
        prepareRun(*emulator);
    }
};

void runIterations(benchmark::State& state, std::initializer_list<Word> program) {
    BenchRun run(program);
    for (auto _ : state) {
        runIterations(*run.emulator, 1000);
    }
    state.counters["iterations/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 1000, benchmark::Counter::kIsRate);
}

// The same programs through the machine pass alone: the yardstick for the loop's overhead.
void runPasses(benchmark::State& state, std::initializer_list<Word> program) {
    BenchRun run(program);
    Machine& machine = run.emulator->machine;
    const Settings& settings = run.emulator->settings;
    TraceText trace{};
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) trace = runMachinePass(machine, settings, trace);
        benchmark::DoNotOptimize(trace);
    }
    state.counters["passes/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                                                    benchmark::Counter::kIsRate);
}

void BM_MachinePassesQuietProgram(benchmark::State& state) { runPasses(state, kQuietProgram); }
void BM_RunLoopQuietProgram(benchmark::State& state) { runIterations(state, kQuietProgram); }
void BM_RunLoopPrintingProgram(benchmark::State& state) { runIterations(state, kPrintingProgram); }

// Exactly N iterations (or passes) once, for counting host instructions with callgrind:
// two counts N1 and N2 give the cost of one as (total2 - total1) / (N2 - N1).
void BM_FixedRunLoop(benchmark::State& state, std::initializer_list<Word> program) {
    BenchRun run(program);
    for (auto _ : state) runIterations(*run.emulator, static_cast<int>(state.range(0)));
}
void BM_FixedPasses(benchmark::State& state, std::initializer_list<Word> program) {
    BenchRun run(program);
    Machine& machine = run.emulator->machine;
    TraceText trace{};
    for (auto _ : state)
        for (std::int64_t i = 0; i < state.range(0); ++i)
            trace = runMachinePass(machine, run.emulator->settings, trace);
    benchmark::DoNotOptimize(trace);
}
BENCHMARK_CAPTURE(BM_FixedPasses, quiet, kQuietProgram)->Arg(1000000)->Arg(2000000)->Iterations(1);
BENCHMARK_CAPTURE(BM_FixedPasses, printing, kPrintingProgram)
    ->Arg(1000000)
    ->Arg(2000000)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_FixedRunLoop, quiet, kQuietProgram)->Arg(1000000)->Arg(2000000)->Iterations(1);
BENCHMARK_CAPTURE(BM_FixedRunLoop, printing, kPrintingProgram)
    ->Arg(1000000)
    ->Arg(2000000)
    ->Iterations(1);

BENCHMARK(BM_MachinePassesQuietProgram);
BENCHMARK(BM_RunLoopQuietProgram);
BENCHMARK(BM_RunLoopPrintingProgram);

}  // namespace
}  // namespace vireo
