// The built program in a real terminal (see e2e_support.h): the menu, signals, stops,
// resizes, the echo example, and the command line without a terminal.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "common/identity.h"
#include "e2e_support.h"

namespace {

using namespace vireo::e2e;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(EndToEnd, MainMenuThenConfirmedExitRestoresTerminal) {
    REQUIRE_TMUX();
    TmuxPane pane;
    ASSERT_TRUE(pane.start(binary()));
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    EXPECT_EQ(pane.tmux("display -p -t e2e '#{pane_width}x#{pane_height}'").output, "80x25\n");
    EXPECT_NE(pane.screen()[0].find(vireo::kProgramTitle), std::string::npos);

    leaveThroughExit(pane);
    EXPECT_FALSE(pane.sttyBefore().empty());
    EXPECT_EQ(pane.sttyAfter(), pane.sttyBefore());
    EXPECT_FALSE(pane.showsText("Waiting for user...")) << "the normal screen is back";
}

// Setup in a real terminal: "s" opens it, "8" switches invalid operations from HALT to
// IGNORE on the screen, and "r" goes back to the main menu.
TEST(EndToEnd, SetupTogglesAnEntryAndReturns) {
    REQUIRE_TMUX();
    TmuxPane pane;
    ASSERT_TRUE(pane.start(binary()));
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    pane.sendKeys("s");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Return to main menu"); }))
        << pane.screenText();
    const std::string entry = " 8. Toggle invalid operation behavior" + std::string(27, ' ');
    EXPECT_EQ(pane.screen()[10], entry + "[HALT]");
    pane.sendKeys("8");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("[IGNORE]"); })) << pane.screenText();
    EXPECT_EQ(pane.screen()[10], entry + "[IGNORE]");
    pane.sendKeys("r");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    leaveThroughExit(pane);
}

class SignalEndToEnd : public ::testing::TestWithParam<int> {};

// Killed at the main menu, the program puts the terminal back and dies of the same signal.
TEST_P(SignalEndToEnd, SignalAtMenuRestoresTerminalAndReRaises) {
    REQUIRE_TMUX();
    TmuxPane pane;
    ASSERT_TRUE(pane.start(binary()));
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    ASSERT_EQ(::kill(pane.programPid(), GetParam()), 0);
    ASSERT_TRUE(waitFor([&] { return pane.finished(); })) << pane.screenText();
    EXPECT_EQ(pane.exitCode(), 128 + GetParam());
    EXPECT_EQ(pane.sttyAfter(), pane.sttyBefore());
    EXPECT_FALSE(pane.showsText("Waiting for user...")) << "the normal screen is back";
}

// Every signal whose default action ends the process.
INSTANTIATE_TEST_SUITE_P(Signals, SignalEndToEnd,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT,
                                           SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,
                                           SIGSYS, SIGTRAP, SIGILL, SIGBUS, SIGFPE, SIGRTMIN,
                                           SIGRTMAX),
                         [](const auto& testCase) { return signalName(testCase.param); });

// Starts an interactive bash with job control in the pane, its prompt "ready> ".
void startJobControlShell(TmuxPane& pane) {
    ASSERT_EQ(pane.tmux("new-session -d -x 80 -y 25 -s e2e "
                        "'env PS1=\"ready> \" bash --norc --noprofile -i'")
                  .exitCode,
              0);
    ASSERT_TRUE(waitFor([&] { return pane.showsText("ready>"); })) << pane.screenText();
}

// Stopped from outside under a shell with job control, and continued with fg, the program
// takes the terminal again: its screen painted whole (the shell's "Stopped" line gone) and
// raw keys (x opens the exit question without Enter). SIGTSTP (Ctrl+Z itself is a key in
// raw mode) is caught: the program gives the terminal back to the shell while it sleeps.
// SIGSTOP cannot be caught: the shell takes the terminal, sets its own modes and writes on
// the program's screen, and the program takes it back when it continues.
class StoppedUnderAJobControlShell : public ::testing::TestWithParam<int> {};

