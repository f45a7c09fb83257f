// The one top-level record: everything the emulator is, built by main and passed down.
// This is the front end's chief header.
#pragma once

#include <string>
#include <vector>

#include "common/settings.h"
#include "console/console.h"
#include "core/machine.h"
#include "frontend/debugger_state.h"
#include "frontend/run_state.h"
#include "terminal/terminal_device.h"

namespace vireo {

enum class MenuSelection {
    Menu,
    Run,
    Monitor,
    DumpTools,
    ExportTools,
    BinLoader,
    RomLoader,
    ModernRomLoader,
    CommandLineLoad,
    Setup,
    About,
    Exit,
    InsertDisk,
};

struct FrontState {
    bool programAlive = true;
    int exitCode = 0;  // the process's exit code once programAlive is cleared
    MenuSelection menuSelection = MenuSelection::Menu;
    bool running = false;
    bool stepMode = false;
    bool pauseRequested = false;
    // Set by F2 and by the debugger's stops: the debugger opens at the end of the iteration.
    bool debuggerRequested = false;
    bool fileLoaded = false;
    std::string commandLineFile;
    // --break and --watch of the command line: set once commandLineFile is loaded.
    std::vector<CommandLinePoint> commandLinePoints;
};

struct Emulator {
    Settings settings;
    Machine machine;
    TerminalDevice terminal;
    Console console;
    FrontState front;
    RunState run;
    DebuggerState debugger;
};

}  // namespace vireo
