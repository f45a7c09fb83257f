// The built program's headless mode as a script runs it: a child process with its standard
// input on /dev/null, a file or a pipe, its output in files or a pipe. The examples' output
// byte for byte, every exit status, the usage errors, a closed output pipe, and a log that
// cannot be written in full.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/identity.h"
#include "e2e_support.h"
#include "support/example_outputs.h"

namespace {

using namespace vireo::e2e;

// A headless run of the binary in a scratch folder (its working directory).
struct HeadlessChild {
    fs::path dir;
    int status = -1;  // the exit status; 128 + n when signal n ended it; -1 when it hung
    std::string output;
    std::string errors;

    HeadlessChild() {
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("vireo-headless-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~HeadlessChild() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    HeadlessChild(const HeadlessChild&) = delete;

    // Starts `vireo ARGS` with standard input from `inputFd` (/dev/null when -1) and
    // standard output to `outputFd` (a file read into `output` when -1).
    pid_t start(const std::vector<std::string>& args, int inputFd = -1, int outputFd = -1,
                rlim_t fileSizeLimit = RLIM_INFINITY) {
        const std::string outputPath = (dir / "output").string();
        const std::string errorsPath = (dir / "errors").string();
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        const int in = inputFd >= 0 ? inputFd : ::open("/dev/null", O_RDONLY);
        const int out =
            outputFd >= 0 ? outputFd : ::open(outputPath.c_str(), O_WRONLY | O_CREAT, 0644);
        const int err = ::open(errorsPath.c_str(), O_WRONLY | O_CREAT, 0644);
        if (in < 0 || out < 0 || err < 0) ::_exit(121);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (fileSizeLimit != RLIM_INFINITY) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);
        }
        std::vector<char*> argv;
        std::string program = binary();
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(122);
    }

    // Waits for the child (killed after the patience runs out) and reads what it wrote.
    void finish(pid_t pid) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        int wait = 0;
        while (::waitpid(pid, &wait, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &wait, 0);
                status = -1;
                return;
            }
            std::this_thread::sleep_for(5ms);
        }
        status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
        output = readFile(dir / "output");
        errors = readFile(dir / "errors");
    }

    int run(const std::vector<std::string>& args, int inputFd = -1) {
        finish(start(args, inputFd));
        if (inputFd >= 0) ::close(inputFd);
        return status;
    }
    int runWithInputFile(const std::vector<std::string>& args, const std::string& bytes) {
        std::ofstream(dir / "input", std::ios::binary) << bytes;
        return run(args, ::open((dir / "input").c_str(), O_RDONLY | O_CLOEXEC));
    }
};

TEST(HeadlessEndToEnd, ExamplesWriteExactlyWhatTheySendToTheTerminal) {
    for (const vireo::test::ExampleOutput& expected : vireo::test::haltingExamples()) {
        HeadlessChild child;
        EXPECT_EQ(child.run({"--headless", example(expected.name + ".ROM")}), 0) << expected.name;
        EXPECT_EQ(child.output, expected.output) << expected.name;
        EXPECT_EQ(child.errors, "") << expected.name;
    }
}

TEST(HeadlessEndToEnd, EchoTypesStandardInputFromNullAFileAndAPipe) {
    const std::vector<std::string> args = {"--headless", "--max-cycles", "200000",
                                           example("echo.ROM")};
    HeadlessChild null;
    EXPECT_EQ(null.run(args), 124);
    EXPECT_EQ(null.output, vireo::test::kEchoPrompt);

    HeadlessChild file;
    EXPECT_EQ(file.runWithInputFile(args, "Hi there\r"), 124);
    EXPECT_EQ(file.output, vireo::test::kEchoPrompt + "Hi there\r");

    HeadlessChild piped;
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const pid_t pid = piped.start(args, ends[0]);
    ::close(ends[0]);
    ASSERT_EQ(::write(ends[1], "Hi\r", 3), 3);
    ::close(ends[1]);
    piped.finish(pid);
    EXPECT_EQ(piped.status, 124);
    EXPECT_EQ(piped.output, vireo::test::kEchoPrompt + "Hi\r");
    EXPECT_EQ(piped.errors, "");
}

// A ROM file of the given lines, in the child's folder.
std::string writeRom(const HeadlessChild& child, const std::string& text) {
    std::ofstream(child.dir / "PROG.ROM", std::ios::binary) << text;
    return (child.dir / "PROG.ROM").string();
}

