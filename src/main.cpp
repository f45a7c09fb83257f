// The emulator's entry point: reads the command line, then either runs a program headless
// or checks for a terminal, sets it up, runs the main loop and puts the terminal back.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/identity.h"
#include "common/standard_output.h"
#include "console/terminal_backend.h"
#include "frontend/command_line.h"
#include "frontend/headless_debug.h"
#include "frontend/headless_run.h"
#include "frontend/main_menu.h"
#include "frontend/startup.h"

int main(int argc, char** argv) {
    const vireo::CommandLine commandLine = vireo::readCommandLine({argv + 1, argv + argc});
    if (!commandLine.usageError.empty()) {
        const std::string text = vireo::usageErrorText(commandLine.usageError);
        std::fwrite(text.data(), 1, text.size(), stderr);
        return vireo::kExitUsage;
    }
    if (commandLine.help) {
        std::fwrite(vireo::kUsage.data(), 1, vireo::kUsage.size(), stdout);
    } else if (commandLine.version) {
        std::printf("%.*s\n", static_cast<int>(vireo::kProgramTitle.size()),
                    vireo::kProgramTitle.data());
    }
    if (commandLine.help || commandLine.version) {
        // Text that never reached its reader is a failure, as with any other output.
        return vireo::closeStandardOutput("vireo") ? 0 : vireo::kExitFailure;
    }

    if (commandLine.headless) {
        return vireo::runHeadlessProgram(commandLine.files.front(), commandLine.headlessOptions,
                                         vireo::HeadlessStreams{});
    }
    // --break and --watch on the console: a name the symbol file does not give is a usage
    // error before the terminal is touched, as in a headless run.
    const std::vector<vireo::CommandLinePoint>& points = commandLine.headlessOptions.points;
    if (std::string error; !points.empty() && !vireo::commandLinePointsResolve(
                                                  commandLine.files.front(), points, error)) {
        const std::string text = vireo::usageErrorText(error);
        std::fwrite(text.data(), 1, text.size(), stderr);
        return vireo::kExitUsage;
    }

    std::string reason = vireo::terminalUnavailableReason();
    if (!reason.empty()) {
        std::fprintf(stderr,
                     "Initialization error: Could not acquire enough handles\nGetStdHandle: %s\n",
                     reason.c_str());
        return 1;
    }

    std::unique_ptr<vireo::TerminalBackend> terminal =
        vireo::openPlatformTerminal(vireo::kProgramTitle);
    if (!terminal) {
        std::fprintf(stderr,
                     "Initialization error: Could not acquire enough handles\nGetStdHandle: the "
                     "terminal could not be set up\n");
        return 1;
    }
    auto emulator = std::make_unique<vireo::Emulator>();
    emulator->console.backend = terminal.get();
    vireo::startEmulator(*emulator, commandLine.files);
    emulator->front.commandLinePoints = points;
    const int exitCode = vireo::runMainLoop(*emulator);
    terminal.reset();  // the terminal put back as it was
    return vireo::programExitStatus(exitCode);
}
