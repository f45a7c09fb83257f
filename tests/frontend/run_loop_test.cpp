#include "frontend/run_loop.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "common/identity.h"
#include "core/io_channels.h"
#include "run_fixture.h"
#include "support/scripted_emulator.h"
#include "terminal/terminal.h"

namespace vireo {
namespace {

using test::ScriptedEmulator;
using test::trimmed;

TEST(RunLoop, ProgramOutputReachesTheTerminalView) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::SNDN, 'H', Op::SNDN, 'i', Op::NOP, Op::NOP});
    f.start();
    EXPECT_TRUE(f.iterate(5));
    EXPECT_EQ(trimmed(f.row(0)), kTerminalName);
    EXPECT_EQ(trimmed(f.row(1)), "Hi|");
    EXPECT_EQ(f.attributeAt(0, 1), 10);
}

TEST(RunLoop, SoftwareHaltWithHaltBehaviourEndsTheRun) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::NOP, Op::HLT});
    f.idle(2);    // the two iterations take no key
    f.type("k");  // dismisses the stop message
    f.start();
    EXPECT_FALSE(f.iterate(10));
    const ConsoleScreen& screen = f.lastWaitScreen();
    EXPECT_EQ(trimmed(consoleRowText(screen, 22)), "Software halt at address $0002 [00002]");
    EXPECT_EQ(trimmed(consoleRowText(screen, 23)), "System halted.");
    EXPECT_EQ(trimmed(consoleRowText(screen, 24)), "Waiting for user...");
    EXPECT_EQ(f.e().front.menuSelection, MenuSelection::Menu);
}

TEST(RunLoop, StopsWithIgnoreBehaviourContinueAfterAKey) {
    RunFixture f;
    f.e().settings.invalidOpBehavior = InvalidOpBehavior::Ignore;
    loadProgram(f.e(), 0, {Op::HLT, Op::LDAN, 7});
    f.idle(1);
    f.type("k");
    f.start();
    EXPECT_TRUE(f.iterate(2));
    EXPECT_EQ(trimmed(consoleRowText(f.lastWaitScreen(), 22)),
              "Software halt at address $0001 [00001]");
    EXPECT_FALSE(f.e().machine.cpu.halted);
    EXPECT_EQ(f.e().machine.cpu.stopReason, StopReason::None);
    EXPECT_EQ(f.e().machine.cpu.A, 7);
}

// A program that halts again at once (a halt in a loop) has every key taken by the stop
// report's wait, so Esc there must leave the run; any other key goes on.
TEST(RunLoop, EscAtAnIgnoredStopLeavesTheRun) {
    RunFixture f;
    f.e().settings.invalidOpBehavior = InvalidOpBehavior::Ignore;
    loadProgram(f.e(), 0, {Op::HLT, Op::JMP, 0});
    f.idle(1);
    f.type("k");  // the first report: the run goes on
    f.idle(2);
    f.press(VkEscape);  // the second report
    f.start();
    ASSERT_TRUE(f.iterate(2));
    EXPECT_FALSE(f.iterate(1));
    EXPECT_EQ(f.input.screensAtKeyWaits.size(), 2u);
    EXPECT_EQ(f.e().front.menuSelection, MenuSelection::Menu);
    EXPECT_FALSE(f.e().machine.cpu.halted);
    EXPECT_EQ(f.e().machine.cpu.stopReason, StopReason::None);
}

TEST(RunLoop, TerminalRedrawAfterAnIgnoredStopWritesOverTheReport) {
    RunFixture f;
    f.e().settings.invalidOpBehavior = InvalidOpBehavior::Ignore;
    loadProgram(f.e(), 0, {Op::HLT, Op::SNDN, 'Z', Op::NOP, Op::NOP});
    f.idle(1);
    f.type("k");
    f.start();
    ASSERT_TRUE(f.iterate(4));
    EXPECT_EQ(trimmed(f.row(1)), "Z|");
    EXPECT_EQ(trimmed(f.row(22)), "");  // the halt report is gone
}

