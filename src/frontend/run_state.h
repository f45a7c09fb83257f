// What the run loop keeps across iterations and Runs.
#pragma once

#include <cstdint>

#include "core/engine.h"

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

struct RunState {
    ViewKind currentView = ViewKind::TerminalView;
    int splitOffset = 0;
    std::uint16_t memoryWindowBase = 0x0000;
    bool forceTerminalRedraw = false;
    TraceText traceText{};  // what the last machine pass executed
};

}  // namespace vireo
