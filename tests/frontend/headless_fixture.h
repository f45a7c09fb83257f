// The headless run in this process: a ROM file run through the runner with its input,
// output and error stream on files or pipes of the test's choosing.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "filetools/filetools.h"
#include "frontend/headless_run.h"
#include "frontend/startup.h"
#include "support/example_outputs.h"
#include "support/temp_dir.h"

namespace vireo {

inline std::string exampleRom(const std::string& name) {
    return std::string(VIREO_EXAMPLES_PATH) + "/" + name + ".ROM";
}

// A ROM file of "Maaaa=vvvv" lines: the program at $0400, the reset vector pointing there.
inline std::string romText(std::initializer_list<Word> program) {
    char line[16];
    std::string text = "Mffff=0400\r\n";
    Word address = 0x0400;
    for (Word word : program) {
        std::snprintf(line, sizeof line, "M%04x=%04x\r\n", address++, word);
        text += line;
    }
    return text;
}

struct HeadlessCase {
    TempDir dir;
    std::string output;  // what the run wrote to its output
    std::string errors;  // and to its error stream

    // Writes `rom` (the file's text) as PROG.ROM; returns its path.
    std::string writeRom(const std::string& rom) const { return dir.write("PROG.ROM", rom); }

    // Runs `romPath` headless with input from `inputFd` (closed afterwards; /dev/null when
    // -1) and output and errors into files; returns the exit status.
    int run(const std::string& romPath, const HeadlessOptions& options = {}, int inputFd = -1,
            int outputFd = -1) {
        if (inputFd < 0) inputFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const bool ownOutput = outputFd < 0;
        if (ownOutput) outputFd = createFile("output");
        const int errorFd = createFile("errors");
        const int status = runHeadlessProgram(romPath, options, {inputFd, outputFd, errorFd});
        ::close(inputFd);
        if (ownOutput) ::close(outputFd);
        ::close(errorFd);
        output = ownOutput ? dir.read("output") : "";
        errors = dir.read("errors");
        return status;
    }

    // Input from a file holding `bytes`.
    int runWithInput(const std::string& romPath, const std::string& bytes,
                     const HeadlessOptions& options = {}) {
        dir.write("input", bytes);
        return run(romPath, options, ::open(dir.file("input").c_str(), O_RDONLY | O_CLOEXEC));
    }

    int createFile(const std::string& name) const {
        return ::open(dir.file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
};

// An emulator after start-up with a ROM file loaded, for runs through runHeadless that
// look at the machine afterwards.
struct LoadedEmulator {
    std::unique_ptr<Emulator> emulator = std::make_unique<Emulator>();
    explicit LoadedEmulator(const std::string& romPath) {
        startEmulator(*emulator, {romPath});
        EXPECT_TRUE(loadRomFile(emulator->machine.bus, romPath).loaded()) << romPath;
    }
    Emulator& e() { return *emulator; }
};

inline HeadlessOptions cycleLimit(std::uint64_t cycles, bool log = false) {
    HeadlessOptions options;
    options.maxCycles = cycles;
    options.log = log;
    return options;
}

}  // namespace vireo
