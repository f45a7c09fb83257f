/*
 * Draws the Setup screen from the current Settings and, in a loop, turns each key into a toggle of
 * one field, a dialog from setup_dialogs, or an undo. Each entry line is built from a label (a
 * number 1-9 or a letter A-F), a tab-padded caption ending in '[', and a value closed by ']'.
 * runSetupMenu redraws the whole screen before every key, so a change shows at once and a dialog's
 * own screen is replaced on return. The Settings, the MemoryBus and the fileLoaded flag are shared
 * by reference with the caller and changed in place.
 */
#include "setup/setup_menu.h"

#include <string>

#include "common/number_format.h"
#include "setup/setup_dialogs.h"

namespace vireo {

namespace {

// Entries 1-9 carry a number label, A-F a letter label with a full stop; the text that
// follows ends with the opening "[" of the value.
void printEntryStart(Console& console, char label, std::string_view text) {
    // The labels '1' to '9' print as the numbers 1-9; any other label, here 'A'-'F', goes through
    // printHotLetter.
    if (label >= '1' && label <= '9') printNumberLabel(console, label - '0');
    else printHotLetter(console, label, true);
    writeText(console, text);
}

void printStateEntry(Console& console, char label, std::string_view text, bool on, bool inverted) {
    printEntryStart(console, label, text);
    printStateLabel(console, on, inverted);
}

// A value word in its own colour, then the closing bracket in normal colours.
void printWordEntry(Console& console, char label, std::string_view text, std::string_view word,
                    Color color) {
    printEntryStart(console, label, text);
    setColor(console, color);
    writeText(console, word);
    restoreColor(console);
    writeText(console, "]\n");
}

void printValueEntry(Console& console, char label, std::string_view text, const std::string& value,
                     std::string_view closing) {
    printEntryStart(console, label, text);
    writeText(console, value);
    writeText(console, closing);
}

// The hot letter prints without the full stop, and the rest of the word follows straight after it,
// so 'U' and "ndo changes" read as "Undo changes".
void printCommand(Console& console, char letter, std::string_view rest) {
    printHotLetter(console, letter, false);
    writeText(console, rest);
}

// Acts on one key of the Setup screen; keys without an action (s and l included) do nothing.
void actOnKey(Console& console, Settings& settings, MemoryBus& bus, bool& fileLoaded,
              std::uint8_t key) {
    // The cases match lowercase letters only: an 'A' typed with Shift reaches the default and does
    // nothing, though the screen prints the labels in capitals.
    switch (key) {
        case 'u': undoSettings(settings); break;
        case '1': runColorDialog(console, settings); break;
        // Only this dialog gets the bus and fileLoaded, since it is the one that changes anything
        // outside Settings.
        case '2': runMemoryRangeDialog(console, settings, bus, fileLoaded); break;
        case '3': runEditorStartDialog(console, settings); break;
        case '4': settings.executionLogging = !settings.executionLogging; break;
        case '5': settings.nextline = !settings.nextline; break;
        case '6':
            // Fast becomes Accurate and any other mode becomes Fast; the WAIT line and
            // invalid-operation toggles below work the same way with their own pairs.
            settings.emulationMode = settings.emulationMode == EmulationMode::Fast
                                         ? EmulationMode::Accurate
                                         : EmulationMode::Fast;
            break;
        case '7':
            settings.waitLine =
                settings.waitLine == WaitLine::High ? WaitLine::Low : WaitLine::High;
            break;
        case '8':
            settings.invalidOpBehavior = settings.invalidOpBehavior == InvalidOpBehavior::Halt
                                             ? InvalidOpBehavior::Ignore
                                             : InvalidOpBehavior::Halt;
            break;
        case '9': settings.slowMode = !settings.slowMode; break;
        case 'a': runSlowModeWaitDialog(console, settings); break;
        case 'b': settings.terminalBell = !settings.terminalBell; break;
        case 'c': settings.bellAlertFlash = !settings.bellAlertFlash; break;
        case 'd': settings.combinedLfCr = !settings.combinedLfCr; break;
        case 'e': runTabWidthDialog(console, settings); break;
        case 'f': runTabHeightDialog(console, settings); break;
        default: break;
    }
}

}  // namespace

void drawSetupScreen(Console& console, const Settings& settings) {
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
    printEntryStart(console, '1', "Screen colors\n");
    // The memory size prints as four hex digits after "[$", for example 0800 for the default
    // range.
    printValueEntry(console, '2', "Memory size\t\t\t\t\t\t\t[$", toHex4(settings.memorySize),
                    "]\n");
    printValueEntry(console, '3', "Editor start address\t\t\t\t\t[$",
                    toHex4(settings.editorStartAddress), "]\n");
    printStateEntry(console, '4', "Toggle CPU execution logging\t\t\t\t[",
                    settings.executionLogging, false);
    printStateEntry(console, '5', "Toggle nextline\t\t\t\t\t\t[", settings.nextline, false);
    const bool fast = settings.emulationMode == EmulationMode::Fast;
    // FAST, LOW and IGNORE show in light green; ACCURATE, HIGH and HALT show in light red.
    printWordEntry(console, '6', "Change emulation mode\t\t\t\t\t[", fast ? "FAST" : "ACCURATE",
                   fast ? Color::LightGreen : Color::LightRed);
    const bool high = settings.waitLine == WaitLine::High;
    printWordEntry(console, '7', "Toggle WAIT line status\t\t\t\t\t[", high ? "HIGH" : "LOW",
                   high ? Color::LightRed : Color::LightGreen);
    const bool halt = settings.invalidOpBehavior == InvalidOpBehavior::Halt;
    printWordEntry(console, '8', "Toggle invalid operation behavior\t\t\t\t[",
                   halt ? "HALT" : "IGNORE", halt ? Color::LightRed : Color::LightGreen);
    printStateEntry(console, '9', "Toggle slow mode\t\t\t\t\t\t[", settings.slowMode, true);
    // Numeric settings print in decimal through std::to_string, and the wait is followed by "ms]".
    printValueEntry(console, 'A', "Set slow mode wait period\t\t\t\t\t[",
                    std::to_string(settings.slowModeWaitMs), "ms]\n");
    printStateEntry(console, 'B', "Toggle terminal bell\t\t\t\t\t[", settings.terminalBell, false);
    printStateEntry(console, 'C', "Toggle bell alert flash\t\t\t\t\t[", settings.bellAlertFlash,
                    true);
    printStateEntry(console, 'D', "Toggle combined LF/CR\t\t\t\t\t[", settings.combinedLfCr, false);
    printValueEntry(console, 'E', "Set terminal horizontal tab width\t\t\t\t[",
                    std::to_string(settings.tabWidth), "]\n");
    printValueEntry(console, 'F', "Set terminal vertical tab height\t\t\t\t[",
                    std::to_string(settings.tabHeight), "]\n\n");
    printCommand(console, 'U', "ndo changes\n");
    printCommand(console, 'S', "ave configuration\n");
    printCommand(console, 'L', "oad configuration\n");
    printCommand(console, 'R', "eturn to main menu\n");
}

void runSetupMenu(Console& console, Settings& settings, MemoryBus& bus, bool& fileLoaded) {
    // Drawn anew after every key and dialog, in the colours then in force.
    for (;;) {
        drawSetupScreen(console, settings);
        const KeyEvent key = waitForKey(console);
        // Only a lowercase 'r' leaves the menu; the end of input also returns, so a closed console
        // cannot keep the loop redrawing forever.
        if (key.asciiChar == 'r' || key.inputClosed) return;
        // Any other key, including those with no action, only leads to a redraw.
        actOnKey(console, settings, bus, fileLoaded, key.asciiChar);
    }
}

// A fresh record with the memory range carried over, so that every other option, one
// added later included, goes back to its start-up value.
void undoSettings(Settings& settings) {
    Settings undone;
    // The range is copied because undo does not touch the bus: keeping it leaves Settings
    // describing the memory the range dialog last mapped.
    undone.memoryStart = settings.memoryStart;
    undone.memoryEnd = settings.memoryEnd;
    undone.memorySize = settings.memorySize;
    undone.invalidOpBehavior = InvalidOpBehavior::Ignore;
    settings = undone;
}

}  // namespace vireo