TEST(RunLoop, OpenBusStopReportsTheAddressUnderEitherBehaviour) {
    struct Case {
        InvalidOpBehavior behaviour;
        const char* row22;
        const char* row23;
    };
    const Case cases[] = {
        {InvalidOpBehavior::Halt, "No data or open bus at address $2000 [08192]", "System halted."},
        {InvalidOpBehavior::Ignore, "No data or open bus at address $2001 [08193]", ""},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.e().settings.invalidOpBehavior = c.behaviour;
        loadProgram(f.e(), 0, {Op::JMP, 0x2000});
        f.idle(2);
        f.type("k");
        f.start();
        f.iterate(3);
        ASSERT_FALSE(f.input.screensAtKeyWaits.empty());
        const ConsoleScreen& screen = f.input.screensAtKeyWaits.front();
        EXPECT_EQ(trimmed(consoleRowText(screen, 22)), c.row22);
        EXPECT_EQ(trimmed(consoleRowText(screen, 23)), c.row23);
    }
}

TEST(RunLoop, LongStopReportWrapsAndScrollsLikeTheConsole) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::WAIT});
    f.idle(1);
    f.type("k");
    f.start();
    EXPECT_FALSE(f.iterate(2));
    const ConsoleScreen& screen = f.lastWaitScreen();
    const std::string second =
        "WAIT line default state HI, the CPU is waiting for a signal that will never change!";
    // The second line is 83 characters: it wraps, and "System halted." scrolls the console
    // and then lies under the key prompt.
    EXPECT_EQ(trimmed(consoleRowText(screen, 21)), "Encountered WAIT at address $0001 [00001]");
    EXPECT_EQ(consoleRowText(screen, 22), second.substr(0, 80));
    EXPECT_EQ(trimmed(consoleRowText(screen, 23)), second.substr(80));
    EXPECT_EQ(trimmed(consoleRowText(screen, 24)), "Waiting for user...");
}

TEST(RunLoop, EscEndsTheRunAfterTheCurrentInstruction) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::NOP, Op::NOP, Op::NOP});
    f.press(VkEscape);
    f.start();
    EXPECT_FALSE(f.iterate(5));
    EXPECT_EQ(f.e().machine.cpu.PC, 1);
    EXPECT_EQ(f.e().front.menuSelection, MenuSelection::Menu);
}

TEST(RunLoop, TypedKeyEntersTheReceiveInterruptAndIsEchoed) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::CID, Op::JMP, 1});
    f.e().machine.bus.memory[kInterrupt2Vector] = 0x0100;
    for (Word address = 0x0100;
         Word word : std::initializer_list<Word>{Op::RCVA, 0, Op::SNDA, 0, Op::RTI})
        f.e().machine.bus.memory[address++] = word;
    f.idle(1);
    f.type("a");
    f.start();
    ASSERT_TRUE(f.iterate(1));  // CID
    ASSERT_TRUE(f.iterate(1));  // the key arrives; the handler's first instruction runs
    EXPECT_EQ(f.e().machine.cpu.I1, Op::RCVA);
    EXPECT_EQ(f.e().machine.cpu.A, 'a');
    EXPECT_EQ(f.e().machine.io.channelValue[1], 1);
    ASSERT_TRUE(f.iterate(6));
    EXPECT_EQ(terminalCell(f.e().terminal, 0, 1), 'a');
    EXPECT_EQ(f.e().machine.cpu.R, 0);  // RTI returned
}

// Alt+x is no hot key: the program gets "x", and the run goes on.
TEST(RunLoop, AltLetterReachesTheProgramAsItsCharacter) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::SID, Op::JMP, 1});
    KeyEvent altX = characterKey('x');
    altX.altDown = true;
    f.input.script.push_back(altX);
    f.start();
    ASSERT_TRUE(f.iterate(2));
    ASSERT_EQ(f.e().machine.input.bytes.size(), 1u);
    EXPECT_EQ(f.e().machine.input.bytes.front(), 'x');
}

TEST(RunLoop, F11ClearsTheTerminalAndItsQueue) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::SID, Op::SNDN, 'X', Op::JMP, 3});
    f.idle(2);
    f.type("z");
    f.press(functionKey(11));
    f.start();
    ASSERT_TRUE(f.iterate(3));
    EXPECT_EQ(terminalCell(f.e().terminal, 0, 1), 'X');
    EXPECT_FALSE(fifoEmpty(f.e().machine.input));
    ASSERT_TRUE(f.iterate(1));
    EXPECT_EQ(terminalCell(f.e().terminal, 0, 1), 0);
    EXPECT_TRUE(fifoEmpty(f.e().machine.input));
}

