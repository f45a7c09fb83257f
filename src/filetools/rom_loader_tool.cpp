// The loader's screens: the prompt, the load error, the corrupt-line report, and the two
// ways in (the main menu's tool and the command line).
#include <cstdint>
#include <string>
#include <string_view>

#include "filetools/rom_loader.h"

namespace vireo {

namespace {

// Under the corrupt line the report has four more rows (two lines of advice, a blank line,
// and "File loaded."), and the key prompt takes the last row of the screen.
constexpr int kRowsUnderCorruptLine = 4;
constexpr std::string_view kCutMark = "...";

// The corrupt line as the report shows it: whole when it fits between the cursor and the
// rows the report needs under it; otherwise cut and ended with "...", so that nothing
// scrolls the report's first line away. Every byte of it is a glyph (see
// printCorruptLineReport), so each takes one cell.
std::string lineAsShown(const ConsoleScreen& screen, const std::string& text) {
    constexpr int lastRow = kConsoleRows - 1 - kRowsUnderCorruptLine;  // after the line end
    ConsoleScreen scratch = screen;
    consoleWriteGlyphs(scratch, text);
    consolePut(scratch, '\n');
    if (scratch.cursorY <= lastRow) return text;

    // The longest start of the line that fits with the mark after it.
    scratch = screen;
    std::size_t fitting = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool markWraps =
            scratch.cursorX + static_cast<int>(kCutMark.size()) >= kConsoleColumns;
        if (scratch.cursorY + 1 + (markWraps ? 1 : 0) <= lastRow) fitting = i;
        if (i == text.size() || scratch.cursorY > lastRow) break;
        consoleWriteGlyphs(scratch, std::string_view(text).substr(i, 1));
    }
    return text.substr(0, fitting) + std::string(kCutMark);
}

// The report's lines above the corrupt line, and those below it.
std::string corruptLineReportHead(std::int64_t lineNumber) {
    return "An error occurred while reading the file at line " + std::to_string(lineNumber) +
           "\nThe text of the line was:\n";
}
constexpr std::string_view kCorruptLineAdvice =
    "The file is corrupt. Loaded program data may also be damaged.\n"
    "It is recommended that you restart the program now.\n\n";

void printLoadError(Console& console, const std::string& path, const RomLoadResult& result) {
    clearScreen(console);
    writeText(console, romLoadErrorText(path, result));
    waitForKey(console);
}

}  // namespace

// The line comes from a file and may hold any byte: written as glyphs, its control bytes
// show as their code page 437 symbols instead of ringing the bell or moving the cursor.
void printCorruptLineReport(Console& console, const CorruptLine& corrupt) {
    writeText(console, corruptLineReportHead(corrupt.lineNumber));
    writeGlyphs(console, lineAsShown(console.screen, corrupt.text));
    writeText(console, "\n");
    writeText(console, kCorruptLineAdvice);
}

std::string corruptLineReportText(std::int64_t lineNumber, std::string_view lineText) {
    std::string text = corruptLineReportHead(lineNumber);
    text += lineText;
    text += "\n";
    text += kCorruptLineAdvice;
    return text;
}

void printRomLoaderPrompt(Console& console) {
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
    writeText(console, "Load ROM Tool\n");
    writeText(console, "File name to load? Press return to exit.\n");
    writeInColor(console, Color::LightRed, "Do not include the file extension!\n");
}

bool romFileWasRead(const RomLoadResult& result) {
    return result.loaded() || result.error == RomFileError::ReadFailed;
}

bool runRomLoaderTool(Console& console, MemoryBus& bus, std::string* readPath) {
    printRomLoaderPrompt(console);
    const std::string name = readLineOnBar(console);
    restoreColor(console);
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
    if (name.empty()) return false;

    const std::string path = name + std::string(kRomExtension);
    const RomLoadResult result = loadRomFile(bus, path);
    if (readPath != nullptr && romFileWasRead(result)) *readPath = path;
    if (!result.loaded()) {
        printLoadError(console, path, result);
        return false;
    }
    if (result.corrupt) printCorruptLineReport(console, *result.corrupt);
    writeText(console, "File loaded.\n");
    waitForKey(console);
    return true;
}

bool runCommandLineLoad(Console& console, MemoryBus& bus, const std::string& path, bool* wasRead) {
    const RomLoadResult result = loadRomFile(bus, path);
    if (wasRead != nullptr) *wasRead = romFileWasRead(result);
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
