/*
 * Draws the main menu, turns one key into a tool selection and runs the tools one at a time.
 * runMainLoop calls runSelectedTool over and over, and each round runs whatever
 * front.menuSelection names. Each tool leaves the next selection behind, mostly Menu, so the loop
 * goes back and forth between the menu and a tool. A command-line load that succeeds selects Run,
 * so the program starts at once. The loop ends after a confirmed Exit or once the console's input
 * has closed.
 */
#include "frontend/main_menu.h"

#include "filetools/filetools.h"
#include "frontend/headless_debug.h"
#include "frontend/run_loop.h"
#include "setup/setup.h"

namespace vireo {

namespace {

// The hot letter is drawn highlighted by printHotLetter; the rest of the label follows it, with
// its tabs lining up the descriptions.
struct MenuEntry {
    char hotLetter;
    const char* rest;
};

// Only the entries around the Insert disk line are listed here; drawMainMenu writes Insert disk
// and Exit itself, each in its own colours.
constexpr MenuEntry kEntriesBeforeDisk[] = {
    {'R', "un\t\t\t\tExecute data held in memory\n"},
    {'M', "onitor\t\t\tManually view or modify contents of memory\n"},
    {'D', "ump mode\t\t\tSelect data to be dumped to a file\n"},
    {'E', "xport mode\t\t\tSelect data to be exported to another format\n"},
    {'B', "IN file loader\t\tLoad a binary file into memory\n"},
    {'C', "ROM loader\t\t\tLoad a ROM file in compatibility mode\n"},
    {'L', "oad modern ROM\t\tSelect a file to be loaded into RAM\n"},
};
constexpr MenuEntry kEntriesAfterDisk[] = {
    {'S', "etup\t\t\t\tView and change emulator settings\n"},
    {'A', "bout\t\t\t\tFrequently answered questions\n"},
};

void printEntries(Console& console, const MenuEntry* entries, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        printHotLetter(console, entries[i].hotLetter, false);
        writeText(console, entries[i].rest);
    }
}

// A key not listed here gives Menu, so the next round just draws the menu again.
MenuSelection selectionForKey(std::uint8_t key) {
    switch (key) {
        case 'r': return MenuSelection::Run;
        case 'm': return MenuSelection::Monitor;
        case 'd': return MenuSelection::DumpTools;
        case 'e': return MenuSelection::ExportTools;
        case 'c': return MenuSelection::RomLoader;
        case 'b': return MenuSelection::BinLoader;
        case 'l': return MenuSelection::ModernRomLoader;
        case 'i': return MenuSelection::InsertDisk;
        case 's': return MenuSelection::Setup;
        case 'a': return MenuSelection::About;
        case 'x': return MenuSelection::Exit;
        default: return MenuSelection::Menu;
    }
}

// wasRead can be true even when the load failed, so the debugger still attaches the file that was
// read; loaded alone decides whether the run starts.
void runCommandLineLoadTool(Emulator& emulator) {
    FrontState& front = emulator.front;
    bool wasRead = false;
    const bool loaded =
        runCommandLineLoad(emulator.console, emulator.machine.bus, front.commandLineFile, &wasRead);
    if (wasRead) attachProgram(emulator.debugger, emulator.machine, front.commandLineFile);
    // The breakpoints and watchpoints from the command line are set only once a load has put a
    // program in memory.
    if (loaded && !front.commandLinePoints.empty()) {
        // Checked against the names before the console started; should the symbol file have
        // changed since, those before the first that no longer resolves are set.
        HeadlessOptions options;
        options.points = front.commandLinePoints;
        std::string error;
        setCommandLineDebugging(emulator, options, error);
    }
    if (loaded) {
        front.fileLoaded = true;
        // Cleared so that the run this load starts does not open with a pause box.
        front.pauseRequested = false;
        front.menuSelection = MenuSelection::Run;
    } else {
        front.menuSelection = MenuSelection::Menu;
    }
}

// Runs the tool `menuSelection` names; each tool leaves the next selection behind.
void runSelectedTool(Emulator& emulator) {
    FrontState& front = emulator.front;
    Console& console = emulator.console;
    switch (front.menuSelection) {
        // Returns without resetting the selection, because runMainMenu has just set it from the
        // key.
        case MenuSelection::Menu: runMainMenu(emulator); return;
        case MenuSelection::Run: runProgram(emulator); break;
        case MenuSelection::Monitor:
            runMonitor(console, emulator.machine.bus, emulator.settings);
            break;
        case MenuSelection::DumpTools: runDumpTools(console, emulator.machine); break;
        case MenuSelection::ExportTools: runExportTools(console, emulator.machine.bus); break;
        case MenuSelection::RomLoader: {
            std::string readPath;
            if (runRomLoaderTool(console, emulator.machine.bus, &readPath)) front.fileLoaded = true;
            if (!readPath.empty()) attachProgram(emulator.debugger, emulator.machine, readPath);
            break;
        }
        // Returns here because runCommandLineLoadTool has already chosen Run or Menu.
        case MenuSelection::CommandLineLoad: runCommandLineLoadTool(emulator); return;
        case MenuSelection::BinLoader: runLoaderStub(console, "Binary file loader\n"); break;
        case MenuSelection::ModernRomLoader: runLoaderStub(console, "MROM Loader tool\n"); break;
        case MenuSelection::Setup:
            runSetupMenu(console, emulator.settings, emulator.machine.bus, front.fileLoaded);
            break;
        case MenuSelection::About: showAboutPages(console, emulator.settings); break;
        case MenuSelection::Exit:
            // A confirmed exit returns before the reset below, so runMainLoop sees programAlive
            // false and stops; a refused exit falls through to the menu.
            if (confirmExit(console)) {
                front.programAlive = false;
                return;
            }
            break;
        default: break;
    }
    // Every tool that breaks out of the switch sends the next round back to the menu.
    front.menuSelection = MenuSelection::Menu;
}

}  // namespace

void drawMainMenu(Emulator& emulator) {
    Console& console = emulator.console;
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
    if (!emulator.front.fileLoaded) {
        setColor(console, Color::LightRed);
        writeText(console, "No file is currently loaded!\n");
    }
    writeInColor(console, Color::LightAqua, "Select a function to continue.\n\n");
    // The entries are drawn in the order given, so the Insert disk line falls between the two
    // tables.
    printEntries(console, kEntriesBeforeDisk, std::size(kEntriesBeforeDisk));
    writeInColor(console, Color::White,
                 " Insert disk\t\t\tInsert a disk image into an emulated drive\n");
    printEntries(console, kEntriesAfterDisk, std::size(kEntriesAfterDisk));
    writeText(console, " E");
    writeInColor(console, Color::LightGreen, "x");
    writeText(console, "it\t\t\t  \tExit the program safely");
    writeLine(console);
}

void runMainMenu(Emulator& emulator) {
    drawMainMenu(emulator);
    MenuSelection selection = selectionForKey(waitForKey(emulator.console).asciiChar);
    // Choosing Run from the menu also drops any pause left over from an earlier run.
    if (selection == MenuSelection::Run) emulator.front.pauseRequested = false;
    emulator.front.menuSelection = selection;
}

int runMainLoop(Emulator& emulator) {
    while (emulator.front.programAlive && !emulator.console.inputClosed) runSelectedTool(emulator);
    return emulator.front.exitCode;
}

}  // namespace vireo