// A paste into a program that does not read: keys past the queue's capacity are dropped,
// and the terminal bell (when on) rings once for each burst of them.
TEST(RunLoop, KeysPastAFullQueueAreDroppedWithOneBellPerBurst) {
    for (const bool bellOn : {true, false}) {
        RunFixture f;
        f.e().settings.terminalBell = bellOn;
        loadProgram(f.e(), 0, {Op::SID, Op::JMP, 1});  // never reads
        f.start();
        InputFifo& queue = f.e().machine.input;
        for (std::size_t i = 1; i < InputFifo::kCapacity; ++i) pushTypedByte(f.e().machine, 'p');
        const std::uint32_t bellsBefore = f.console().screen.bellCount;
        f.type("abc");
        ASSERT_TRUE(f.iterate(3));
        EXPECT_EQ(queue.bytes.size(), InputFifo::kCapacity);
        EXPECT_EQ(queue.bytes.back(), 'a');
        EXPECT_EQ(f.console().screen.bellCount - bellsBefore, bellOn ? 1u : 0u);

        fifoPop(queue);  // the program takes one after all
        f.type("def");
        ASSERT_TRUE(f.iterate(3));
        EXPECT_EQ(queue.bytes.back(), 'd');
        EXPECT_EQ(f.console().screen.bellCount - bellsBefore, bellOn ? 2u : 0u);
    }
}

// The terminal only counts the bell codes a program sends; the loop sounds each one on
// the console when the bell is on, whether the pass ran alone or in a batch.
TEST(RunLoop, BellCodesSoundTheConsoleBellWhenTheBellIsOn) {
    for (const bool bellOn : {true, false}) {
        RunFixture f;
        f.e().settings.terminalBell = bellOn;
        loadProgram(f.e(), 0, {Op::SNDN, 7, Op::JMP, 0});
        f.start();
        const std::uint32_t before = f.console().screen.bellCount;
        ASSERT_TRUE(f.iterate(4));
        EXPECT_EQ(f.console().screen.bellCount - before, bellOn ? 2u : 0u);
        EXPECT_EQ(f.e().terminal.bells, 0) << "every bell was taken";
        ASSERT_TRUE(runIterations(f.e(), 1000));
        EXPECT_EQ(f.console().screen.bellCount - before, bellOn ? 502u : 0u);
        EXPECT_EQ(f.e().terminal.bells, 0);
    }
}

TEST(RunLoop, StepModeWaitsAfterEachInstructionAndSwallowsTheKey) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::SID, Op::NOP, Op::NOP, Op::NOP});  // the typed key stays queued
    f.press(functionKey(12));
    f.type("k");  // ends the first wait
    f.type("j");  // the second iteration's poll takes it into the queue
    f.type("m");  // ends the second wait
    f.start();
    ASSERT_TRUE(f.iterate(1));
    EXPECT_TRUE(f.e().front.stepMode);
    EXPECT_EQ(f.e().machine.cpu.PC, 1);
    EXPECT_TRUE(fifoEmpty(f.e().machine.input));
    ASSERT_TRUE(f.iterate(1));
    EXPECT_EQ(f.e().machine.cpu.PC, 2);
    EXPECT_EQ(f.e().machine.input.bytes.size(), 1u);  // only "j"
    EXPECT_TRUE(f.input.script.empty());
}

// The key that ends a step also acts when it is Esc, F12 or Pause/Break, so that step mode
// can be left with single key presses.
TEST(RunLoop, StepKeyEscLeavesTheRun) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::NOP, Op::NOP, Op::NOP});
    f.press(functionKey(12));
    f.press(VkEscape);  // ends the first step's wait
    f.start();
    EXPECT_FALSE(f.iterate(3));
    EXPECT_EQ(f.e().machine.cpu.PC, 1) << "the step's instruction ran, no other";
    EXPECT_EQ(f.e().front.menuSelection, MenuSelection::Menu);
}

TEST(RunLoop, StepKeyF12LeavesStepMode) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::NOP, Op::NOP, Op::NOP, Op::NOP});
    f.press(functionKey(12));
    f.press(functionKey(12));  // ends the first step's wait
    f.start();
    ASSERT_TRUE(f.iterate(1));
    EXPECT_FALSE(f.e().front.stepMode);
    ASSERT_TRUE(f.iterate(2)) << "no more waits: the script is empty";
    EXPECT_EQ(f.e().machine.cpu.PC, 3);
    EXPECT_EQ(f.input.screensAtKeyWaits.size(), 1u);
}

