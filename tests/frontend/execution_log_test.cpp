#include "frontend/execution_log.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/identity.h"
#include "core/debug_points.h"
#include "run_fixture.h"
#include "support/temp_dir.h"

namespace vireo {
namespace {

using test::trimmed;

// A Run with logging on, in a directory of its own.
struct LoggedRun : RunFixture {
    TempDir dir;
    ScopedWorkingDirectory inDir{dir.path};
    LoggedRun() { e().settings.executionLogging = true; }
    std::string log() const { return dir.read("LOG.TXT"); }
    // The log's lines without their CR LF ends; fails the test on a bare LF.
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        const std::string text = log();
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            EXPECT_TRUE(end > start && text[end - 1] == '\r') << "line " << lines.size();
            lines.push_back(text.substr(start, end - start - 1));
        }
        EXPECT_EQ(start, text.size()) << "the log ends in the middle of a line";
        return lines;
    }
};

const std::string kHeader = std::string(kProgramTitle) +
                            "\t\tRunning in FAST mode\r\n"
                            "Execution log\r\n"
                            "  Cycle  |   Address   | Ins | Opr |ASCII| Instr. | Opr \r\n"
                            "---------+-------------+-----+-----+-----+--------+-----\r\n";

TEST(ExecutionLog, HeaderAndOneLineForEachInstructionOfARun) {
    LoggedRun run;
    loadProgram(run.e(), 0, {Op::LDAN, 5, Op::CPAN, 5, Op::HLT});
    run.idle(3);
    run.type("k");  // dismisses "System halted."
    ASSERT_TRUE(run.start());
    EXPECT_FALSE(run.iterate(10));
    // Each line is on disk as soon as it is written, before the Run ends.
    EXPECT_EQ(run.log(),
              kHeader +
                  "$00000002 $0000 [00000] $0005 $0005 ....  LDAN\t   $0005\r\n"
                  "$00000004 $0002 [00002] $004b $0005 .K..  CPAN\t   $0005\t\t\tRESULT OF "
                  "COMPARE :: GT 0 LT 0 EQ 1\r\n"
                  "$00000005 $0004 [00004] $00ff       .\xFF    HLT\r\n");
    endRun(run.e());
    EXPECT_FALSE(logOpen(run.e().run.log));
}

TEST(ExecutionLog, AccurateModeIsNamedInTheHeader) {
    LoggedRun run;
    run.e().settings.emulationMode = EmulationMode::Accurate;
    ASSERT_TRUE(run.start());
    endRun(run.e());
    EXPECT_EQ(run.log().substr(0, 56),
              std::string(kProgramTitle) + "\t\tRunning in ACCURATE mode\r\n");
}

TEST(ExecutionLog, TypedKeyAddsAnInterruptLineInEveryPassUntilItIsRead) {
    LoggedRun run;
    loadProgram(run.e(), 0, {Op::SID, Op::NOP, Op::NOP, Op::NOP});
    run.e().machine.bus.memory[kInterrupt2Vector] = 0x0100;
    run.idle(1);
    run.type("a");  // taken by the second iteration's poll; interrupts are disabled
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.iterate(4));
    endRun(run.e());
    const std::vector<std::string> lines = run.logLines();
    const std::string fifo = "\tINT\tI: 2\tC: 1\tJUMP TO: $0100 [00256]\tFIFO DATA PULSE";
    ASSERT_EQ(lines.size(), 4u + 1 + 3 * 3);
    EXPECT_EQ(lines[4], "$00000001 $0000 [00000] $003a       .:    SID");
    for (int pass = 0; pass < 3; ++pass) {
        const auto at = static_cast<std::size_t>(5 + pass * 3);
        EXPECT_EQ(lines[at], fifo);
        // With interrupts disabled the deferred request is dropped again.
        EXPECT_EQ(lines[at + 1], "\tINT\tI: 2\tC: 1\tJUMP TO: $000" + std::to_string(pass + 1) +
                                     " [0000" + std::to_string(pass + 1) + "]\tUNKNOWN OR DELATED");
        EXPECT_EQ(lines[at + 2].substr(10, 13),
                  "$000" + std::to_string(pass + 1) + " [0000" + std::to_string(pass + 1) + "]");
    }
}

