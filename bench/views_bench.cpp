// Run-loop iterations per second in each view on the quiet program, and with the execution
// log on. The views other than the terminal view are drawn only into the frames the real
// terminal shows (about 60 a second), so their loops should run about as fast as the
// terminal view's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_programs.h"
#include "frontend/run_loop.h"
#include "frontend/startup.h"
#include "frontend/views.h"
#include "pseudo_terminal.h"
#include "support/scripted_keys.h"

namespace vireo {
namespace {

constexpr int kIterationsPerRound = 100000;

std::unique_ptr<Emulator> quietRunIn(ViewKind view, TerminalBackend& backend) {
    auto emulator = std::make_unique<Emulator>();
    emulator->console.backend = &backend;
    startEmulator(*emulator, {});
    bench::loadBenchProgram(emulator->machine.bus, bench::kQuietProgram);
    prepareRun(*emulator);
    if (view != ViewKind::TerminalView) selectView(*emulator, view);
    return emulator;
}

void reportIterations(benchmark::State& state) {
    state.counters["iterations/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kIterationsPerRound, benchmark::Counter::kIsRate);
}

// On scripted keys: no frames, so nothing but the terminal view ever draws.
void BM_QuietProgramInView(benchmark::State& state, ViewKind view) {
    ScriptedKeys input;
    input.closeWhenEmpty = false;
    auto emulator = quietRunIn(view, input);
    for (auto _ : state) runIterations(*emulator, kIterationsPerRound);
    reportIterations(state);
}

// For comparison: the view drawn at the top of every iteration, as a naive loop would.
void BM_QuietProgramDrawnEveryIteration(benchmark::State& state, ViewKind view) {
    ScriptedKeys input;
    input.closeWhenEmpty = false;
    auto emulator = quietRunIn(view, input);
    constexpr int kDrawnIterationsPerRound = kIterationsPerRound / 100;
    for (auto _ : state) {
        for (int i = 0; i < kDrawnIterationsPerRound; ++i) {
            drawView(*emulator);
            runIteration(*emulator);
        }
    }
    state.counters["iterations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDrawnIterationsPerRound,
                           benchmark::Counter::kIsRate);
}

// On a pseudo-terminal through the real backend, whose frames the view is drawn into; a
// thread drains what the terminal is sent.
void BM_QuietProgramInViewOnTerminal(benchmark::State& state, ViewKind view) {
    bench::PseudoTerminal pty;
    if (!pty.ready) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    auto emulator = quietRunIn(view, pty.terminal);
    for (auto _ : state) runIterations(*emulator, kIterationsPerRound);
    reportIterations(state);
}

// With LOG.TXT written in a scratch directory: a trace line, flushed, for every instruction.
void BM_QuietProgramWithLogging(benchmark::State& state) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("vireo-bench-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    {
        ScriptedKeys input;
        input.closeWhenEmpty = false;
        auto emulator = std::make_unique<Emulator>();
        emulator->console.backend = &input;
        startEmulator(*emulator, {});
        emulator->settings.executionLogging = true;
        bench::loadBenchProgram(emulator->machine.bus, bench::kQuietProgram);
        prepareRun(*emulator);
        for (auto _ : state) runIterations(*emulator, static_cast<int>(state.range(0)));
        endRun(*emulator);
        state.counters["instructions/s"] = benchmark::Counter(
            static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
            benchmark::Counter::kIsRate);
        state.counters["logBytes"] =
            static_cast<double>(std::filesystem::file_size(directory / "LOG.TXT"));
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(directory);
}

BENCHMARK_CAPTURE(BM_QuietProgramInView, terminal, ViewKind::TerminalView);
BENCHMARK_CAPTURE(BM_QuietProgramInView, register, ViewKind::RegisterView);
BENCHMARK_CAPTURE(BM_QuietProgramInView, memory, ViewKind::MemoryView);
BENCHMARK_CAPTURE(BM_QuietProgramInView, split, ViewKind::SplitView);

BENCHMARK_CAPTURE(BM_QuietProgramDrawnEveryIteration, register, ViewKind::RegisterView);
BENCHMARK_CAPTURE(BM_QuietProgramDrawnEveryIteration, memory, ViewKind::MemoryView);
BENCHMARK_CAPTURE(BM_QuietProgramDrawnEveryIteration, split, ViewKind::SplitView);

BENCHMARK_CAPTURE(BM_QuietProgramInViewOnTerminal, terminal, ViewKind::TerminalView)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK_CAPTURE(BM_QuietProgramInViewOnTerminal, register, ViewKind::RegisterView)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK_CAPTURE(BM_QuietProgramInViewOnTerminal, memory, ViewKind::MemoryView)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK_CAPTURE(BM_QuietProgramInViewOnTerminal, split, ViewKind::SplitView)
    ->UseRealTime()
    ->MinTime(1.0);

// Exactly N iterations once, for callgrind (see BM_FixedRunLoop).
void BM_FixedQuietProgramInView(benchmark::State& state, ViewKind view) {
    ScriptedKeys input;
    input.closeWhenEmpty = false;
    auto emulator = quietRunIn(view, input);
    for (auto _ : state) runIterations(*emulator, static_cast<int>(state.range(0)));
}
BENCHMARK_CAPTURE(BM_FixedQuietProgramInView, terminal, ViewKind::TerminalView)
    ->Arg(1000000)
    ->Arg(2000000)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_FixedQuietProgramInView, register, ViewKind::RegisterView)
    ->Arg(1000000)
    ->Arg(2000000)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_FixedQuietProgramInView, split, ViewKind::SplitView)
    ->Arg(1000000)
    ->Arg(2000000)
    ->Iterations(1);

// Fixed counts serve callgrind: (total(2N) - total(N)) / N is the cost of one iteration.
BENCHMARK(BM_QuietProgramWithLogging)->Arg(1000)->UseRealTime();
BENCHMARK(BM_QuietProgramWithLogging)->Arg(100000)->Arg(200000)->Iterations(1);

}  // namespace
}  // namespace vireo