TEST(HeadlessEndToEnd, ExitStatusSaysHowTheRunEnded) {
    struct Case {
        const char* rom;
        int status;
    };
    const Case cases[] = {
        {"Mffff=0400\nM0400=00ff\n", 0},                // HLT
        {"Mffff=0400\nM0400=0067\n", 3},                // WAIT with the line high
        {"Mffff=3000\n", 5},                            // nothing at PC
        {"Mffff=0400\nM0400=003b\nM0401=0400\n", 124},  // JMP to itself, cycle limit
    };
    for (const Case& c : cases) {
        HeadlessChild child;
        EXPECT_EQ(child.run({"--headless", "--max-cycles=5000", writeRom(child, c.rom)}), c.status)
            << c.rom;
        EXPECT_EQ(child.output, "") << c.rom;
    }
    HeadlessChild missing;
    EXPECT_EQ(missing.run({"--headless", "--", "-MISSING.ROM"}), 1);
    EXPECT_EQ(missing.errors, "Load error: No such file -MISSING.ROM exists!\n");
}

TEST(HeadlessEndToEnd, UsageErrorsAreStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--headless"}, "vireo: --headless runs one ROM file\n"},
        {{"--headless", "A.ROM", "B.ROM"}, "vireo: --headless runs one ROM file\n"},
        {{"--headless", "A.ROM", "--max-cycles"}, "vireo: --max-cycles needs a number\n"},
        {{"--headless", "--max-cycles", "0", "A.ROM"},
         "vireo: --max-cycles needs a whole number from 1 up, not '0'\n"},
        {{"--headless", "--max-cycles=1k", "A.ROM"},
         "vireo: --max-cycles needs a whole number from 1 up, not '1k'\n"},
        {{"--log", "A.ROM"}, "vireo: --max-cycles and --log go with --headless\n"},
        {{"--headless", "--quiet", "A.ROM"}, "vireo: unknown option --quiet\n"},
        // The console loads one ROM file too; a second one is named, not ignored.
        {{"A.ROM", "B.ROM"}, "vireo: extra argument B.ROM (one ROM file at most)\n"},
        {{"--", "A.ROM", "-B.ROM"}, "vireo: extra argument -B.ROM (one ROM file at most)\n"},
        {{"--history", "3", "A.ROM"}, "vireo: --history goes with --headless\n"},
        // On the console a name is looked up before the terminal is touched.
        {{"--break", "start", "A.ROM"},
         "vireo: --break 'start': unknown name 'start' (no names: A.sym is missing)\n"},
        {{"--headless", "--history", "1025", "A.ROM"},
         "vireo: --history needs a whole number from 1 to 1024, not '1025'\n"},
        {{"--headless", "--watch", "$1000..$zz", "A.ROM"},
         "vireo: --watch '$1000..$zz': '$zz' is not a hexadecimal number\n"},
    };
    for (const Case& c : cases) {
        HeadlessChild child;
        EXPECT_EQ(child.run(c.args), 2) << c.error;
        EXPECT_EQ(child.errors.substr(0, child.errors.find('\n') + 1), c.error);
        EXPECT_EQ(child.output, "");
    }
}

// The first line of a text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The examples with their symbol files: a stop at a label and at a watched word of the
// sieve, the history, and the names that do not resolve. The output is exactly what the
// program sent before the hit.
TEST(HeadlessEndToEnd, BreakpointsAndWatchpointsOnTheExamplesNames) {
    HeadlessChild done;
    EXPECT_EQ(done.run({"--headless", "--break", "done", example("hello.ROM")}), 6);
    EXPECT_EQ(done.output, "Hello from the Vireo!");
    EXPECT_EQ(firstLine(done.errors), "vireo: Breakpoint 1 at $040c [01036] done");
    const std::string registers = done.errors.substr(done.errors.find('\n') + 1);
    EXPECT_EQ(registers.rfind("A=$0000 B=$0000 X=$0015 Y=$0000 PC=$040c SP=$0100 ", 0), 0u)
        << registers;
    EXPECT_EQ(registers.find('\n'), registers.size() - 1) << "one line";

    HeadlessChild sieve;
    EXPECT_EQ(sieve.run({"--headless", "--watch=SIEVE..SIEVE+999", "--history", "2",
                         example("primes.ROM")}),
              6);
    EXPECT_EQ(sieve.output, "Primes below 1000:\r");
    EXPECT_EQ(firstLine(sieve.errors),
              "vireo: Watchpoint 1: $1000 written by the instruction at $0409: $0000 -> $0000");
    EXPECT_NE(sieve.errors.find("\nThe last 2 instructions, oldest first:\n"
                                "  $0407 [01031]  LDAN   $0000 TERMINAL\n"
                                "clear:\n"
                                "  $0409 [01033]  STAAX  $1000 SIEVE\n"),
              std::string::npos)
        << sieve.errors;

    HeadlessChild halted;
    EXPECT_EQ(
        halted.run({"--headless", "--history", "3", "--break", "$ff00", example("hello.ROM")}), 0);
    EXPECT_EQ(halted.output, vireo::test::kHelloOutput);
    EXPECT_EQ(halted.errors,
              "The last 3 instructions, oldest first:\n"
              "  $0405 [01029]  BZS    $040c done\n"
              "done:\n"
              "  $040c [01036]  SNDN   $000d\n"
              "  $040e [01038]  HLT\n");

    HeadlessChild unknown;
    EXPECT_EQ(unknown.run({"--headless", "--break", "Done", example("hello.ROM")}), 2);
    EXPECT_EQ(unknown.output, "");
    EXPECT_EQ(unknown.errors,
              "vireo: --break 'Done': unknown name 'Done'\n"
              "Usage: vireo [--] [ROM-FILE]\n"
              "       vireo [--break ADDR]... [--watch ADDR[..END]]... [--] ROM-FILE\n"
              "       vireo --headless [--max-cycles N] [--log] [--break ADDR]...\n"
              "                        [--watch ADDR[..END]]... [--history N] [--] ROM-FILE\n"
              "Try 'vireo --help' for more.\n");

    // The ROM file alone, without its symbol file: numbers do, names do not.
    HeadlessChild alone;
    fs::copy_file(example("hello.ROM"), alone.dir / "hello.ROM");
    EXPECT_EQ(alone.run({"--headless", "--break", "done", "hello.ROM"}), 2);
    EXPECT_EQ(firstLine(alone.errors),
              "vireo: --break 'done': unknown name 'done' (no names: hello.sym is missing)");
    EXPECT_EQ(alone.run({"--headless", "--break", "$040c", "hello.ROM"}), 6);
    EXPECT_EQ(firstLine(alone.errors), "vireo: Breakpoint 1 at $040c [01036]");
    EXPECT_EQ(alone.output, "Hello from the Vireo!");
}