// In ACCURATE mode no instruction runs, so no trace line ever follows the interrupt lines of
// a waiting key: they must still reach the file while the Run goes on, not pile up until it
// ends.
TEST(ExecutionLog, InterruptLinesWithoutTraceLinesReachTheFileDuringTheRun) {
    LoggedRun run;
    run.e().settings.emulationMode = EmulationMode::Accurate;
    run.type("a");  // never read: the queue keeps it, and every pass requests interrupt 2
    ASSERT_TRUE(run.start());
    constexpr int kPasses = 5000;
    ASSERT_TRUE(run.iterate(kPasses));
    const std::vector<std::string> lines = run.logLines();
    ASSERT_GT(lines.size(), 4u + kPasses / 2);
    EXPECT_EQ(lines[4], "NR\tINT\tI: 2\tC: 1\tJUMP TO: $0000 [00000]\tFIFO DATA PULSE");
    EXPECT_EQ(lines.back(), lines[4]);
    endRun(run.e());
    EXPECT_EQ(run.logLines().size(), 4u + kPasses);
}

// A pass stopped at a breakpoint is not done: nothing of it is logged until the pass that
// finishes it, so that a run that stops and goes on (as the debugger does) logs exactly
// what the run without the breakpoint logs. Here the stop comes on the handler's first
// instruction, in the pass that entered the interrupt; the debugger opens there, and the
// pass finishes when it closes.
TEST(ExecutionLog, APassStoppedAtABreakpointIsLoggedWhenItIsFinished) {
    std::vector<std::string> logs[2];
    for (int withBreakpoint = 0; withBreakpoint < 2; ++withBreakpoint) {
        LoggedRun run;
        Machine& machine = run.e().machine;
        loadProgram(run.e(), 0, {Op::NOP, Op::NOP, Op::JMP, 0x0000});
        Word handler = 0x0100;
        for (Word word : {Op::RCVA, Op::NOP, Op::RTI}) machine.bus.memory[handler++] = word;
        machine.bus.memory[kInterrupt2Vector] = 0x0100;
        if (withBreakpoint) addBreakpoint(run.e().debugger, machine, 0x0100);
        run.idle(1);
        run.type("a");  // taken by the second iteration's poll
        ASSERT_TRUE(run.start());
        int stops = 0;
        for (int i = 0; i < 8; ++i) {
            ASSERT_TRUE(runIteration(run.e()));
            if (run.e().run.debuggerRun.open) {
                ++stops;
                ASSERT_TRUE(machine.debug.passWaiting);
                ASSERT_TRUE(resumeAfterDebugger(run.e()));
            }
        }
        EXPECT_EQ(stops, withBreakpoint);
        endRun(run.e());
        logs[withBreakpoint] = run.logLines();
    }
    EXPECT_EQ(logs[1], logs[0]);
    EXPECT_EQ(std::count_if(logs[0].begin(), logs[0].end(),
                            [](const std::string& line) {
                                return line.find("FIFO DATA PULSE") != std::string::npos;
                            }),
              1);
}

TEST(ExecutionLog, OpenFailureDialogAndYesRunsOnWithoutLogging) {
    LoggedRun run;
    std::filesystem::create_directory(run.dir.path / "LOG.TXT");  // stops root as well
    loadProgram(run.e(), 0, {Op::NOP, Op::NOP});
    run.type("y");
    ASSERT_TRUE(run.start());
    const ConsoleScreen& dialog = run.lastWaitScreen();
    const char* expected[] = {
        "An error occurred:",
        " File stream could not be opened for CPU logging",
        " The disk may be read only or inaccessible",
        "",
        "Try disabling CPU logging in settings or contact your administrator.",
        "",
        "The program can continue but it is recommended that you save your work.",
        "Execution logging will be disabled.",
        "",
        "",
        "Continue with logging disabled?",
        "Y or N.",
    };
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(trimmed(consoleRowText(dialog, row)), expected[row]) << row;
    EXPECT_EQ(cellAt(dialog, 0, 11).attribute, 10);
    EXPECT_EQ(cellAt(dialog, 1, 11).attribute, 15);
    EXPECT_EQ(cellAt(dialog, 5, 11).attribute, 12);
    EXPECT_FALSE(run.e().settings.executionLogging);  // for good: the Settings field itself
    EXPECT_TRUE(run.iterate(2));
    EXPECT_EQ(run.e().machine.cpu.PC, 2);
    endRun(run.e());
    EXPECT_TRUE(std::filesystem::is_directory(run.dir.path / "LOG.TXT"));
}

