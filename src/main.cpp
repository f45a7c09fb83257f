// The emulator's entry point: reads the command line, then either runs a program headless
// or checks for a terminal, sets it up, runs the main loop and puts the terminal back.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/identity.h"
#include "common/standard_output.h"
#ifdef _WIN32
#include "console/windows_console.h"
#elif defined(__EMSCRIPTEN__)
#include "platform/web/web_terminal.h"
#else
#include "console/posix_terminal.h"
#endif
#include "frontend/command_line.h"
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

    std::string reason = vireo::terminalUnavailableReason();
    if (!reason.empty()) {
        std::fprintf(stderr,
                     "Initialization error: Could not acquire enough handles\nGetStdHandle: %s\n",
                     reason.c_str());
        return 1;
    }

    vireo::TerminalBackend terminal;
    if (!vireo::openTerminal(terminal, vireo::kProgramTitle)) {
        std::fprintf(stderr,
                     "Initialization error: Could not acquire enough handles\nGetStdHandle: the "
                     "terminal could not be set up\n");
        return 1;
    }
    auto emulator = std::make_unique<vireo::Emulator>();
    emulator->console.terminal = &terminal;
    vireo::startEmulator(*emulator, commandLine.files);
    int exitCode = vireo::runMainLoop(*emulator);
    vireo::closeTerminal(terminal);
#ifdef __EMSCRIPTEN__
    // In the browser, main has returned to the page at its first key wait, and resumed
    // since: this return would reach no one, so the program ends with its status here.
    std::exit(exitCode);
#endif
    return exitCode;
}
