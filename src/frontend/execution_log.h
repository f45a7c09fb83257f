// The execution log: LOG.TXT in the working directory, holding a trace line for every
// executed instruction and a line for every interrupt request while a Run with
// `executionLogging` lasts. Lines end with CR LF on disk; each trace line reaches the file
// (flushed) as soon as it is written, with the interrupt lines before it.
#pragma once

#include <cstdio>
#include <string>

#include "common/settings.h"
#include "console/console.h"
#include "core/machine.h"
#include "frontend/trace_line.h"

namespace vireo {

inline constexpr const char* kLogFileName = "LOG.TXT";

struct ExecutionLog {
    std::FILE* file = nullptr;  // open from openLog to closeLog of one Run
    std::string pending;        // lines with CR LF ends, not yet handed to the file
    std::string line;           // scratch for the line being made
    // The system's error number of the first write that failed (0 while none did). After a
    // failure nothing more is written, so the file holds a clean beginning of the trace.
    int writeError = 0;
};

enum class LogOpening {
    Opened,           // the file is open and its header written
    ContinueWithout,  // it could not be opened; the user chose to run on without logging
    EndProgram,       // it could not be opened; the user chose to end the program
};

// At the start of a Run with logging on: replaces LOG.TXT and writes its header. When the
// file cannot be opened, shows the failure dialog: "y" turns `executionLogging` off for
// good and the Run goes on; any other key ends the program.
LogOpening openLog(ExecutionLog& log, Console& console, Settings& settings);
// The same without the dialog: returns 0 when the file is open and its header written,
// otherwise the system's error number.
int createLogFile(ExecutionLog& log, const Settings& settings);

inline bool logOpen(const ExecutionLog& log) { return log.file != nullptr; }

// The line for one interrupt request of the pass; it reaches the file with the next trace
// line (or when the log closes).
void writeInterruptLine(ExecutionLog& log, const InterruptEvent& event);
// The line for the instruction just executed, then a flush.
void writeTraceLine(ExecutionLog& log, const TraceRecord& record);
// Everything one pass adds to the log: its interrupt lines, then, when it executed an
// instruction, the trace line of that instruction (`text` is what the pass returned).
void logPass(ExecutionLog& log, Machine& machine, const Settings& settings, const TraceText& text);

// At every end of a Run: writes what is pending and closes the file.
void closeLog(ExecutionLog& log);
// When writing the log failed after it was opened, says so on one line (row 23) and waits
// for a key; otherwise does nothing. Call it after closeLog.
void reportIncompleteLog(ExecutionLog& log, Console& console);
// What that line says ("LOG.TXT is incomplete: ..."), without a line end; empty while no
// write failed.
std::string incompleteLogText(const ExecutionLog& log);

}  // namespace vireo