// Run in a child process that an alarm ends should the open wait: LOG.TXT is a FIFO that no
// program reads, which cannot take the log; the Run must offer to go on without it.
void runWithLogOnAFifoWithoutReader() {
    ::alarm(60);
    std::string seen;
    {
        LoggedRun run;
        if (::mkfifo(run.dir.file("LOG.TXT").c_str(), 0600) != 0) std::exit(3);
        loadProgram(run.e(), 0, {Op::NOP, Op::NOP});
        run.type("y");
        if (!run.start()) std::exit(4);
        if (run.input.screensAtKeyWaits.empty()) std::exit(5);
        seen = "[" + trimmed(consoleRowText(run.lastWaitScreen(), 0)) + "] logging " +
               (run.e().settings.executionLogging ? "on" : "off");
    }
    std::fprintf(stderr, "%s\n", seen.c_str());
    std::exit(0);
}

TEST(ExecutionLog, FifoWithoutAReaderIsOfferedAsAFailureInsteadOfWaiting) {
    EXPECT_EXIT(runWithLogOnAFifoWithoutReader(), ::testing::ExitedWithCode(0),
                "\\[An error occurred:\\] logging off");
}

TEST(ExecutionLog, AnyOtherKeyAtTheDialogEndsTheProgramWithCode1) {
    TempDir dir;
    ScopedWorkingDirectory inDir(dir.path);
    std::filesystem::create_directory(dir.path / "LOG.TXT");
    test::ScriptedEmulator h;
    h.e().settings.executionLogging = true;
    h.input.recordScreens = true;
    h.type("rn");  // Run from the main menu, then "n" at the dialog
    h.type("x");   // would ask to exit if the program went on
    EXPECT_EQ(runMainLoop(h.e()), 1);
    EXPECT_FALSE(h.e().front.programAlive);
    EXPECT_EQ(trimmed(consoleRowText(h.input.screensAtKeyWaits.back(), 0)), "An error occurred:");
    EXPECT_EQ(h.input.script.size(), 1u);  // nothing more was read
}

// Run in a child process whose files may not grow past 1,000 bytes, with SIGXFSZ ignored so
// that the write fails with EFBIG instead of killing it: the end of the Run says so.
void runWithSmallFileLimit() {
    const rlimit limit{1000, 1000};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::exit(3);
    std::signal(SIGXFSZ, SIG_IGN);
    std::string seen;
    {
        LoggedRun run;
        loadProgram(run.e(), 0, {Op::NOP, Op::JMP, 0});
        run.type("k");  // the key for the report
        if (!run.start() || !run.iterate(100)) std::exit(4);
        endRun(run.e());
        if (run.input.screensAtKeyWaits.empty()) std::exit(5);
        const ConsoleScreen& report = run.lastWaitScreen();
        seen = "[" + trimmed(consoleRowText(report, 23)) + "] [" +
               trimmed(consoleRowText(report, 24)) + "] attribute " +
               std::to_string(cellAt(report, 0, 23).attribute) + " size " +
               std::to_string(run.log().size());
    }
    std::fprintf(stderr, "%s\n", seen.c_str());
    std::exit(0);
}

TEST(ExecutionLog, WriteFailureAfterOpeningIsReportedWhenTheRunEnds) {
    EXPECT_EXIT(runWithSmallFileLimit(), ::testing::ExitedWithCode(0),
                "\\[LOG.TXT is incomplete: writing it failed \\(File too large\\)\\.\\] "
                "\\[Waiting for user\\.\\.\\.\\] attribute 12 size 1000");
}

TEST(ExecutionLog, CompleteLogEndsTheRunWithoutAReport) {
    LoggedRun run;
    loadProgram(run.e(), 0, {Op::NOP, Op::JMP, 0});
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.iterate(100));
    endRun(run.e());
    EXPECT_TRUE(run.input.screensAtKeyWaits.empty());
    EXPECT_EQ(run.logLines().size(), 4u + 100);
}

}  // namespace
}  // namespace vireo
