// vireo's command line: what its arguments ask for, and the texts that answer --help and a
// wrong command line. Reading it touches nothing outside; main acts on the result.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/headless_run.h"

namespace vireo {

// The lines that follow a usage error.
inline constexpr std::string_view kUsageLine =
    "Usage: vireo [--] [ROM-FILE]\n"
    "       vireo [--break ADDR]... [--watch ADDR[..END]]... [--] ROM-FILE\n"
    "       vireo --headless [--max-cycles N] [--log] [--break ADDR]...\n"
    "                        [--watch ADDR[..END]]... [--history N] [--] ROM-FILE\n";

// The text of --help.
inline constexpr std::string_view kUsage =
    "Usage: vireo [--] [ROM-FILE]\n"
    "       vireo [--break ADDR]... [--watch ADDR[..END]]... [--] ROM-FILE\n"
    "       vireo --headless [--max-cycles N] [--log] [--break ADDR]...\n"
    "                        [--watch ADDR[..END]]... [--history N] [--] ROM-FILE\n"
    "       vireo --help | --version\n"
    "\n"
    "Starts the Vireo emulator in this terminal (80x25 or larger). A ROM-FILE, named\n"
    "in full with its extension, is loaded and run at once. After \"--\" every\n"
    "argument is a file name, even one that starts with \"-\".\n"
    "\n"
    "--headless runs ROM-FILE without the console, for scripts and pipes: the bytes\n"
    "the program sends to its terminal go to standard output as they are, and the\n"
    "bytes of standard input are typed to it one at a time, the next whenever its\n"
    "keyboard queue is empty (at the end of input no more keys come). The run ends\n"
    "at the first stop, or once N cycles have run with --max-cycles N; --log writes\n"
    "LOG.TXT as a run with execution logging does.\n"
    "\n"
    "--break ADDR stops the run before the instruction at ADDR is executed, and\n"
    "--watch ADDR[..END] after an instruction that writes a word from ADDR to END;\n"
    "both may be given more than once. ADDR is $hex, decimal or a name from the\n"
    "symbol file beside the ROM file (NAME.sym for NAME.ROM), with + and -. On the\n"
    "console the debugger then opens (as with F2), and the points stay set until\n"
    "another ROM file is loaded. A headless run ends there, and standard error gets\n"
    "the reason and the registers and flags; --history N (1 to 1024) adds the last N\n"
    "instructions executed, there and after any other end of the run.\n"
    "\n"
    "Exit status: 0 after Exit, at the end of input, or after --help or --version;\n"
    "1 the terminal cannot be used, standard output cannot be written, or LOG.TXT\n"
    "cannot be created and the user ends the program; 2 usage error.\n"
    "With --headless: 0 software halt, 3 WAIT with the line high, 4 another stop (an\n"
    "invalid operation), 5 no data at PC (open bus), 6 a breakpoint or a watchpoint\n"
    "was hit, 124 the cycle limit was reached, 141 standard output was closed, 1 the\n"
    "ROM file or LOG.TXT could not be used or standard output could not be\n"
    "written, 2 usage error (also an unknown name in --break or --watch).\n"
    "\n"
    "Hot keys while a program runs (with the alternatives for terminals that keep\n"
    "function keys for themselves):\n"
    "  Esc               leave the run\n"
    "  Pause/Break       pause (alternative: Ctrl+S)\n"
    "  F1..F9            Alt+1..Alt+9\n"
    "  F10, F11, F12     Alt+0, Alt+-, Alt+=\n"
    "  F2 debugger, F3 reset the CPU, F4 terminal view, F5 registers,\n"
    "  F6 peripherals, F7 memory, F8 disassembly log, F9 split view, F10 graphics\n"
    "  page, F11 clear the terminal, F12 step mode, Page Up/Page Down scroll the\n"
    "  memory and split views.\n"
    "In step mode every key runs one instruction; Esc, F12, Pause/Break and F2 also\n"
    "act. Esc also leaves the run when it dismisses a stop report that lets the run\n"
    "go on. Backspace may be sent as DEL or Ctrl+H; Enter as CR.\n"
    "F2 stops the program in the debugger, as does a breakpoint or a watchpoint that\n"
    "is hit, in any view: step, step over, finish, run to an address, breakpoints,\n"
    "watchpoints, memory and the last instructions run; ? there lists its commands.\n"
    "Ctrl+C, Ctrl+Z and Ctrl+\\ neither end nor suspend vireo: the terminal is in raw\n"
    "mode, so they are keys, as on a Windows console. During a run the program gets\n"
    "them as the bytes 3, 26 and 28; at the main menu they choose nothing. To leave\n"
    "vireo: Esc ends the run, then x (Exit) and y (yes).\n";

// What the command line asks for. Options come before the file name; "--" ends them.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    HeadlessOptions headlessOptions;   // its points also for a run on the console
    bool headlessOptionGiven = false;  // --max-cycles or --log
    bool historyGiven = false;         // --history
    std::string usageError;            // the first thing wrong with the arguments
    std::vector<std::string> files;    // the ROM file, if any, comes first
};

// Reads the arguments after the program name. --help and --version win over the complaints
// about how the arguments fit together (a second file, --log without --headless), not over
// an option that is wrong in itself.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

// What standard error says about a wrong command line: the error, the usage lines and
// where to read more.
std::string usageErrorText(std::string_view usageError);

}  // namespace vireo
