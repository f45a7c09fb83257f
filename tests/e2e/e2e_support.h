// Running the built program in a real terminal for the end-to-end tests: tmux runs it in
// an 80x25 pane, send-keys types and capture-pane reads the screen. The pane's shell
// records `stty -g` before and after the program and its exit status, so that a test sees
// whether the terminal was put back exactly.
#pragma once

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

namespace vireo::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Long enough for a loaded CI machine; a pass takes a fraction of a second.
constexpr auto kPatience = 20s;

inline std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct ShellResult {
    int exitCode = -1;
    std::string output;
};

inline ShellResult runShell(const std::string& command) {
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
inline std::string binary() {
    const char* path = std::getenv("VIREO_BINARY");
    return path ? path : VIREO_BINARY_PATH;
}

inline std::string examplesDir() {
    const char* path = std::getenv("VIREO_EXAMPLES_DIR");
    return path ? path : VIREO_EXAMPLES_PATH;
}

// A signal's short name for test names ("TERM"; "RT34" for a real-time signal).
inline std::string signalName(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation != nullptr ? abbreviation : "RT" + std::to_string(signal);
}

inline bool tmuxInstalled() { return runShell("command -v tmux >/dev/null 2>&1").exitCode == 0; }

inline std::string readFile(const fs::path& path) {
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
        std::vector<std::string> arguments;
        if (!argument.empty()) arguments.push_back(argument);
        return start(program, ignoreHangUp, arguments);
    }
    bool start(const std::string& program, bool ignoreHangUp,
               const std::vector<std::string>& arguments) {
        std::ofstream(dir / "tmux.conf") << "set -g status off\nset -g remain-on-exit on\n";
        std::string quotedArguments;
        for (const std::string& argument : arguments)
            quotedArguments += ' ' + shellQuoted(argument);
        std::ofstream(dir / "run.sh")
            << (ignoreHangUp ? "trap '' HUP\n" : "") << "ulimit -c 0\n"
            << "cd " << shellQuoted(dir.string()) << "\n"
            << "stty -g > before\n"
            << "sh -c 'echo $$ > pid.tmp && mv pid.tmp pid && exec \"$0\" \"$@\"' "
            << shellQuoted(program) << quotedArguments << "\n"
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
inline void leaveThroughExit(const TmuxPane& pane) {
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

// A built example program.
inline std::string example(const std::string& name) {
    return (fs::path(examplesDir()) / name).string();
}

}  // namespace vireo::e2e
