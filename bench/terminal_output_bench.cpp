// What the real terminal backend writes while a program prints a byte every eight
// instructions: the bytes sent to a pseudo-terminal per second, set against the bytes the
// program sends to its own terminal. The first is bounded by the frame rate.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_programs.h"
#include "frontend/run_loop.h"
#include "frontend/startup.h"
#include "pseudo_terminal.h"

namespace vireo {
namespace {

void BM_TerminalBytesWhilePrinting(benchmark::State& state) {
    bench::PseudoTerminal pty;
    if (!pty.ready) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    auto emulator = std::make_unique<Emulator>();
    emulator->console.backend = &pty.terminal;
    startEmulator(*emulator, {});
    bench::loadBenchProgram(emulator->machine.bus, bench::kPrintingProgram);
    prepareRun(*emulator);
    const long long before = pty.bytesSent;
    for (auto _ : state) runIterations(*emulator, 100000);
    const double iterations = static_cast<double>(state.iterations()) * 100000;
    state.counters["iterations/s"] = benchmark::Counter(iterations, benchmark::Counter::kIsRate);
    state.counters["programBytes/s"] = benchmark::Counter(
        iterations / bench::kInstructionsPerPrintedByte, benchmark::Counter::kIsRate);
    state.counters["terminalBytes/s"] = benchmark::Counter(
        static_cast<double>(pty.bytesSent - before), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_TerminalBytesWhilePrinting)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace vireo
