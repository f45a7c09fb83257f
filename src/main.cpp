// The emulator's entry point: checks for a terminal, sets it up, runs the main loop and
// puts the terminal back.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/identity.h"
#ifdef _WIN32
#include "console/windows_console.h"
#else
#include "console/posix_terminal.h"
#endif
#include "frontend/main_menu.h"
#include "frontend/startup.h"

namespace {

constexpr std::string_view kUsageLine = "Usage: vireo [--] [ROM-FILE]\n";
constexpr std::string_view kUsage =
    "Usage: vireo [--] [ROM-FILE]\n"
    "       vireo --help | --version\n"
    "\n"
    "Starts the Vireo emulator in this terminal (80x25 or larger). A ROM-FILE, named in\n"
    "full with its extension, is loaded and run at once. After \"--\" every argument is a\n"
    "file name, even one that starts with \"-\".\n"
    "\n"
    "Hot keys while a program runs (with the alternatives for terminals that keep\n"
    "function keys for themselves):\n"
    "  Esc               leave the run\n"
    "  Pause/Break       pause (alternative: Ctrl+S)\n"
    "  F1..F9            Alt+1..Alt+9\n"
    "  F10, F11, F12     Alt+0, Alt+-, Alt+=\n"
    "  F3 reset the CPU, F4 terminal view, F5 registers, F6 peripherals, F7 memory,\n"
    "  F8 disassembly log, F9 split view, F10 graphics page, F11 clear the terminal,\n"
    "  F12 step mode, Page Up/Page Down scroll the memory and split views.\n"
    "In step mode every key runs one instruction; Esc, F12 and Pause/Break also act.\n"
    "Backspace may be sent as DEL or Ctrl+H; Enter as CR.\n";

// What the command line asks for. Options come before the file name; "--" ends them.
struct CommandLine {
    bool help = false;
    bool version = false;
    std::string unknownOption;       // the first argument that looks like an option and is none
    std::vector<std::string> files;  // the ROM file, if any, comes first
};

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        const bool looksLikeOption = argument.size() > 1 && argument[0] == '-';
        if (optionsEnded || !looksLikeOption) line.files.push_back(argument);
        else if (argument == "--") optionsEnded = true;
        else if (argument == "--help") line.help = true;
        else if (argument == "--version") line.version = true;
        else if (line.unknownOption.empty()) line.unknownOption = argument;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine = readCommandLine({argv + 1, argv + argc});
    if (!commandLine.unknownOption.empty()) {
        std::fprintf(stderr, "vireo: unknown option %s\n%.*sTry 'vireo --help' for more.\n",
                     commandLine.unknownOption.c_str(), static_cast<int>(kUsageLine.size()),
                     kUsageLine.data());
        return 2;
    }
    if (commandLine.help) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return 0;
    }
    if (commandLine.version) {
        std::printf("%.*s\n", static_cast<int>(vireo::kProgramTitle.size()),
                    vireo::kProgramTitle.data());
        return 0;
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
    return exitCode;
}
