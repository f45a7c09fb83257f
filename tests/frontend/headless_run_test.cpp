// The headless run in this process: the examples' output byte for byte, the exit status of
// every way a run ends, the cycle limit to the pass, typed input one key at a time, the
// log equal to the interactive run's, and the files that cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/engine.h"
#include "core/io_channels.h"
#include "core/opcode_table.h"
#include "frontend/main_menu.h"
#include "headless_fixture.h"
#include "support/scripted_emulator.h"

namespace vireo {
namespace {

TEST(HeadlessRun, ExamplesWriteExactlyWhatTheySendToTheTerminal) {
    for (const test::ExampleOutput& example : test::haltingExamples()) {
        HeadlessCase run;
        EXPECT_EQ(run.run(exampleRom(example.name)), kExitSoftwareHalt) << example.name;
        EXPECT_EQ(run.output, example.output) << example.name;
        EXPECT_EQ(run.errors, "") << example.name;
    }
}

TEST(HeadlessRun, EchoGetsStandardInputAsTypedKeys) {
    HeadlessCase run;
    EXPECT_EQ(run.runWithInput(exampleRom("echo"), "Hi there\r", cycleLimit(100000)),
              kExitCycleLimit);
    EXPECT_EQ(run.output, test::kEchoPrompt + "Hi there\r");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.run(exampleRom("echo"), cycleLimit(100000)), kExitCycleLimit);
    EXPECT_EQ(run.output, test::kEchoPrompt) << "no input, no keys";
}

// Each byte goes in when the queue is empty: a program that takes no key finds exactly
// one waiting at its end, and a long input reaches an echoing program whole and in order.
TEST(HeadlessRun, InputIsTypedOneByteAtATime) {
    HeadlessCase run;
    run.dir.write("input", "abc");
    LoadedEmulator hello(exampleRom("hello"));
    const int input = ::open(run.dir.file("input").c_str(), O_RDONLY | O_CLOEXEC);
    const int output = run.createFile("output");
    EXPECT_EQ(runHeadless(hello.e(), {}, {input, output, 2}), kExitSoftwareHalt);
    ::close(input);
    ::close(output);
    EXPECT_EQ(run.dir.read("output"), test::kHelloOutput);
    ASSERT_EQ(hello.e().machine.input.bytes.size(), 1u);
    EXPECT_EQ(hello.e().machine.input.bytes.front(), 'a');

    std::string text;
    for (int i = 0; i < 3000; ++i) text += static_cast<char>('a' + i % 26);
    EXPECT_EQ(run.runWithInput(exampleRom("echo"), text, cycleLimit(1000000)), kExitCycleLimit);
    EXPECT_EQ(run.output, test::kEchoPrompt + text);
}

// The terminal's reset code empties the keyboard queue here too: the key waiting then is
// lost, and the next one is typed.
TEST(HeadlessRun, TerminalResetEmptiesTheKeyboardQueue) {
    // It idles at $0404; the key's handler at $0406 echoes the key.
    const std::string rom = romText({Op::SID, Op::SNDN, 0x00FE, Op::CID, Op::JMP, 0x0404, Op::RCVA,
                                     0x0000, Op::SNDA, 0x0000, Op::RTI}) +
                            "Mfffc=0406\r\n";
    HeadlessCase run;
    EXPECT_EQ(run.runWithInput(run.writeRom(rom), "ab", cycleLimit(10000)), kExitCycleLimit);
    EXPECT_EQ(run.output,
              "\xFE"
              "b");
}

TEST(HeadlessRun, ExitStatusSaysHowTheRunEnded) {
    struct Case {
        const char* what;
        std::string rom;
        int status;
        std::string errors;
    };
    const Case cases[] = {
        {"HLT", romText({Op::HLT}), kExitSoftwareHalt, ""},
        {"WAIT, line high", romText({Op::NOP, Op::WAIT}), 3,
         "vireo: Encountered WAIT at address $0402 [01026]\nWAIT line default state HI, the "
         "CPU is waiting for a signal that will never change!\n"},
        {"open bus", "Mffff=3000\r\n", 5, "vireo: No data or open bus at address $3000 [12288]\n"},
        {"cycle limit", romText({Op::JMP, 0x0400}), kExitCycleLimit, ""},
    };
    for (const Case& c : cases) {
        HeadlessCase run;
        EXPECT_EQ(run.run(run.writeRom(c.rom), cycleLimit(100000)), c.status) << c.what;
        EXPECT_EQ(run.errors, c.errors) << c.what;
        EXPECT_EQ(run.output, "") << c.what;
    }
    EXPECT_EQ(exitStatusForStop(StopReason::InvalidLo), kExitInvalidStop);
    EXPECT_EQ(exitStatusForStop(StopReason::InvalidHi), kExitInvalidStop);
    EXPECT_EQ(exitStatusForStop(StopReason::None), kExitInvalidStop);
}

// The same passes one by one, each write handed over as the run loop does, until the
// program stops or the cycles reach `limit`.
struct ReferenceRun {
    bool halted = false;
    std::string output;
    std::uint32_t totalCycles = 0;
    Word pc = 0;
};
ReferenceRun runPassByPass(const std::string& romPath, std::uint64_t limit) {
    LoadedEmulator loaded(romPath);
    Machine& machine = loaded.e().machine;
    machine.cpu.totalCycles = 0;
    resetCpu(machine);
    ReferenceRun reference;
    TraceText text{};
    while (!machine.cpu.halted && machine.cpu.totalCycles < limit) {
        text = runMachinePass(machine, loaded.e().settings, text);
        if (terminalWritePending(machine))
            reference.output += static_cast<char>(machine.io.channelValue[0] & 0xFF);
    }
    reference.halted = machine.cpu.halted;
    reference.totalCycles = machine.cpu.totalCycles;
    reference.pc = machine.cpu.PC;
    return reference;
}

// Batches end exactly after the pass that reaches the limit, as single passes do, with or
// without the log. A stop in that pass is the end the status reports.
TEST(HeadlessRun, CycleLimitEndsTheRunAfterThePassThatReachesIt) {
    const std::uint32_t whole = runPassByPass(exampleRom("primes"), UINT64_MAX).totalCycles;
    ASSERT_GT(whole, 10000u);
    for (std::uint64_t limit : {1u, 2u, 7u, 1000u, whole / 2 + 1, whole - 1, whole}) {
        const ReferenceRun reference = runPassByPass(exampleRom("primes"), limit);
        const int status = reference.halted ? kExitSoftwareHalt : kExitCycleLimit;
        EXPECT_EQ(reference.halted, limit == whole);
        for (bool log : {false, true}) {
            HeadlessCase run;
            ScopedWorkingDirectory inDir(run.dir.path);
            LoadedEmulator primes(exampleRom("primes"));
            const int output = run.createFile("output");
            EXPECT_EQ(runHeadless(primes.e(), cycleLimit(limit, log), {-1, output, 2}), status)
                << limit;
            ::close(output);
            EXPECT_EQ(primes.e().machine.cpu.totalCycles, reference.totalCycles) << limit;
            EXPECT_EQ(primes.e().machine.cpu.PC, reference.pc) << limit;
            EXPECT_EQ(run.dir.read("output"), reference.output) << limit;
        }
    }
}

// The largest limit: the count of cycles does not wrap with totalCycles.
TEST(HeadlessRun, LargestCycleLimitIsNoLimit) {
    HeadlessCase run;
    EXPECT_EQ(run.run(exampleRom("primes"), cycleLimit(UINT64_MAX)), kExitSoftwareHalt);
    EXPECT_EQ(run.output, test::kPrimesOutput);
}

// The next key goes in right after the pass that took the last one, in the run with the
// log (single passes) and in the one without (batches) alike: a program that counts its
// keys in an interrupt handler, and idles otherwise, gets every key at once.
TEST(HeadlessRun, KeysGoInAfterThePassThatTookTheLastOne) {
    // It counts in Y while it idles at $0400; the key's handler at $0403 counts in X.
    const std::string rom =
        romText({Op::INY, Op::JMP, 0x0400, Op::INX, Op::RCVA, 0x0000, Op::RTI}) + "Mfffc=0403\r\n";
    const std::string keys(1000, 'k');
    MachineState ends[2];
    for (bool log : {false, true}) {
        HeadlessCase run;
        ScopedWorkingDirectory inDir(run.dir.path);
        run.dir.write("input", keys);
        LoadedEmulator counter(run.writeRom(rom));
        const int input = ::open(run.dir.file("input").c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(runHeadless(counter.e(), cycleLimit(50000, log), {input, -1, 2}),
                  kExitCycleLimit);
        ::close(input);
        ends[log] = counter.e().machine.cpu;
    }
    EXPECT_EQ(ends[0].X, 1000);
    EXPECT_EQ(ends[1].X, ends[0].X);
    EXPECT_EQ(ends[1].Y, ends[0].Y);
    EXPECT_EQ(ends[1].totalCycles, ends[0].totalCycles);
}

// LOG.TXT of the interactive Run of `romPath` (logging on, started from the command line),
// with `key` typed before its first pass when there is one.
std::string interactiveLog(const std::string& romPath, const std::string& key) {
    TempDir dir;
    ScopedWorkingDirectory inDir(dir.path);
    test::ScriptedEmulator interactive({romPath});
    interactive.input.closeWhenEmpty = false;  // polls find no key; the stop report ends it
    interactive.type(key);
    interactive.e().settings.executionLogging = true;
    runMainLoop(interactive.e());
    return dir.read("LOG.TXT");
}

// The same lines for the same passes, interrupt lines included: a key waiting from the
// first pass on, which hello (interrupts disabled) never takes, adds lines to every pass.
TEST(HeadlessRun, LogEqualsTheInteractiveRunsLog) {
    HeadlessCase wait;
    const std::string waitRom =
        wait.writeRom(romText({Op::LDAN, 0x0041, Op::SNDN, 0x0042, Op::WAIT}));
    const std::pair<std::string, std::string> cases[] = {{exampleRom("hello"), ""},
                                                         {exampleRom("stack"), ""},
                                                         {waitRom, ""},
                                                         {exampleRom("hello"), "k"}};
    for (const auto& [rom, key] : cases) {
        const std::string expected = interactiveLog(rom, key);
        ASSERT_GT(expected.size(), 300u) << rom;
        if (!key.empty()) {
            EXPECT_NE(expected.find("FIFO DATA PULSE"), std::string::npos);
        }
        HeadlessCase run;
        ScopedWorkingDirectory inDir(run.dir.path);
        HeadlessOptions options;
        options.log = true;
        run.runWithInput(rom, key, options);
        EXPECT_EQ(run.dir.read("LOG.TXT"), expected) << rom << " " << key;
    }
}

TEST(HeadlessRun, RomThatCannotBeLoadedIsReportedWithStatusOne) {
    HeadlessCase run;
    ScopedWorkingDirectory inDir(run.dir.path);
    HeadlessOptions options;
    options.log = true;
    EXPECT_EQ(run.run("MISSING.ROM", options), kExitFailure);
    EXPECT_EQ(run.errors, "Load error: No such file MISSING.ROM exists!\n");
    EXPECT_EQ(run.output, "");
    EXPECT_FALSE(std::filesystem::exists(run.dir.path / "LOG.TXT")) << "no Run, no log";
    EXPECT_EQ(run.run(run.dir.path.string(), options), kExitFailure);
    EXPECT_EQ(run.errors,
              "Load error: " + run.dir.path.string() + " is a directory, not a regular file.\n");
}

TEST(HeadlessRun, LogThatCannotBeOpenedIsReportedWithStatusOne) {
    HeadlessCase run;
    ScopedWorkingDirectory inDir(run.dir.path);
    std::filesystem::create_directory(run.dir.path / "LOG.TXT");
    HeadlessOptions options;
    options.log = true;
    EXPECT_EQ(run.run(exampleRom("hello"), options), kExitFailure);
    EXPECT_EQ(run.errors, "vireo: LOG.TXT could not be opened: Is a directory\n");
    EXPECT_EQ(run.output, "") << "the program does not run";
}

// A corrupt line is reported as the interactive load reports it, its bytes made safe to
// print, and the program runs with the lines before it.
TEST(HeadlessRun, CorruptLineIsReportedAndTheProgramRuns) {
    HeadlessCase run;
    const std::string rom =
        romText({Op::SNDN, 0x0058, Op::HLT}) + "\r\n\x1b[2Jbad line\t\xc3\xa9\r\n";
    EXPECT_EQ(run.run(run.writeRom(rom)), kExitSoftwareHalt);
    EXPECT_EQ(run.output, "X");
    EXPECT_EQ(run.errors,
              "An error occurred while reading the file at line 5\n"
              "The text of the line was:\n"
              "\\x1b[2Jbad line\t\\xc3\\xa9\n"
              "The file is corrupt. Loaded program data may also be damaged.\n"
              "It is recommended that you restart the program now.\n\n");
}

TEST(HeadlessRun, CycleLimitIsAWholeNumberFromOne) {
    EXPECT_EQ(parseCycleLimit("1"), 1u);
    EXPECT_EQ(parseCycleLimit("18446744073709551615"), UINT64_MAX);
    for (const char* bad : {"", "0", "-1", "+5", "12x", " 5", "1e6", "18446744073709551616"})
        EXPECT_FALSE(parseCycleLimit(bad).has_value()) << bad;
}

}  // namespace
}  // namespace vireo
