/*
 * Draws the exit question on a cleared screen under the title banner and waits for one key, whose
 * character decides the answer.
 */
#include "setup/exit_screen.h"

namespace vireo {

bool confirmExit(Console& console) {
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
    writeText(console, "Are you ");
    writeInColor(console, Color::LightYellow, "sure");
    writeText(console, " you want to exit?\n");
    setColor(console, Color::LightRed);
    writeText(console, "All unsaved data will be lost!\n\n");
    writeInColor(console, Color::LightGreen, "Y");
    writeText(console, " or ");
    writeInColor(console, Color::LightRed, "N");
    writeText(console, ".");
    writeLine(console);
    // Only the character 'y' confirms; any other key, 'n' among them, declines.
    return waitForKey(console).asciiChar == 'y';
}

}  // namespace vireo
