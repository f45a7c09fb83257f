// The built program in a real terminal: tmux runs it in an 80x25 pane, send-keys types and
// capture-pane reads the screen. The pane's shell records `stty -g` before and after the
// program and its exit status, so the tests see that the terminal is put back exactly.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Long enough for a loaded CI machine; a pass takes a fraction of a second.
constexpr auto kPatience = 20s;

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct ShellResult {
    int exitCode = -1;
    std::string output;
};

ShellResult runShell(const std::string& command) {
    ShellResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The program under test and the built example programs, as the build names them (the
// environment variables VIREO_BINARY and VIREO_EXAMPLES_DIR take precedence).
std::string binary() {
    const char* path = std::getenv("VIREO_BINARY");
    return path ? path : VIREO_BINARY_PATH;
}

std::string examplesDir() {
    const char* path = std::getenv("VIREO_EXAMPLES_DIR");
    return path ? path : VIREO_EXAMPLES_PATH;
}

bool tmuxInstalled() { return runShell("command -v tmux >/dev/null 2>&1").exitCode == 0; }

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Polls `ready` until it holds or the patience runs out.
template <typename Ready>
bool waitFor(Ready ready) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// One tmux server of its own (a unique socket) with one 80x25 pane running the program.
struct TmuxPane {
    fs::path dir;

    TmuxPane() {
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("vireo-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (!std::getenv("TERM")) ::setenv("TERM", "xterm-256color", 1);
    }
    ~TmuxPane() {
        // A program that outlived a failed test (one that ignores hang-ups) must not linger.
        if (fs::exists(dir / "pid") && !fs::exists(dir / "rc")) ::kill(programPid(), SIGKILL);
        tmux("kill-server");
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    TmuxPane(const TmuxPane&) = delete;

    ShellResult tmux(const std::string& arguments) const {
        // The server's socket lives in the scratch folder, so nothing is left behind.
        return runShell("tmux -S " + shellQuoted((dir / "tmux.socket").string()) + " " + arguments +
                        " 2>&1");
    }

    // Starts the program; the pane stays after it ends so its last screen can be read.
    // With `ignoreHangUp` the program (and the shell around it) live on when the terminal
    // goes away, as under nohup.
    bool start(const std::string& program, bool ignoreHangUp = false,
               const std::string& argument = "") {
        std::ofstream(dir / "tmux.conf") << "set -g status off\nset -g remain-on-exit on\n";
        std::ofstream(dir / "run.sh")
            << (ignoreHangUp ? "trap '' HUP\n" : "") << "ulimit -c 0\n"
            << "cd " << shellQuoted(dir.string()) << "\n"
            << "stty -g > before\n"
            << "sh -c 'echo $$ > pid.tmp && mv pid.tmp pid && exec \"$0\" \"$@\"' "
            << shellQuoted(program) << ' ' << (argument.empty() ? "" : shellQuoted(argument))
            << "\n"
            << "echo $? > rc.tmp && mv rc.tmp rc\n"
            << "stty -g > after.tmp && mv after.tmp after\n";
        std::string run = "sh " + shellQuoted((dir / "run.sh").string());
        return tmux("-f " + shellQuoted((dir / "tmux.conf").string()) +
                    " new-session -d -x 80 -y 25 -s e2e " + shellQuoted(run))
                   .exitCode == 0;
    }

    std::vector<std::string> screen() const {
        std::vector<std::string> rows;
        std::istringstream lines(tmux("capture-pane -p -t e2e").output);
        for (std::string line; std::getline(lines, line);) rows.push_back(line);
        return rows;
    }
    std::string screenText() const {
        std::string text;
        for (const std::string& row : screen()) text += row + "\n";
        return text;
    }
    bool showsText(const std::string& text) const {
        return screenText().find(text) != std::string::npos;
    }
    bool showsMainMenu() const {
        std::vector<std::string> rows = screen();
        return rows.size() >= 25 && rows[24].rfind("Waiting for user...", 0) == 0 &&
               screenText().find("Select a function to continue.") != std::string::npos;
    }
    void sendKeys(const std::string& keys) const { tmux("send-keys -t e2e " + keys); }

    bool finished() const { return fs::exists(dir / "after"); }
    int exitCode() const { return std::stoi(readFile(dir / "rc")); }
    pid_t programPid() const { return static_cast<pid_t>(std::stol(readFile(dir / "pid"))); }
    std::string sttyBefore() const { return readFile(dir / "before"); }
    std::string sttyAfter() const { return readFile(dir / "after"); }
};

// From the main menu: x, then y at the confirmation; the program ends with code 0.
void leaveThroughExit(const TmuxPane& pane) {
    pane.sendKeys("x");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("you want to exit?"); })) << pane.screenText();
    pane.sendKeys("y");
    ASSERT_TRUE(waitFor([&] { return pane.finished(); })) << pane.screenText();
    EXPECT_EQ(pane.exitCode(), 0);
}

#define REQUIRE_TMUX()                                                 \
    do {                                                               \
        if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed"; \
        ASSERT_FALSE(binary().empty()) << "VIREO_BINARY is not set";   \
    } while (0)

TEST(EndToEnd, MainMenuThenConfirmedExitRestoresTerminal) {
    REQUIRE_TMUX();
    TmuxPane pane;
    ASSERT_TRUE(pane.start(binary()));
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    EXPECT_EQ(pane.tmux("display -p -t e2e '#{pane_width}x#{pane_height}'").output, "80x25\n");
    EXPECT_NE(pane.screen()[0].find("Vireo Emulator version 0.07w"), std::string::npos);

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

INSTANTIATE_TEST_SUITE_P(Signals, SignalEndToEnd,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT),
                         [](const auto& testCase) {
                             switch (testCase.param) {
                                 case SIGTERM: return std::string("Term");
                                 case SIGHUP: return std::string("Hup");
                                 case SIGINT: return std::string("Int");
                                 case SIGQUIT: return std::string("Quit");
                                 case SIGSEGV: return std::string("Segv");
                                 default: return std::string("Abrt");
                             }
                         });

// Stopped from outside (kill -TSTP; Ctrl+Z itself is a key in raw mode) under a shell with
// job control, the program gives the terminal back to the shell, and takes it again,
// painted whole, when the shell continues it with fg.
TEST(EndToEnd, StoppedUnderAJobControlShellAndContinued) {
    REQUIRE_TMUX();
    if (runShell("command -v bash >/dev/null 2>&1").exitCode != 0) GTEST_SKIP() << "no bash";
    if (runShell("command -v pgrep >/dev/null 2>&1").exitCode != 0)
        GTEST_SKIP() << "pgrep is not installed (package procps)";
    TmuxPane pane;
    ASSERT_EQ(pane.tmux("new-session -d -x 80 -y 25 -s e2e "
                        "'env PS1=\"ready> \" bash --norc --noprofile -i'")
                  .exitCode,
              0);
    ASSERT_TRUE(waitFor([&] { return pane.showsText("ready>"); })) << pane.screenText();
    pane.sendKeys(shellQuoted(shellQuoted(binary())) + " Enter");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    std::string shellPid = pane.tmux("display -p -t e2e '#{pane_pid}'").output;
    std::string programPid = runShell("pgrep -P " + shellPid).output;
    ASSERT_FALSE(programPid.empty());
    ASSERT_EQ(::kill(static_cast<pid_t>(std::stol(programPid)), SIGTSTP), 0);
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Stopped"); })) << pane.screenText();
    EXPECT_FALSE(pane.showsText("Waiting for user..."));
    pane.sendKeys("fg Enter");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    pane.sendKeys("x");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("you want to exit?"); })) << pane.screenText();
    pane.sendKeys("y");
    ASSERT_TRUE(waitFor([&] { return !pane.showsText("Waiting for user..."); }))
        << pane.screenText();
    pane.sendKeys(shellQuoted("echo exit-code-$?") + " Enter");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("exit-code-0"); })) << pane.screenText();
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

std::string example(const std::string& name) { return (fs::path(examplesDir()) / name).string(); }

// The echo example named on the command line runs at once: typed text comes back on the
// terminal, Esc returns to the menu, and x then y leave with the terminal put back.
TEST(EndToEnd, EchoProgramFromTheCommandLine) {
    REQUIRE_TMUX();
    TmuxPane pane;
    ASSERT_TRUE(pane.start(binary(), false, example("echo.ROM")));
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Dusk Terminal v0.07w"); }))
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
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Dusk Terminal v0.07w"); }))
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
    EXPECT_NE(help.output.find("Usage: vireo [ROM-FILE]"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("Ctrl+S"), std::string::npos) << help.output;
    ShellResult version = runShell(shellQuoted(binary()) + " --version </dev/null");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "Vireo Emulator version 0.07w\n");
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