// Output to a pipe nobody reads any more: the run ends quietly with 141, whether the
// program writes on (primes) or only waits for keys after its prompt (echo).
TEST(HeadlessEndToEnd, ClosedOutputPipeEndsTheRunQuietly) {
    for (const char* rom : {"primes.ROM", "echo.ROM"}) {
        HeadlessChild child;
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::close(ends[0]);
        const pid_t pid = child.start({"--headless", example(rom)}, -1, ends[1]);
        ::close(ends[1]);
        child.finish(pid);
        EXPECT_EQ(child.status, 141) << rom << (child.status == -1 ? ": it hung" : "");
        EXPECT_EQ(child.errors, "") << rom;
    }
}

// A person at a pipe: the prompt arrives while the program runs, a key typed then comes
// back, and closing the pipe ends the run.
TEST(HeadlessEndToEnd, ConversationThroughPipes) {
    HeadlessChild child;
    int input[2];
    int output[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    const pid_t pid = child.start({"--headless", example("echo.ROM")}, input[0], output[1]);
    ::close(input[0]);
    ::close(output[1]);
    std::string seen;
    auto readUntil = [&](const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (seen.find(text) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd ready{output[0], POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(output[0], buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, static_cast<std::size_t>(n));
        }
        return seen.find(text) != std::string::npos;
    };
    EXPECT_TRUE(readUntil(vireo::test::kEchoPrompt)) << seen;
    ASSERT_EQ(::write(input[1], "ok\r", 3), 3);
    EXPECT_TRUE(readUntil(vireo::test::kEchoPrompt + "ok\r")) << seen;
    ::close(output[0]);
    child.finish(pid);
    ::close(input[1]);
    EXPECT_EQ(child.status, 141);
    EXPECT_EQ(child.errors, "");
}

TEST(HeadlessEndToEnd, LogIsWrittenAndAnIncompleteOneIsReported) {
    HeadlessChild child;
    EXPECT_EQ(child.run({"--headless", "--log", example("hello.ROM")}), 0);
    EXPECT_EQ(child.output, vireo::test::kHelloOutput);
    const std::string log = readFile(child.dir / "LOG.TXT");
    EXPECT_EQ(log.rfind(std::string(vireo::kProgramTitle) + "\t\tRunning in FAST mode\r\n", 0), 0u);
    EXPECT_NE(log.find("HLT\r\n"), std::string::npos);

    HeadlessChild limited;  // the log may not grow beyond 4 KiB
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const pid_t pid =
        limited.start({"--headless", "--log", example("primes.ROM")}, -1, ends[1], 4096);
    ::close(ends[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    limited.finish(pid);
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(output, vireo::test::kPrimesOutput) << "the program runs to its end";
    EXPECT_EQ(limited.errors,
              "vireo: LOG.TXT is incomplete: writing it failed (File too large).\n");
    EXPECT_LE(fs::file_size(limited.dir / "LOG.TXT"), 4096u);
}

}  // namespace
