#include "frontend/headless_run.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "core/engine.h"
#include "core/io_channels.h"
#include "filetools/filetools.h"
#include "frontend/command_line.h"
#include "frontend/headless_debug.h"
#include "frontend/headless_io.h"
#include "frontend/startup.h"
#include "terminal/terminal.h"

namespace vireo {

namespace {

// Passes per batch while nothing else limits it (about a quarter of a millisecond).
constexpr int kBatchPasses = 1 << 16;
// Every this many passes the output waiting is written, so that a reader of a pipe sees
// it while the program runs (a program printing a prompt and then waiting for a key among
// them), and the run ends when the output is a pipe whose reader has gone, as it would
// at the program's next write (a program that only waits might never write again).
constexpr std::int64_t kLookAtOutputPasses = 1 << 16;

enum class RunEnd { Stopped, CycleLimit, DebugStop, OutputFailed };

struct HeadlessRun {
    Emulator& emulator;
    const HeadlessOptions& options;
    const HeadlessStreams& streams;
    KeySource keys{};
    ByteSink output{};
    std::uint64_t cycles = 0;  // since the start; totalCycles has only 32 bits
    std::uint32_t lastTotalCycles = 0;
    std::int64_t passesSinceLook = 0;  // passes run since the output was last looked at
    std::string debugStop{};           // the reason line of the breakpoint or watchpoint hit
};

void report(const HeadlessRun& run, const std::string& text) {
    writeMessage(run.streams.errors, text);
}

// Whenever the queue is empty, the next input byte that is there goes into it.
void typeWhenQueueEmpty(HeadlessRun& run) {
    Machine& machine = run.emulator.machine;
    if (!fifoEmpty(machine.input) || inputUsedUp(run.keys)) return;
    if (const std::optional<std::uint8_t> byte = takeInputByte(run.keys)) {
        pushTypedByte(machine, *byte);
    } else if (run.keys.readError != 0) {
        report(run, "vireo: standard input could not be read: " +
                        systemErrorText(run.keys.readError) + "; no more keys are typed\n");
        run.keys.readError = 0;
    }
}

// How many passes the next batch may run. Single passes while logging (the log takes every
// pass's lines) and while a key waits in the queue with more input to come (the pass that
// takes it must be followed by the next key at once; such passes are full passes anyway).
// Under a cycle limit, few enough passes that none but the batch's last can reach it (a
// pass that executes an instruction costs at most kMostStepPassCycles): the run then ends
// right after the pass that reaches the limit, as with single passes.
int passesForNextBatch(const HeadlessRun& run) {
    const Emulator& emulator = run.emulator;
    if (run.options.log) return 1;
    if (!fifoEmpty(emulator.machine.input) && !inputUsedUp(run.keys)) return 1;
    if (!run.options.maxCycles) return kBatchPasses;
    if (emulator.settings.emulationMode != EmulationMode::Fast) return 1;
    const std::uint64_t left = *run.options.maxCycles - run.cycles;
    return static_cast<int>(std::clamp<std::uint64_t>(left / kMostStepPassCycles, 1, kBatchPasses));
}

// A byte the last pass sent to the terminal, handed over once, as the run loop does. The
// output stands in for the terminal's screen; of what the terminal does with a byte, only
// its reset code reaches the machine (it empties the keyboard queue), so that is done too.
bool deliverTerminalWrite(HeadlessRun& run) {
    Emulator& emulator = run.emulator;
    Machine& machine = emulator.machine;
    if (!terminalWritePending(machine)) return true;
    machine.io.channelWritten = false;
    const auto byte = static_cast<std::uint8_t>(machine.io.channelValue[kTerminalChannel] & 0xFF);
    if (byte == kTerminalReset) resetTerminal(emulator.terminal, machine.input);
    return putOutputByte(run.output, byte);
}

// Writes the output waiting; false when writing failed or nobody reads the output.
bool lookAtOutput(HeadlessRun& run) {
    run.passesSinceLook = 0;
    if (!flushOutput(run.output)) return false;
    if (!readerGone(run.output.fd)) return true;
    run.output.writeError = EPIPE;
    return false;
}

RunEnd runToEnd(HeadlessRun& run) {
    Emulator& emulator = run.emulator;
    Machine& machine = emulator.machine;
    for (;;) {
        typeWhenQueueEmpty(run);
        const PassBatch batch{passesForNextBatch(run), false};
        const BatchResult result =
            runMachinePasses(machine, emulator.settings, emulator.run.traceText, batch);
        emulator.run.traceText = result.text;
        // A pass stopped at a breakpoint has not executed its instruction: nothing to log.
        if (run.options.log && !machine.debug.passWaiting)
            logPass(emulator.run.log, machine, emulator.settings, emulator.run.traceText);
        run.cycles += machine.cpu.totalCycles - run.lastTotalCycles;
        run.lastTotalCycles = machine.cpu.totalCycles;
        machine.events.buzzerPulses = 0;  // no console, no buzzer

        if (!deliverTerminalWrite(run)) return RunEnd::OutputFailed;
        // A hit comes first: it is what the run was asked to stop at. (The debugger passes
        // over none of the headless points: they have no conditions and watch writes only.)
        if (debugStopPending(machine.debug)) {
            if (std::optional<std::string> reason = takeDebugStop(emulator.debugger, machine)) {
                run.debugStop = std::move(*reason);
                return RunEnd::DebugStop;
            }
        }
        if (machine.cpu.halted) return RunEnd::Stopped;
        if (run.options.maxCycles && run.cycles >= *run.options.maxCycles)
            return RunEnd::CycleLimit;
        run.passesSinceLook += result.passes;
        if (run.passesSinceLook >= kLookAtOutputPasses && !lookAtOutput(run))
            return RunEnd::OutputFailed;
    }
}

// A Run's preparation without a console: the log, then the machine's part. False when
// LOG.TXT could not be opened.
bool prepareHeadlessRun(HeadlessRun& run) {
    Emulator& emulator = run.emulator;
    if (run.options.log) {
        emulator.settings.executionLogging = true;
        if (const int error = createLogFile(emulator.run.log, emulator.settings); error != 0) {
            report(run, std::string("vireo: ") + kLogFileName +
                            " could not be opened: " + systemErrorText(error) + "\n");
            return false;
        }
    }
    prepareMachineForRun(emulator);
    return true;
}

// The exit status once the run has ended, with what the error stream must say about the
// end (before the history).
int reportRunEnd(HeadlessRun& run, RunEnd end) {
    Emulator& emulator = run.emulator;
    if (end != RunEnd::OutputFailed && !flushOutput(run.output)) end = RunEnd::OutputFailed;
    closeLog(emulator.run.log);
    if (end == RunEnd::OutputFailed) {
        if (run.output.writeError == EPIPE) return kExitOutputClosed;  // quietly, as SIGPIPE
        report(run, "vireo: standard output could not be written: " +
                        systemErrorText(run.output.writeError) + "\n");
        return kExitFailure;
    }
    if (const std::string incomplete = incompleteLogText(emulator.run.log); !incomplete.empty()) {
        report(run, "vireo: " + incomplete + "\n");
        return kExitFailure;
    }
    if (end == RunEnd::CycleLimit) return kExitCycleLimit;
    if (end == RunEnd::DebugStop) {
        report(run, debugStopReportText(emulator, run.debugStop));
        return kExitDebugStop;
    }
    const MachineState& cpu = emulator.machine.cpu;
    if (cpu.stopReason != StopReason::SoftwareHalt)
        report(run, "vireo: " + stopReportText(cpu.stopReason, cpu.PC, cpu.I1) + "\n");
    return exitStatusForStop(cpu.stopReason);
}

// The end's report, then, with --history, the instructions that led there, however the run
// ended.
int finishHeadlessRun(HeadlessRun& run, RunEnd end) {
    const int status = reportRunEnd(run, end);
    if (run.options.history > 0) report(run, historyReportText(run.emulator, run.options.history));
    return status;
}

// The corrupt line as the error stream shows it: control bytes and bytes above 127 as
// \xNN, so that no byte of the file reaches a terminal as a control sequence.
std::string printableLine(std::string_view line) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string text;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 && byte < 0x7F) || byte == '\t') {
            text += c;
        } else {
            text += "\\x";
            text += kHexDigits[byte >> 4];
            text += kHexDigits[byte & 0xF];
        }
    }
    return text;
}

}  // namespace

