// The built program in a real terminal against what a key, a signal or a file can do:
// step mode and the log view answer single key presses, Alt+letter is one key, every
// signal that ends the process puts the terminal back, a FIFO is no ROM, and the command
// line and the enlarge notice behave.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "common/identity.h"
#include "e2e_support.h"

namespace {

using namespace vireo::e2e;
namespace fs = std::filesystem;

// The echo example running, its terminal on the screen.
void startEcho(TmuxPane& pane) {
    ASSERT_TRUE(pane.start(binary(), false, example("echo.ROM")));
    ASSERT_TRUE(waitFor([&] { return pane.showsText(std::string(vireo::kTerminalName)); }))
        << pane.screenText();
}

// Typed text comes back on the terminal: the run goes on at full speed.
void expectEchoOf(const TmuxPane& pane, const std::string& text) {
    pane.sendKeys("-l " + shellQuoted(text));
    ASSERT_TRUE(waitFor([&] { return pane.showsText(text); })) << pane.screenText();
}

// In step mode every iteration ends with a key wait; the key that ends it is taken by the
// wait. Esc pressed once, as a person presses it, still leaves the run; F12 pressed once
// leaves step mode, and the run goes on.
struct StepModeKey {
    const char* name;
    const char* key;  // as tmux send-keys names it
    bool runGoesOn;
};

class StepModeIsLeft : public ::testing::TestWithParam<StepModeKey> {};

TEST_P(StepModeIsLeft, WithASingleKey) {
    REQUIRE_TMUX();
    TmuxPane pane;
    startEcho(pane);
    pane.sendKeys("F12");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Waiting for user..."); }))
        << pane.screenText();
    pane.sendKeys(GetParam().key);
    if (GetParam().runGoesOn) {
        expectEchoOf(pane, "free again");
        // The step wait's prompt is gone with the frame that shows the echo.
        EXPECT_FALSE(pane.showsText("Waiting for user...")) << pane.screenText();
        pane.sendKeys("Escape");
    }
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    leaveThroughExit(pane);
}

INSTANTIATE_TEST_SUITE_P(HardeningEndToEnd, StepModeIsLeft,
                         ::testing::Values(StepModeKey{"Esc", "Escape", false},
                                           StepModeKey{"SecondF12", "F12", true}),
                         [](const auto& key) { return std::string(key.param.name); });

// The log view sleeps after every iteration. Switching between it and the terminal view
// key by key, each switch waiting for the screen to show it, goes as fast as the keys
// come: the whole back-and-forth fits in the patience of a single wait. (A loop that
// looked at the keyboard and drew only every so many passes took seconds per switch.)
TEST(HardeningEndToEnd, LogViewAnswersKeysAtOnce) {
    REQUIRE_TMUX();
    TmuxPane pane;
    startEcho(pane);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    auto before = [&deadline](auto ready) {
        while (!ready()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    };
    for (int round = 0; round < 8; ++round) {
        pane.sendKeys("F8");  // the log view: the console is cleared
        ASSERT_TRUE(before([&] { return !pane.showsText("Dusk Terminal"); }))
            << "round " << round << "\n"
            << pane.screenText();
        pane.sendKeys("F4");  // the terminal view again
        ASSERT_TRUE(before([&] { return pane.showsText(std::string(vireo::kTerminalName)); }))
            << "round " << round << "\n"
            << pane.screenText();
    }
    pane.sendKeys("Escape");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    leaveThroughExit(pane);
}

// Alt+x arrives as Esc and "x" in one read: one key, which the program gets as "x". It
// neither leaves the run nor opens the exit question.
TEST(HardeningEndToEnd, AltLetterDuringARunReachesTheProgram) {
    REQUIRE_TMUX();
    TmuxPane pane;
    startEcho(pane);
    pane.sendKeys("M-x");
    pane.sendKeys("-l ok");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("xok"); })) << pane.screenText();
    EXPECT_FALSE(pane.showsText("you want to exit?"));
    pane.sendKeys("Escape");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    leaveThroughExit(pane);
}

class IgnoredSignal : public ::testing::TestWithParam<int> {};

// SIGPIPE and SIGXFSZ are ignored while the program runs (a failed write reports an error
// where it happens instead): the program carries on.
TEST_P(IgnoredSignal, LeavesTheProgramRunning) {
    REQUIRE_TMUX();
    TmuxPane pane;
    ASSERT_TRUE(pane.start(binary()));
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    ASSERT_EQ(::kill(pane.programPid(), GetParam()), 0);
    pane.sendKeys("r");  // a Run of the empty memory: it stops at once and says so
    ASSERT_TRUE(waitFor([&] { return pane.showsText("System halted."); })) << pane.screenText();
    pane.sendKeys("k");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    leaveThroughExit(pane);
    EXPECT_EQ(pane.sttyAfter(), pane.sttyBefore());
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignal, ::testing::Values(SIGPIPE, SIGXFSZ),
                         [](const auto& testCase) { return signalName(testCase.param); });

// A FIFO named on the command line is refused at once with what it is (opening it used to
// wait forever for a writer).
TEST(HardeningEndToEnd, FifoOnTheCommandLineIsRefused) {
    REQUIRE_TMUX();
    TmuxPane pane;
    const fs::path fifo = pane.dir / "p.ROM";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(pane.start(binary(), false, "p.ROM"));
    ASSERT_TRUE(waitFor([&] {
        return pane.showsText("Load error: p.ROM is a FIFO (named pipe), not a regular file.");
    })) << pane.screenText();
    pane.sendKeys("k");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    EXPECT_TRUE(pane.showsText("No file is currently loaded!"));
    leaveThroughExit(pane);
}

// The notice in a terminal too small for the screen is whole, wrapped to its width.
TEST(HardeningEndToEnd, EnlargeNoticeFitsASmallTerminal) {
    REQUIRE_TMUX();
    TmuxPane pane;
    ASSERT_TRUE(pane.start(binary()));
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    pane.tmux("resize-window -t e2e -x 20 -y 6");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("80x25."); })) << pane.screenText();
    EXPECT_TRUE(pane.showsText("Please enlarge the"));
    EXPECT_TRUE(pane.showsText("terminal to at least"));
    pane.tmux("resize-window -t e2e -x 80 -y 25");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    leaveThroughExit(pane);
}

TEST(HardeningEndToEnd, UnknownOptionIsAUsageError) {
    ASSERT_FALSE(binary().empty()) << "VIREO_BINARY is not set";
    const ShellResult unknown = runShell(shellQuoted(binary()) + " --foo </dev/null 2>&1");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.output,
              "vireo: unknown option --foo\nUsage: vireo [--] [ROM-FILE]\n"
              "       vireo [--break ADDR]... [--watch ADDR[..END]]... [--] ROM-FILE\n"
              "       vireo --headless [--max-cycles N] [--log] [--break ADDR]...\n"
              "                        [--watch ADDR[..END]]... [--history N] [--] ROM-FILE\n"
              "Try 'vireo --help' for more.\n");
    // After "--" an argument is a file name, even "--help": the program then wants a
    // terminal, which it has not here.
    const ShellResult file = runShell(shellQuoted(binary()) + " -- --help </dev/null 2>&1");
    EXPECT_EQ(file.exitCode, 1);
    EXPECT_EQ(file.output.find("Usage:"), std::string::npos) << file.output;
}

}  // namespace