TEST_P(StoppedUnderAJobControlShell, TakesTheTerminalAgainWhenContinued) {
    REQUIRE_TMUX();
    if (runShell("command -v bash >/dev/null 2>&1").exitCode != 0) GTEST_SKIP() << "no bash";
    if (runShell("command -v pgrep >/dev/null 2>&1").exitCode != 0)
        GTEST_SKIP() << "pgrep is not installed (package procps)";
    TmuxPane pane;
    startJobControlShell(pane);
    if (HasFatalFailure()) return;
    pane.sendKeys(shellQuoted(shellQuoted(binary())) + " Enter");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    std::string shellPid = pane.tmux("display -p -t e2e '#{pane_pid}'").output;
    std::string programPid = runShell("pgrep -P " + shellPid).output;
    ASSERT_FALSE(programPid.empty());
    ASSERT_EQ(::kill(static_cast<pid_t>(std::stol(programPid)), GetParam()), 0);
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Stopped"); })) << pane.screenText();
    if (GetParam() == SIGTSTP) {
        EXPECT_FALSE(pane.showsText("Waiting for user..."));
    }
    pane.sendKeys("fg Enter");
    ASSERT_TRUE(waitFor([&] { return !pane.showsText("Stopped") && pane.showsMainMenu(); }))
        << pane.screenText();
    pane.sendKeys("x");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("you want to exit?"); })) << pane.screenText();
    pane.sendKeys("y");
    ASSERT_TRUE(waitFor([&] { return !pane.showsText("Waiting for user..."); }))
        << pane.screenText();
    pane.sendKeys(shellQuoted("echo exit-code-$?") + " Enter");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("exit-code-0"); })) << pane.screenText();
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, StoppedUnderAJobControlShell,
                         ::testing::Values(SIGTSTP, SIGSTOP), [](const auto& test) {
                             return std::string(test.param == SIGTSTP ? "Tstp" : "Stop");
                         });

// Started in the background, the program stops when it sets its modes; brought to the
// foreground with fg it takes the terminal once, and its exit gives back the shell's modes
// and the window title the shell had set.
TEST(EndToEnd, StartedInTheBackgroundThenForegroundGivesBackTitleAndModes) {
    REQUIRE_TMUX();
    if (runShell("command -v bash >/dev/null 2>&1").exitCode != 0) GTEST_SKIP() << "no bash";
    TmuxPane pane;
    startJobControlShell(pane);
    if (HasFatalFailure()) return;
    // Each mode file appears whole: written aside, then moved into place.
    const auto saveModes = [&](const std::string& name) {
        const std::string path = shellQuoted((pane.dir / name).string());
        const std::string aside = shellQuoted((pane.dir / (name + ".tmp")).string());
        return "stty -g > " + aside + " && mv " + aside + " " + path;
    };
    pane.sendKeys(shellQuoted("printf '\\033]0;shell-title\\007'; " + saveModes("before")) +
                  " Enter");
    ASSERT_TRUE(waitFor([&] { return fs::exists(pane.dir / "before"); }));
    ASSERT_TRUE(waitFor(
        [&] { return pane.tmux("display -p -t e2e '#{pane_title}'").output == "shell-title\n"; }));
    pane.sendKeys(shellQuoted(shellQuoted(binary()) + " &") + " Enter");
    pane.sendKeys("fg Enter");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    pane.sendKeys("x");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("you want to exit?"); })) << pane.screenText();
    pane.sendKeys("y");
    ASSERT_TRUE(waitFor([&] { return !pane.showsText("Waiting for user..."); }))
        << pane.screenText();
    pane.sendKeys(shellQuoted("echo exit-code-$?; " + saveModes("after")) + " Enter");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("exit-code-0"); })) << pane.screenText();
    ASSERT_TRUE(waitFor([&] { return fs::exists(pane.dir / "after"); }));
    EXPECT_EQ(pane.sttyAfter(), pane.sttyBefore());
    EXPECT_EQ(pane.tmux("display -p -t e2e '#{pane_title}'").output, "shell-title\n");
}

// When the terminal goes away under a program that ignores hang-ups, reading it fails: that
// is the end of input, which ends the program instead of leaving it spinning.
TEST(EndToEnd, ClosedTerminalEndsTheProgram) {
    REQUIRE_TMUX();
    TmuxPane pane;
    ASSERT_TRUE(pane.start(binary(), true));
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    pane.tmux("kill-pane -t e2e");
    ASSERT_TRUE(waitFor([&] { return fs::exists(pane.dir / "rc"); }));
    EXPECT_LT(pane.exitCode(), 128) << "ended by itself, not by a signal";
}

// A terminal smaller than 80x25 shows a notice instead of a cut-off screen; the screen comes
// back whole when the terminal is big enough again.
TEST(EndToEnd, SmallTerminalShowsNoticeUntilEnlarged) {
    REQUIRE_TMUX();
    TmuxPane pane;
    ASSERT_TRUE(pane.start(binary()));
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    pane.tmux("resize-window -t e2e -x 70 -y 20");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Please enlarge the terminal"); }))
        << pane.screenText();
    EXPECT_FALSE(pane.showsText("Select a function"));
    pane.tmux("resize-window -t e2e -x 100 -y 30");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Select a function to continue."); }))
        << pane.screenText();
    std::vector<std::string> rows = pane.screen();
    ASSERT_GE(rows.size(), 25u);
    EXPECT_EQ(rows[24].rfind("Waiting for user...", 0), 0u) << "the screen sits at the top-left";
    EXPECT_FALSE(pane.showsText("Please enlarge"));
    leaveThroughExit(pane);
    EXPECT_EQ(pane.sttyAfter(), pane.sttyBefore());
}

