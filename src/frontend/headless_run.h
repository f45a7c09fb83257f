// The headless run (vireo --headless): a ROM file loaded and run as the command line's Run
// does, with no console. What the program sends to the terminal goes to an output
// descriptor (standard output), and the bytes of an input descriptor (standard input) are
// typed to it one at a time: whenever the keyboard queue is empty after a pass, the next
// input byte that is there goes into it, as if a person typed it just then. Input that has
// not come yet means no key yet; its end means no more keys, and the program runs on.
//
// The run ends at the first stop, whatever the invalid-operation setting says, once the
// cycles counted since the start reach the limit, or at the first breakpoint or watchpoint
// hit; the exit status says which.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/emulator.h"

namespace vireo {

// Exit statuses. A stop gives its code (3 WAIT with the line high, 5 open bus), except the
// software halt, which is success. Codes 2 and 0, which the machine never raises, would
// clash with the usage error and success: they give 4 like the other invalid operation.
inline constexpr int kExitSoftwareHalt = 0;
inline constexpr int kExitFailure = 1;         // the ROM file or LOG.TXT, or output failed
inline constexpr int kExitUsage = 2;           // the command line is wrong
inline constexpr int kExitInvalidStop = 4;     // a stop no Vireo program can cause
inline constexpr int kExitDebugStop = 6;       // a breakpoint or a watchpoint was hit
inline constexpr int kExitCycleLimit = 124;    // the cycle limit was reached, as timeout says
inline constexpr int kExitOutputClosed = 141;  // output went to a pipe nobody reads any more
                                               // (the status of a process ended by SIGPIPE)

struct HeadlessOptions {
    std::optional<std::uint64_t> maxCycles;  // end the run once this many cycles have run
    bool log = false;                        // write LOG.TXT as a Run with logging does
    std::vector<CommandLinePoint> points;    // numbered from 1 in this order
    int history = 0;  // report the last this many instructions at the end (none when 0)
};

// Where the run's bytes come from and go to.
struct HeadlessStreams {
    int input = 0;   // typed keys
    int output = 1;  // what the program sends to the terminal, exactly
    int errors = 2;  // reports (load errors, a corrupt line, failures)
};

// The number given to --max-cycles: decimal digits only, from 1 to 2^64 - 1.
std::optional<std::uint64_t> parseCycleLimit(std::string_view text);

// The exit status for a run that ended at `reason`.
int exitStatusForStop(StopReason reason);

// The whole mode: start-up, the load of `romPath` (used as given), the run. Ignores SIGPIPE
// for the rest of the process. Returns the exit status.
int runHeadlessProgram(const std::string& romPath, const HeadlessOptions& options,
                       const HeadlessStreams& streams);

// The load alone: start-up, the ROM file read into memory and the names of the symbol file
// beside it (silently: a missing or malformed one is kept as the reason for no names).
// False, after the load error went to `streams.errors`, when the file could not be loaded;
// a corrupt line is reported there too, and the program runs with what came before it.
bool loadHeadlessProgram(Emulator& emulator, const std::string& romPath,
                         const HeadlessStreams& streams);

// The run alone, on an emulator after start-up with its program (and its names) in memory:
// sets the breakpoints, watchpoints and history the options ask for (a text that does not
// resolve is a usage error, reported before anything runs), prepares the Run (cycle count
// 0, terminal and CPU reset; LOG.TXT with --log) and runs it to its end, the first hit
// included. Returns the exit status.
int runHeadless(Emulator& emulator, const HeadlessOptions& options, const HeadlessStreams& streams);

}  // namespace vireo
