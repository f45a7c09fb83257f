// Speed of the headless run (vireo --headless) against the machine core on the same
// program: the primes example, assembled with a larger LIMIT so that a run is long,
// run to its HLT again and again.
//
// BM_HeadlessPrimes runs it through runHeadless, as `vireo --headless PRIMES.ROM
// </dev/null >/dev/null` does (the load and start-up excepted); BM_CorePrimes runs the same
// passes through runMachinePasses alone, each terminal write taken with nothing more than
// the delivery rule. Both report emulated instructions (passes) per second; compare them
// within one run, next to BM_CoreWorkload and BM_CoreBatchedWorkload (core_bench.cpp).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "asm/assembler.h"
#include "core/engine.h"
#include "core/io_channels.h"
#include "filetools/filetools.h"
#include "frontend/headless_run.h"
#include "frontend/startup.h"

namespace vireo {
namespace {

// The sieve moved down to $0600 leaves room for 6000 words of it below the end of RAM.
constexpr int kLimit = 6000;

// The primes example's source with the sieve at $0600 and LIMIT 6000; empty when the
// source cannot be read or its two lines are not there.
std::string largerPrimesSource() {
    std::ifstream in(std::string(VIREO_SOURCE_PATH) + "/examples/primes.asm", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    const auto replace = [&source](const std::string& from, const std::string& to) {
        const std::size_t at = source.find(from);
        if (at == std::string::npos) return false;
        source.replace(at, from.size(), to);
        return true;
    };
    if (!replace(".equ LIMIT 1000", ".equ LIMIT " + std::to_string(kLimit)) ||
        !replace(".equ SIEVE $1000", ".equ SIEVE $0600"))
        return "";
    return source;
}

struct PrimesRun {
    std::unique_ptr<Emulator> emulator = std::make_unique<Emulator>();
    std::int64_t passesPerRun = 0;  // instructions from the reset to the HLT, HLT included
    std::string error;              // why the benchmark cannot run

    PrimesRun() {
        startEmulator(*emulator, {});
        const AssembledProgram program = assemble(largerPrimesSource());
        if (!program.errors.empty() || program.lines.empty()) {
            error = "the primes example could not be assembled";
            return;
        }
        std::istringstream rom(formatRomText(program));
        if (!loadRomStream(emulator->machine.bus, rom).loaded()) error = "the ROM did not load";
        // One run pass by pass counts its instructions.
        Machine& machine = emulator->machine;
        resetCpu(machine);
        TraceText text{};
        while (!machine.cpu.halted && passesPerRun < 100'000'000) {
            text = runMachinePass(machine, emulator->settings, text);
            ++passesPerRun;
        }
        if (machine.cpu.stopReason != StopReason::SoftwareHalt) error = "the primes did not halt";
    }
};

void reportRate(benchmark::State& state, const PrimesRun& run) {
    state.counters["instructions_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations() * run.passesPerRun), benchmark::Counter::kIsRate);
}

// One run through the headless runner; false when it did not end at the HLT.
bool runHeadlessOnce(PrimesRun& run, const HeadlessStreams& streams,
                     const HeadlessOptions& options = {}) {
    return runHeadless(*run.emulator, options, streams) == kExitSoftwareHalt;
}

// The debugger armed and never stopping: one breakpoint (range 1), or four and a 16-word
// write watch (range 4), all on words the program never executes or writes (the sieve
// ends at $1D70, the stack below $0300).
HeadlessOptions armedOptions(std::int64_t breakpoints) {
    HeadlessOptions options;
    for (std::int64_t i = 0; i < breakpoints; ++i)
        options.points.push_back({false, "$1f0" + std::to_string(i)});
    if (breakpoints > 1) options.points.push_back({true, "$1e00..$1e0f"});
    return options;
}

// One run through the batches alone, each terminal write taken by the delivery rule.
void runCoreOnce(PrimesRun& run, std::string& printed) {
    Machine& machine = run.emulator->machine;
    printed.clear();
    resetCpu(machine);
    TraceText text{};
    while (!machine.cpu.halted) {
        text =
            runMachinePasses(machine, run.emulator->settings, text, PassBatch{1 << 16, false}).text;
        if (terminalWritePending(machine)) {
            printed += static_cast<char>(machine.io.channelValue[kTerminalChannel] & 0xFF);
            machine.io.channelWritten = false;
        }
    }
    benchmark::DoNotOptimize(printed.data());
}

// Output, input and errors on /dev/null, as `vireo --headless PRIMES.ROM </dev/null
// >/dev/null` has them.
struct NullStreams {
    int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    ~NullStreams() { ::close(fd); }
    HeadlessStreams streams() const { return {fd, fd, fd}; }
};

void BM_HeadlessPrimes(benchmark::State& state) {
    PrimesRun run;
    if (!run.error.empty()) return state.SkipWithError(run.error.c_str());
    const NullStreams null;
    for (auto _ : state) {
        if (!runHeadlessOnce(run, null.streams())) {
            state.SkipWithError("the headless run did not end at the HLT");
            break;
        }
    }
    reportRate(state, run);
}
BENCHMARK(BM_HeadlessPrimes)->Unit(benchmark::kMillisecond);

// The same with breakpoints (and a watch) set but never hit: the run keeps its batches,
// in the armed form of the fast loop.
void BM_HeadlessPrimesArmed(benchmark::State& state) {
    PrimesRun run;
    if (!run.error.empty()) return state.SkipWithError(run.error.c_str());
    const NullStreams null;
    const HeadlessOptions options = armedOptions(state.range(0));
    for (auto _ : state) {
        if (!runHeadlessOnce(run, null.streams(), options)) {
            state.SkipWithError("the headless run did not end at the HLT");
            break;
        }
    }
    reportRate(state, run);
}
BENCHMARK(BM_HeadlessPrimesArmed)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_CorePrimes(benchmark::State& state) {
    PrimesRun run;
    if (!run.error.empty()) return state.SkipWithError(run.error.c_str());
    std::string printed;
    for (auto _ : state) runCoreOnce(run, printed);
    reportRate(state, run);
}
BENCHMARK(BM_CorePrimes)->Unit(benchmark::kMillisecond);

// Exactly range(0) runs, once, for callgrind: two counts give the cost of one run.
void BM_FixedHeadlessPrimes(benchmark::State& state) {
    PrimesRun run;
    if (!run.error.empty()) return state.SkipWithError(run.error.c_str());
    const NullStreams null;
    for (auto _ : state)
        for (std::int64_t i = 0; i < state.range(0); ++i) runHeadlessOnce(run, null.streams());
    state.counters["passes_per_run"] = static_cast<double>(run.passesPerRun);
}
BENCHMARK(BM_FixedHeadlessPrimes)->Arg(10)->Arg(20)->Iterations(1);

// range(0) runs with range(1) breakpoints as BM_HeadlessPrimesArmed sets them.
void BM_FixedHeadlessPrimesArmed(benchmark::State& state) {
    PrimesRun run;
    if (!run.error.empty()) return state.SkipWithError(run.error.c_str());
    const NullStreams null;
    const HeadlessOptions options = armedOptions(state.range(1));
    for (auto _ : state)
        for (std::int64_t i = 0; i < state.range(0); ++i)
            runHeadlessOnce(run, null.streams(), options);
    state.counters["passes_per_run"] = static_cast<double>(run.passesPerRun);
}
BENCHMARK(BM_FixedHeadlessPrimesArmed)->ArgsProduct({{10, 20}, {1, 4}})->Iterations(1);

void BM_FixedCorePrimes(benchmark::State& state) {
    PrimesRun run;
    if (!run.error.empty()) return state.SkipWithError(run.error.c_str());
    std::string printed;
    for (auto _ : state)
        for (std::int64_t i = 0; i < state.range(0); ++i) runCoreOnce(run, printed);
    state.counters["passes_per_run"] = static_cast<double>(run.passesPerRun);
}
BENCHMARK(BM_FixedCorePrimes)->Arg(10)->Arg(20)->Iterations(1);

}  // namespace
}  // namespace vireo
