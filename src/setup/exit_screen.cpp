#include "setup/exit_screen.h"

namespace vireo {

bool confirmExit(Console& console) {
    clearScreen(console);
    printBanner(console, 3);
    writeText(console, "Are you ");
    setColor(console, Colour::LightYellow);
    writeText(console, "sure");
    restoreColor(console);
    writeText(console, " you want to exit?\n");
    setColor(console, Colour::LightRed);
    writeText(console, "All unsaved data will be lost!\n\n");
    setColor(console, Colour::LightGreen);
    writeText(console, "Y");
    restoreColor(console);
    writeText(console, " or ");
    setColor(console, Colour::LightRed);
    writeText(console, "N");
    restoreColor(console);
    writeText(console, ".");
    writeLine(console);
    return waitForKey(console) == 'y';
}

}  // namespace vireo
