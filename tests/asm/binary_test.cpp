// The built vireo-asm program: its exit status and its streams, as a build script sees
// them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "common/identity.h"
#include "filetools/filetools_test_support.h"

namespace vireo {
namespace {

struct ShellResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

// Runs the command through the shell with standard error folded into the same pipe, so output
// holds both streams in the order they were written; exitCode stays -1 when popen fails or the
// shell ends by a signal.
ShellResult runShell(const std::string& command) {
    ShellResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    // fread returns 0 at the end of the output or on a read error, which ends the loop.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        result.output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    // pclose waits for the shell and returns a wait status, so the exit code must be taken out of
    // it.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(AssemblerBinary, AssemblesReportsAndExitsAsDocumented) {
    TempDir dir;
    // Working inside the temporary directory lets the commands name sources relatively, so
    // messages read bad.asm:2:4 and outputs land beside them.
    const ScopedWorkingDirectory inside(dir.path);
    const std::string assembler = VIREO_ASM_BINARY_PATH;

    dir.write("good.asm", "SNDN 'x'\nHLT\n");
    // The single quotes keep a binary path with spaces as one shell word.
    ShellResult result = runShell("'" + assembler + "' good.asm -l");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
    std::ifstream rom(dir.path / "good.ROM", std::ios::binary);
    std::stringstream text;
    text << rom.rdbuf();
    EXPECT_EQ(text.str(), "M0000=00c3\r\nM0001=0078\r\nM0002=00ff\r\n");
    EXPECT_TRUE(std::filesystem::exists(dir.path / "good.lst"));

    dir.write("bad.asm", "HLT\nLDA\n");
    result = runShell("'" + assembler + "' bad.asm");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "bad.asm:2:4: LDA needs an operand\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path / "bad.ROM"));

    // Exit status 2 marks a refused command line, as 1 marks a source that cannot be assembled.
    result = runShell("'" + assembler + "' --bogus");
    EXPECT_EQ(result.exitCode, 2);

    result = runShell("'" + assembler + "' --version");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "Vireo assembler version " + std::string(kVersion) + "\n");
}

}  // namespace
}  // namespace vireo
