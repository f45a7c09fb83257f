// Both built programs as a script calls them: text for standard output that cannot be
// written (a full device, a closed descriptor) is a failure with a message, never a
// silent success; and a second ROM file on vireo's command line is a usage error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace vireo::e2e;

// `program ARGS` with standard error captured and standard output redirected as
// `redirection` says (the shell applies "2>&1" first, so only standard error is read).
ShellResult runRedirected(const std::string& program, const std::string& args,
                          const std::string& redirection) {
    return runShell(shellQuoted(program) + " " + args + " 2>&1 " + redirection);
}

TEST(CommandLineEndToEnd, UnwritableStandardOutputIsAWriteError) {
    struct Program {
        std::string path;
        std::string name;
    };
    const Program programs[] = {{binary(), "vireo"}, {VIREO_ASM_BINARY_PATH, "vireo-asm"}};
    struct Output {
        const char* redirection;
        const char* reason;
    };
    const Output outputs[] = {
        {">/dev/full", "No space left on device"},
        {">&-", "Bad file descriptor"},  // closed before the program started
    };
    for (const Program& program : programs) {
        for (const char* args : {"--help", "--version"}) {
            for (const Output& output : outputs) {
                const ShellResult result = runRedirected(program.path, args, output.redirection);
                const std::string what = program.name + " " + args + " " + output.redirection;
                EXPECT_EQ(result.exitCode, 1) << what;
                EXPECT_EQ(result.output, program.name + ": write error: " + output.reason + "\n")
                    << what;
            }
            const ShellResult written = runRedirected(program.path, args, ">/dev/null");
            EXPECT_EQ(written.exitCode, 0) << program.name << " " << args;
            EXPECT_EQ(written.output, "") << program.name << " " << args;
        }
    }
}

// The assembler writes nothing to standard output when it assembles, so a closed or full
// standard output is no reason to fail then.
TEST(CommandLineEndToEnd, AssemblingNeedsNoStandardOutput) {
    const fs::path dir =
        fs::temp_directory_path() / ("vireo-command-line-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "prog.asm") << "HLT\n";
    for (const char* redirection : {">&-", ">/dev/full"}) {
        fs::remove(dir / "prog.ROM");
        const ShellResult result = runRedirected(
            VIREO_ASM_BINARY_PATH, shellQuoted((dir / "prog.asm").string()) + " -l", redirection);
        EXPECT_EQ(result.exitCode, 0) << redirection;
        EXPECT_EQ(result.output, "") << redirection;
        EXPECT_EQ(readFile(dir / "prog.ROM"), "M0000=00ff\r\n") << redirection;
    }
    fs::remove_all(dir);
}

}  // namespace