// The echo example named on the command line runs at once: typed text comes back on the
// terminal, Esc returns to the menu, and x then y leave with the terminal put back.
TEST(EndToEnd, EchoProgramFromTheCommandLine) {
    REQUIRE_TMUX();
    TmuxPane pane;
    ASSERT_TRUE(pane.start(binary(), false, example("echo.ROM")));
    ASSERT_TRUE(waitFor([&] { return pane.showsText(std::string(vireo::kTerminalName)); }))
        << pane.screenText();
    pane.sendKeys("-l 'Hi there'");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Hi there"); })) << pane.screenText();
    pane.sendKeys("Escape");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    EXPECT_FALSE(pane.showsText("No file is currently loaded!"));
    leaveThroughExit(pane);
    EXPECT_EQ(pane.sttyAfter(), pane.sttyBefore());
}

// A hot key through its terminal alternative: Ctrl+S is Pause/Break and shows the pause box.
TEST(EndToEnd, PauseThroughCtrlS) {
    REQUIRE_TMUX();
    TmuxPane pane;
    ASSERT_TRUE(pane.start(binary(), false, example("echo.ROM")));
    ASSERT_TRUE(waitFor([&] { return pane.showsText(std::string(vireo::kTerminalName)); }))
        << pane.screenText();
    pane.sendKeys("C-s");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("PAUSED"); })) << pane.screenText();
    EXPECT_TRUE(pane.showsText("Press any key to continue."));
    pane.sendKeys("k");
    ASSERT_TRUE(waitFor([&] { return !pane.showsText("PAUSED"); })) << pane.screenText();
    pane.sendKeys("Escape");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    leaveThroughExit(pane);
}

// The views other than the terminal are drawn into the frames the terminal shows while the
// program runs: the register view keeps counting, the memory window and the split view with
// its terminal window appear.
TEST(EndToEnd, ViewsAreShownWhileTheProgramRuns) {
    REQUIRE_TMUX();
    TmuxPane pane;
    ASSERT_TRUE(pane.start(binary(), false, example("echo.ROM")));
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Echo: type something"); }))
        << pane.screenText();
    pane.sendKeys("-l 'Hi'");
    pane.sendKeys("M-5");  // F5
    const auto cycleRow = [&] {
        for (const std::string& row : pane.screen())
            if (row.rfind("Total cycle count: ", 0) == 0) return row;
        return std::string();
    };
    ASSERT_TRUE(waitFor([&] { return !cycleRow().empty(); })) << pane.screenText();
    const std::string first = cycleRow();
    ASSERT_TRUE(waitFor([&] { return cycleRow() != first; })) << pane.screenText();
    EXPECT_TRUE(pane.showsText("Second INT Vc   $0411 [01041]")) << pane.screenText();
    pane.sendKeys("M-7");  // F7
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Live RAM view from $0000 [00000]"); }))
        << pane.screenText();
    pane.sendKeys("M-9");  // F9
    ASSERT_TRUE(waitFor([&] {
        const std::vector<std::string> rows = pane.screen();
        return rows.size() > 12 && rows[9] == std::string(80, '=') &&
               rows[11].rfind("Echo: type something", 0) == 0 && rows[12].rfind("Hi|", 0) == 0;
    })) << pane.screenText();
    EXPECT_TRUE(pane.showsText("TOTAL CYCLES")) << pane.screenText();
    pane.sendKeys("Escape");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    leaveThroughExit(pane);
}

TEST(EndToEnd, HelpAndVersionNeedNoTerminal) {
    ASSERT_FALSE(binary().empty()) << "VIREO_BINARY is not set";
    ShellResult help = runShell(shellQuoted(binary()) + " --help </dev/null");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: vireo [--] [ROM-FILE]"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("Ctrl+S"), std::string::npos) << help.output;
    ShellResult version = runShell(shellQuoted(binary()) + " --version </dev/null");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, std::string(vireo::kProgramTitle) + "\n");
}

// Without a terminal the program says so on stderr and draws nothing.
TEST(EndToEnd, NotATerminalExitsWithCode1) {
    ASSERT_FALSE(binary().empty()) << "VIREO_BINARY is not set";
    fs::path err = fs::temp_directory_path() / ("vireo-e2e-stderr-" + std::to_string(::getpid()));
    ShellResult result =
        runShell(shellQuoted(binary()) + " </dev/null 2>" + shellQuoted(err.string()));
    std::string message = readFile(err);
    fs::remove(err);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "") << "nothing is drawn";
    EXPECT_NE(message.find("Initialization error: Could not acquire enough handles"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("GetStdHandle"), std::string::npos) << message;
    EXPECT_NE(message.find("standard input"), std::string::npos) << message;
}

}  // namespace
