// Run-loop iterations per second in the terminal view on the headless console:
// (a) a program that never prints, (b) one that prints a byte every nine instructions.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>

#include "core/engine.h"
#include "frontend/run_loop.h"
#include "frontend/startup.h"

namespace vireo {
namespace {

// LDXN 0; loop: INX; LDAN 5; ADN 3; CPXN 1000; BNE loop; JMP 0
constexpr std::initializer_list<Word> kQuietProgram = {0x07, 0,      0x31, 0x05, 5,    0x1C,
                                                       3,    0x4D,   1000, 0x57, 2,    0x3B,
                                                       0};
// LDXN 0; loop: INX; LDAN 5; ADN 3; NOP; NOP; NOP; SNDN 'x'; CPXN 1000; BNE loop; JMP 0
constexpr std::initializer_list<Word> kPrintingProgram = {
    0x07, 0, 0x31, 0x05, 5, 0x1C, 3, 0x00, 0x00, 0x00, 0xC3, 'x', 0x4D, 1000, 0x57, 2, 0x3B, 0};

struct BenchRun {
    HeadlessInput input;
    std::unique_ptr<Emulator> emulator = std::make_unique<Emulator>();

    explicit BenchRun(std::initializer_list<Word> program) {
        input.closeWhenEmpty = false;
        emulator->console.headless = &input;
        startEmulator(*emulator, {});
        Word address = 0;
        for (Word word : program) emulator->machine.bus.memory[address++] = word;
        prepareRun(*emulator);
    }
};

void runIterations(benchmark::State& state, std::initializer_list<Word> program) {
    BenchRun run(program);
    for (auto _ : state) {
        runIterations(*run.emulator, 1000);
    }
    state.counters["iterations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1000, benchmark::Counter::kIsRate);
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
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1000, benchmark::Counter::kIsRate);
}

void BM_MachinePassesQuietProgram(benchmark::State& state) { runPasses(state, kQuietProgram); }
void BM_RunLoopQuietProgram(benchmark::State& state) { runIterations(state, kQuietProgram); }
void BM_RunLoopPrintingProgram(benchmark::State& state) { runIterations(state, kPrintingProgram); }

BENCHMARK(BM_MachinePassesQuietProgram);
BENCHMARK(BM_RunLoopQuietProgram);
BENCHMARK(BM_RunLoopPrintingProgram);

}  // namespace
}  // namespace vireo