// Leaving step mode, at its key wait or by the loop's own poll (a key typed ahead), lets
// the run go on: the console then shows each view as a run that never waited shows it,
// without "Waiting for user..." on row 24.
TEST(RunLoop, LeavingStepModeTakesTheWaitsPromptAway) {
    const int views[] = {functionKey(4), functionKey(5), functionKey(6), functionKey(7),
                         functionKey(8), functionKey(9), functionKey(10)};
    for (const bool byPoll : {false, true}) {
        for (const int view : views) {
            const std::string where =
                "view key " + std::to_string(view) + (byPoll ? ", by the poll" : ", at the wait");
            RunFixture stepped, plain;
            for (RunFixture* f : {&stepped, &plain}) {
                loadProgram(
                    f->e(), 0,
                    {Op::SNDN, 'H', Op::SNDN, 'i', Op::NOP, Op::NOP, Op::NOP, Op::NOP, Op::JMP, 0});
                f->press(view);
            }
            stepped.press(functionKey(12));  // the second iteration's poll: step mode on
            plain.idle(1);
            if (byPoll) {
                stepped.type("k");               // ends the first wait: one step
                stepped.press(functionKey(12));  // the third iteration's poll
                plain.idle(1);
            } else {
                stepped.press(functionKey(12));  // ends the first wait
            }
            ASSERT_TRUE(stepped.start());
            ASSERT_TRUE(plain.start());
            ASSERT_TRUE(stepped.iterate(6));
            ASSERT_TRUE(plain.iterate(6));
            ASSERT_FALSE(stepped.e().front.stepMode) << where;
            ASSERT_EQ(stepped.input.screensAtKeyWaits.size(), 1u) << where;
            stepped.look();
            plain.look();
            const ConsoleScreen& shown = stepped.console().screen;
            const ConsoleScreen& expected = plain.console().screen;
            EXPECT_EQ(trimmed(stepped.row(24)), "") << where;
            EXPECT_EQ(shown.cells, expected.cells) << where;
            EXPECT_EQ(shown.cursorX, expected.cursorX) << where;
            EXPECT_EQ(shown.cursorY, expected.cursorY) << where;
            EXPECT_EQ(shown.attribute, expected.attribute) << where;
        }
    }
}

TEST(RunLoop, StepKeyPauseShowsThePauseBoxAfterTheNextInstruction) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::NOP, Op::NOP, Op::NOP, Op::NOP});
    f.press(functionKey(12));
    f.press(VkPause);  // ends the first step's wait
    f.idle(1);
    f.type("k");  // dismisses the pause box
    f.type("j");  // ends the second step's wait
    f.start();
    ASSERT_TRUE(f.iterate(1));
    EXPECT_TRUE(f.e().front.pauseRequested);
    ASSERT_TRUE(f.iterate(1));
    EXPECT_EQ(consoleRowText(f.input.screensAtKeyWaits[1], 10).substr(35, 6), "PAUSED");
    EXPECT_FALSE(f.e().front.pauseRequested);
    EXPECT_TRUE(f.e().front.stepMode);
    EXPECT_EQ(f.e().machine.cpu.PC, 2);
}

TEST(RunLoop, PauseBoxThenFullRedraw) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::NOP, Op::NOP, Op::NOP});
    f.press(VkPause);
    f.type("k");
    f.start();
    ASSERT_TRUE(f.iterate(1));
    const ConsoleScreen& box = f.lastWaitScreen();
    const std::string rule(39, '=');
    const std::string expected[] = {
        rule,
        "                PAUSED                 ",
        "       Press any key to continue.      ",
        std::string(39, ' '),
        rule,
    };
    for (int row = 9; row <= 13; ++row) {
        const std::string text = consoleRowText(box, row);
        EXPECT_EQ(text[18], '|') << row;
        EXPECT_EQ(text.substr(19, 39), expected[row - 9]) << row;
        EXPECT_EQ(text[58], '|') << row;
    }
    EXPECT_FALSE(f.e().front.pauseRequested);
    EXPECT_EQ(trimmed(f.row(1)), "");  // cleared after the key
    EXPECT_EQ(f.e().run.terminalDrawing.redrawCounter,
              f.e().run.terminalDrawing.fullRedrawThreshold);
    ASSERT_TRUE(f.iterate(1));
    EXPECT_EQ(trimmed(f.row(0)), kTerminalName);
    EXPECT_EQ(f.e().run.terminalDrawing.redrawCounter, 0);
}