std::optional<std::uint64_t> parseCycleLimit(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (value == 0) return std::nullopt;
    return value;
}

int exitStatusForStop(StopReason reason) {
    switch (reason) {
        case StopReason::SoftwareHalt: return kExitSoftwareHalt;
        case StopReason::WaitLineHigh:
        case StopReason::InvalidHi:
        case StopReason::OpenBus:
        case StopReason::TerminalError: return stopCode(reason);
        case StopReason::None:
        case StopReason::InvalidLo: break;
    }
    return kExitInvalidStop;
}

int runHeadless(Emulator& emulator, const HeadlessOptions& options,
                const HeadlessStreams& streams) {
    HeadlessRun run{emulator, options, streams};
    run.keys.fd = streams.input;
    run.output.fd = streams.output;
    run.output.pending.reserve(ByteSink::kFlushSize);
    if (std::string error; !setCommandLineDebugging(emulator, options, error)) {
        report(run, usageErrorText(error));
        return kExitUsage;
    }
    if (!prepareHeadlessRun(run)) return kExitFailure;
    return finishHeadlessRun(run, runToEnd(run));
}

bool loadHeadlessProgram(Emulator& emulator, const std::string& romPath,
                         const HeadlessStreams& streams) {
    startEmulator(emulator, {romPath});
    const RomLoadResult result = loadRomFile(emulator.machine.bus, romPath);
    if (!result.loaded()) {
        writeMessage(streams.errors, romLoadErrorText(romPath, result));
        return false;
    }
    if (result.corrupt) {
        writeMessage(streams.errors, corruptLineReportText(result.corrupt->lineNumber,
                                                           printableLine(result.corrupt->text)));
    }
    emulator.front.fileLoaded = true;
    attachProgram(emulator.debugger, emulator.machine, romPath);
    return true;
}

int runHeadlessProgram(const std::string& romPath, const HeadlessOptions& options,
                       const HeadlessStreams& streams) {
    ignoreBrokenPipes();
    auto emulator = std::make_unique<Emulator>();
    if (!loadHeadlessProgram(*emulator, romPath, streams)) return kExitFailure;
    return runHeadless(*emulator, options, streams);
}

}  // namespace vireo
