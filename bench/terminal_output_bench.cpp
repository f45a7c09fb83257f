// What the real terminal backend writes while a program prints a byte every eight
// instructions: the bytes sent to a pseudo-terminal per second, set against the bytes the
// program sends to its own terminal. The first is bounded by the frame rate.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "bench_programs.h"
#include "console/posix_terminal.h"
#include "frontend/run_loop.h"
#include "frontend/startup.h"

namespace vireo {
namespace {

void BM_TerminalBytesWhilePrinting(benchmark::State& state) {
    int master = -1, slave = -1;
    winsize size{25, 80, 0, 0};
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    std::atomic<bool> draining{true};
    std::atomic<long long> terminalBytes{0};
    std::thread drain([&] {
        char buffer[65536];
        while (draining) {
            ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            terminalBytes += n;
        }
    });

    PosixTerminal terminal;
    terminal.inputFd = terminal.outputFd = slave;
    auto emulator = std::make_unique<Emulator>();
    emulator->console.terminal = &terminal;
    if (!openTerminal(terminal, "bench")) {
        state.SkipWithError("terminal could not be opened");
    } else {
        startEmulator(*emulator, {});
        bench::loadBenchProgram(emulator->machine.bus, bench::kPrintingProgram);
        prepareRun(*emulator);
        long long before = terminalBytes;
        for (auto _ : state) runIterations(*emulator, 100000);
        closeTerminal(terminal);
        double iterations = static_cast<double>(state.iterations()) * 100000;
        state.counters["iterations/s"] =
            benchmark::Counter(iterations, benchmark::Counter::kIsRate);
        state.counters["programBytes/s"] = benchmark::Counter(
            iterations / bench::kInstructionsPerPrintedByte, benchmark::Counter::kIsRate);
        state.counters["terminalBytes/s"] = benchmark::Counter(
            static_cast<double>(terminalBytes - before), benchmark::Counter::kIsRate);
    }
    draining = false;
    ::close(slave);
    ::close(master);
    drain.join();
}

BENCHMARK(BM_TerminalBytesWhilePrinting)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace vireo