TEST(RunLoop, AccurateModeCountsCyclesWithoutExecuting) {
    RunFixture f;
    f.e().settings.emulationMode = EmulationMode::Accurate;
    loadProgram(f.e(), 0, {Op::LDAN, 5});
    f.start();
    f.e().machine.cpu.instructionCycles = 3;
    ASSERT_TRUE(f.iterate(4));
    EXPECT_EQ(f.e().machine.cpu.PC, 0);
    EXPECT_EQ(f.e().machine.cpu.A, 0);
    EXPECT_EQ(f.e().machine.cpu.totalCycles, 12u);
    EXPECT_EQ(f.e().machine.cpu.TA, 0xFFF4);
}

TEST(RunLoop, PageKeysMoveTheMemoryWindowAndTheSplitOffsetWithinLimits) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::JMP, 0});
    f.press(functionKey(7));
    f.press(VkPageUp);
    f.press(functionKey(9));
    for (int i = 0; i < 26; ++i) f.press(VkPageDown);
    f.start();
    ASSERT_TRUE(f.iterate(2));
    EXPECT_EQ(f.e().run.memoryWindowBase, 0xFFE0);
    ASSERT_TRUE(f.iterate(27));
    EXPECT_EQ(f.e().run.currentView, ViewKind::SplitView);
    EXPECT_EQ(f.e().run.splitOffset, 24);
    f.press(VkPageUp);
    ASSERT_TRUE(f.iterate(1));
    EXPECT_EQ(f.e().run.splitOffset, 23);
}

TEST(RunLoop, ChannelZeroWriteIsDeliveredOnceEvenWhenNoStepFollows) {
    RunFixture f;
    f.e().settings.invalidOpBehavior = InvalidOpBehavior::Ignore;
    // SNDN at $1FFE: the next fetches are at $2000 and on, open bus, where no step runs.
    Word address = 0x1FFC;
    for (Word word : std::initializer_list<Word>{Op::SID, Op::NOP, Op::SNDN, '!'})
        f.e().machine.bus.memory[address++] = word;
    f.e().machine.bus.memory[kResetVector] = 0x1FFC;
    f.idle(4);
    f.type("a");  // dismisses the first open-bus stop
    f.idle(1);
    f.type("b");  // and the second
    f.start();
    ASSERT_TRUE(f.iterate(5));
    EXPECT_EQ(f.e().machine.cpu.PC, 0x2002);
    EXPECT_EQ(terminalCell(f.e().terminal, 0, 1), '!');
    EXPECT_EQ(terminalCell(f.e().terminal, 1, 1), 0);
}

TEST(RunLoop, BuzzerRingsTheConsoleBellOncePerPass) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::NOP, Op::NOP, Op::NOP, Op::NOP});
    f.start();
    const std::uint32_t before = f.console().screen.bellCount;
    ASSERT_TRUE(f.iterate(1));
    EXPECT_EQ(f.console().screen.bellCount, before);
    setTimerControl(f.e().machine, kBuzzer);
    ASSERT_TRUE(f.iterate(3));
    EXPECT_EQ(f.console().screen.bellCount, before + 3);
    EXPECT_EQ(f.e().machine.events.buzzerPulses, 0) << "every pulse was rung";
}

TEST(RunLoop, F3ResetsTheCpuAndTheRunGoesOnFromTheResetVector) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::NOP, Op::NOP, Op::NOP, Op::NOP, Op::NOP});
    f.idle(3);
    f.press(functionKey(3));
    f.start();
    ASSERT_TRUE(f.iterate(3));
    EXPECT_EQ(f.e().machine.cpu.PC, 3);
    f.e().machine.cpu.A = 0x1234;
    f.e().machine.cpu.D = 1;
    ASSERT_TRUE(f.iterate(1));
    EXPECT_EQ(f.e().machine.cpu.instructionAddress, 0);  // the reset vector's instruction ran
    EXPECT_EQ(f.e().machine.cpu.PC, 1);
    EXPECT_EQ(f.e().machine.cpu.A, 0);
    EXPECT_EQ(f.e().machine.cpu.D, 0);
    EXPECT_EQ(f.e().machine.cpu.totalCycles, 4u) << "the reset leaves the cycle count";
}

