// The debugger's part of the headless run: the breakpoints, watchpoints and history that
// --break, --watch and --history ask for, set once the program and the names of its symbol
// file are loaded, and what standard error says about them when the run ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/emulator.h"
#include "frontend/headless_run.h"

namespace vireo {

// The number given to --history: decimal digits only, from 1 to the length of the history
// the machine keeps (1024).
std::optional<int> parseHistoryLength(std::string_view text);

// What is wrong with a point's text that shows before anything is loaded (a bad number, a
// range that ends before it starts, a sign with nothing after it), as a usage error such as
// "--break '$zz': '$zz' is not a hexadecimal number". Empty when nothing is, and for a text
// that names a symbol: that one is checked once the names are loaded.
std::string earlyPointProblem(const CommandLinePoint& point);

// A point of the command line with its addresses.
struct ResolvedPoint {
    bool watch = false;
    Word first = 0;
    Word last = 0;  // a watchpoint's last word
};

// Resolves the command line's points against a program's names. False, with `error` set
// to the usage error, when a text does not resolve: "--break 'lop': unknown name 'lop'",
// or, when the program has no names, "--break 'loop': unknown name 'loop' (no names:
// PROG.sym is missing)".
bool resolveCommandLinePoints(const ProgramSymbols& symbols,
                              const std::vector<CommandLinePoint>& points,
                              std::vector<ResolvedPoint>& resolved, std::string& error);

// Whether the points resolve against the names of the symbol file beside `romPath`, read
// now; false with the usage error as resolveCommandLinePoints gives it.
bool commandLinePointsResolve(const std::string& romPath,
                              const std::vector<CommandLinePoint>& points, std::string& error);

// Sets the points the options give, numbered from 1 in their order, and turns the history
// on with --history, on the emulator with its program and its names loaded; any points
// and history set before are gone. False, with `error` set, as resolveCommandLinePoints.
bool setCommandLineDebugging(Emulator& emulator, const HeadlessOptions& options,
                             std::string& error);

// What standard error gets when a point stopped the run: "vireo: " and the reason line,
// then the registers and flags as NAME=$hhhh pairs on one line.
std::string debugStopReportText(Emulator& emulator, std::string_view reason);

// The last `count` executed instructions as --history reports them, after a line that says
// how many there are, oldest first; empty when `count` is 0.
std::string historyReportText(const Emulator& emulator, int count);

}  // namespace vireo
