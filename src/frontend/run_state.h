// What the run loop keeps across iterations and Runs.
#pragma once

#include <array>
#include <cstdint>

#include "console/console_screen.h"
#include "core/engine.h"
#include "frontend/console_pacing.h"
#include "frontend/debugger_run.h"
#include "frontend/execution_log.h"
#include "frontend/terminal_draw.h"
#include "frontend/trace_line.h"

namespace vireo {

enum class ViewKind {
    RegisterView = 0,
    PeripheralView = 1,
    MemoryView = 2,
    TerminalView = 3,
    SplitView = 4,
    GraphicsView = 5,
    DisassemblyLogView = 6,
};

// The trace lines the disassembly log view has still to show, oldest first. Each line it
// shows scrolls the console up by at least one row, so only the last screenful can still be
// seen; older ones are dropped.
struct LogViewLines {
    static constexpr int kCapacity = kConsoleRows;
    std::array<TraceRecord, kCapacity> records{};
    int count = 0;  // lines waiting, at most kCapacity
    int next = 0;   // where the next line goes
};

struct RunState {
    ViewKind currentView = ViewKind::TerminalView;
    int splitOffset = 0;
    std::uint16_t memoryWindowBase = 0x0000;
    TraceText traceText{};  // what the last machine pass executed
    ExecutionLog log;       // LOG.TXT while a Run with logging lasts
    // When the loop looks at the console (polls, shows a due frame) next.
    ConsolePacing consolePacing;

    // The views are drawn into the console only when something is about to look at it;
    // these hold what they must still show.
    TerminalDrawing terminalDrawing;    // the terminal view's, and the split view's window's
    bool splitTerminalChanged = false;  // the split view's terminal window needs drawing
    LogViewLines logViewLines;

    DebuggerRun debuggerRun;  // the debugger during this Run
};

}  // namespace vireo