TEST(RunLoop, F4ReturnsToTheTerminalViewWithAFullRedraw) {
    RunFixture f;
    loadProgram(f.e(), 0, {Op::SNDN, 'A', Op::JMP, 2});
    f.press(functionKey(7));
    f.start();
    ASSERT_TRUE(f.iterate(2));
    EXPECT_EQ(f.e().run.currentView, ViewKind::MemoryView);
    EXPECT_EQ(trimmed(f.row(0)), "") << "the memory view cleared the console";
    f.press(functionKey(4));
    ASSERT_TRUE(f.iterate(1));
    EXPECT_EQ(f.e().run.currentView, ViewKind::TerminalView);
    EXPECT_EQ(f.e().run.terminalDrawing.redrawCounter,
              f.e().run.terminalDrawing.fullRedrawThreshold);
    ASSERT_TRUE(f.iterate(1));
    EXPECT_EQ(trimmed(f.row(0)), kTerminalName);
    EXPECT_EQ(trimmed(f.row(1)), "A|");
    EXPECT_EQ(f.e().run.terminalDrawing.redrawCounter, 0) << "a full redraw";
}

TEST(RunLoop, SlowModeAndTheLogViewSleepOncePerIteration) {
    struct Case {
        bool slowMode;
        int waitMs;
        bool logView;
        int sleeps;
        std::int64_t slept;
    };
    const Case cases[] = {
        {false, 50, false, 0, 0},   // full speed: no sleep
        {true, 50, false, 4, 200},  // slow mode: the wait after every iteration
        {true, 0, false, 4, 0},     // a wait of 0 only gives up the processor
        {false, 20, true, 4, 80},   // the log view sleeps without slow mode
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.e().settings.slowMode = c.slowMode;
        f.e().settings.slowModeWaitMs = c.waitMs;
        loadProgram(f.e(), 0, {Op::JMP, 0});
        f.start();
        if (c.logView) f.e().run.currentView = ViewKind::DisassemblyLogView;
        ASSERT_TRUE(f.iterate(4));
        EXPECT_EQ(f.input.sleeps, c.sleeps) << c.slowMode << c.waitMs << c.logView;
        EXPECT_EQ(f.input.sleptMilliseconds, c.slept) << c.slowMode << c.waitMs << c.logView;
    }
}

TEST(RunLoop, EndOfInputEndsTheRun) {
    ScriptedEmulator h;
    loadProgram(h.e(), 0, {Op::JMP, 0});
    prepareRun(h.e());
    EXPECT_FALSE(runIteration(h.e()));
    EXPECT_TRUE(h.console().inputClosed);
}

TEST(MainLoop, CommandLineFileIsLoadedAndRunAtOnce) {
    const std::string hello = std::string(VIREO_EXAMPLES_PATH) + "/hello.ROM";
    ScriptedEmulator h({hello});
    h.input.recordScreens = true;
    // Key releases for the run's polls (the halt report's wait skips the ones left over),
    // then the key that dismisses the report.
    for (int i = 0; i < 1000; ++i) h.input.script.push_back(KeyEvent{false, 'Q', 'q', false});
    h.type("k");
    runMainLoop(h.e());
    ASSERT_GE(h.input.screensAtKeyWaits.size(), 2u);
    const ConsoleScreen& halted = h.input.screensAtKeyWaits[0];
    // The carriage return sent just before HLT is on the screen too: the cursor mark has
    // moved to the next row.
    EXPECT_EQ(trimmed(consoleRowText(halted, 1)), "Hello from the Vireo!");
    EXPECT_EQ(trimmed(consoleRowText(halted, 2)), "|");
    EXPECT_EQ(trimmed(consoleRowText(halted, 23)), "System halted.");
    EXPECT_TRUE(h.e().front.fileLoaded);
    // Back at the menu, without the warning line.
    EXPECT_EQ(trimmed(consoleRowText(h.input.screensAtKeyWaits.back(), 3)),
              "Select a function to continue.");
}

TEST(MainLoop, MissingCommandLineFileLeadsToTheMenu) {
    // A missing file is reported and leads to the main menu instead of a Run.
    ScriptedEmulator missing({"/nonexistent/none.ROM"});
    missing.type("k");
    runMainLoop(missing.e());
    EXPECT_FALSE(missing.e().front.fileLoaded);
    EXPECT_EQ(trimmed(missing.row(3)), "No file is currently loaded!");
}

}  // namespace
}  // namespace vireo
