// The loader's screens: the prompt, the load error, the corrupt-line report, and the two
// ways in (the main menu's tool and the command line).
#include <string>

#include "filetools/rom_loader.h"

namespace vireo {

namespace {

void printLoadError(Console& console, const std::string& path, const RomLoadResult& result) {
    clearScreen(console);
    writeText(console, romLoadErrorText(path, result));
    waitForKey(console);
}

}  // namespace

void printCorruptLineReport(Console& console, const CorruptLine& corrupt) {
    writeText(console, "An error occurred while reading the file at line ");
    writeText(console, std::to_string(corrupt.lineNumber));
    writeText(console, "\n");
    writeText(console, "The text of the line was:\n");
    writeText(console, corrupt.text);
    writeText(console, "\n");
    writeText(console, "The file is corrupt. Loaded program data may also be damaged.\n");
    writeText(console, "It is recommended that you restart the program now.\n\n");
}

void printRomLoaderPrompt(Console& console) {
    clearScreen(console);
    printBanner(console, kBannerTitleAndRule);
    writeText(console, "Load ROM Tool\n");
    writeText(console, "File name to load? Press return to exit.\n");
    setColor(console, Colour::LightRed);
    writeText(console, "Do not include the file extension!\n");
    restoreColor(console);
}

bool runRomLoaderTool(Console& console, MemoryBus& bus) {
    printRomLoaderPrompt(console);
    const std::string name = readLineOnBar(console);
    restoreColor(console);
    clearScreen(console);
    printBanner(console, kBannerTitleAndRule);
    if (name.empty()) return false;

    const std::string path = name + std::string(kRomExtension);
    const RomLoadResult result = loadRomFile(bus, path);
    if (!result.loaded()) {
        printLoadError(console, path, result);
        return false;
    }
    if (result.corrupt) printCorruptLineReport(console, *result.corrupt);
    writeText(console, "File loaded.\n");
    waitForKey(console);
    return true;
}

bool runCommandLineLoad(Console& console, MemoryBus& bus, const std::string& path) {
    const RomLoadResult result = loadRomFile(bus, path);
    if (!result.loaded()) {
        printLoadError(console, path, result);
        return false;
    }
    if (result.corrupt) {
        printCorruptLineReport(console, *result.corrupt);
        waitForKey(console);
    }
    return true;
}

}  // namespace vireo
