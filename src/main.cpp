// The emulator's entry point: reads the command line, then either runs a program headless
// or checks for a terminal, sets it up, runs the main loop and puts the terminal back.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/identity.h"
#include "common/standard_output.h"
#ifdef _WIN32
#include "console/windows_console.h"
#else
#include "console/posix_terminal.h"
#endif
#include "frontend/headless_run.h"
#include "frontend/main_menu.h"
#include "frontend/startup.h"

namespace {

constexpr std::string_view kUsageLine =
    "Usage: vireo [--] [ROM-FILE]\n"
    "       vireo --headless [--max-cycles N] [--log] [--] ROM-FILE\n";
constexpr std::string_view kUsage =
    "Usage: vireo [--] [ROM-FILE]\n"
    "       vireo --headless [--max-cycles N] [--log] [--] ROM-FILE\n"
    "       vireo --help | --version\n"
    "\n"
    "Starts the Vireo emulator in this terminal (80x25 or larger). A ROM-FILE, named in\n"
    "full with its extension, is loaded and run at once. After \"--\" every argument is a\n"
    "file name, even one that starts with \"-\".\n"
    "\n"
    "--headless runs ROM-FILE without the console, for scripts and pipes: the bytes the\n"
    "program sends to its terminal go to standard output as they are, and the bytes of\n"
    "standard input are typed to it one at a time, the next whenever its keyboard queue\n"
    "is empty (at the end of input no more keys come). The run ends at the first stop,\n"
    "or once N cycles have run with --max-cycles N; --log writes LOG.TXT as a run with\n"
    "execution logging does.\n"
    "\n"
    "Exit status: 0 after Exit, at the end of input, or after --help or --version;\n"
    "1 the terminal cannot be used, standard output cannot be written, or LOG.TXT\n"
    "cannot be created and the user ends the program; 2 usage error. With --headless:\n"
    "0 software halt, 3 WAIT with the line high, 4 another stop (an invalid operation),\n"
    "5 no data at PC (open bus), 124 the cycle limit was reached, 141 standard output\n"
    "was closed, 1 the ROM file or LOG.TXT could not be used or standard output could\n"
    "not be written, 2 usage error.\n"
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
    "Esc also leaves the run when it dismisses a stop report that lets the run go on.\n"
    "Backspace may be sent as DEL or Ctrl+H; Enter as CR.\n"
    "Ctrl+C, Ctrl+Z and Ctrl+\\ neither end nor suspend vireo: the terminal is in raw\n"
    "mode, so they are keys, as on a Windows console. During a run the program gets them\n"
    "as the bytes 3, 26 and 28; at the main menu they choose nothing. To leave vireo:\n"
    "Esc ends the run, then x (Exit) and y (yes).\n";

// What the command line asks for. Options come before the file name; "--" ends them.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    vireo::HeadlessOptions headlessOptions;
    bool headlessOptionGiven = false;  // --max-cycles or --log
    std::string usageError;            // the first thing wrong with the arguments
    std::vector<std::string> files;    // the ROM file, if any, comes first
};

void noteUsageError(CommandLine& line, const std::string& error) {
    if (line.usageError.empty()) line.usageError = error;
}

void readCycleLimit(CommandLine& line, const std::string& text) {
    line.headlessOptionGiven = true;
    line.headlessOptions.maxCycles = vireo::parseCycleLimit(text);
    if (!line.headlessOptions.maxCycles)
        noteUsageError(line, "--max-cycles needs a whole number from 1 up, not '" + text + "'");
}

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    constexpr std::string_view kMaxCyclesIs = "--max-cycles=";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool looksLikeOption = argument.size() > 1 && argument[0] == '-';
        if (optionsEnded || !looksLikeOption) line.files.push_back(argument);
        else if (argument == "--") optionsEnded = true;
        else if (argument == "--help") line.help = true;
        else if (argument == "--version") line.version = true;
        else if (argument == "--headless") line.headless = true;
        else if (argument == "--log") line.headlessOptions.log = line.headlessOptionGiven = true;
        else if (argument == "--max-cycles" && i + 1 < arguments.size())
            readCycleLimit(line, arguments[++i]);
        else if (argument == "--max-cycles") noteUsageError(line, "--max-cycles needs a number");
        else if (argument.starts_with(kMaxCyclesIs))
            readCycleLimit(line, argument.substr(kMaxCyclesIs.size()));
        else noteUsageError(line, "unknown option " + argument);
    }
    if (line.help || line.version || !line.usageError.empty()) return line;
    if (line.headlessOptionGiven && !line.headless)
        noteUsageError(line, "--max-cycles and --log go with --headless");
    else if (line.headless && line.files.size() != 1)
        noteUsageError(line, "--headless runs one ROM file");
    else if (line.files.size() > 1)
        noteUsageError(line, "extra argument " + line.files[1] + " (one ROM file at most)");
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine = readCommandLine({argv + 1, argv + argc});
    if (!commandLine.usageError.empty()) {
        std::fprintf(stderr, "vireo: %s\n%.*sTry 'vireo --help' for more.\n",
                     commandLine.usageError.c_str(), static_cast<int>(kUsageLine.size()),
                     kUsageLine.data());
        return vireo::kExitUsage;
    }
    if (commandLine.help) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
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
    return exitCode;
}
