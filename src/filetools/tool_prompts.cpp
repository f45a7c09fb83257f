/*
 * Shared prompts for the file tools. Each entry is read on the input bar, then the colour is
 * restored and the cursor is moved to the tool's next row; an empty entry means cancel and gives
 * nothing.
 */
#include "filetools/tool_prompts.h"

namespace vireo {

void promptFileName(Console& console) {
    writeText(console, "Filename? Press return to exit.\n");
    writeText(console, "If a file with this name already exists, it will be overwritten!\n");
}

std::optional<std::string> readEntry(Console& console, int nextRow) {
    std::string text = readLineOnBar(console);
    restoreColor(console);
    moveCursor(console, 0, nextRow);
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<int> readNumberEntry(Console& console, int nextRow, bool decimalOnly) {
    const std::optional<std::string> text = readEntry(console, nextRow);
    if (!text) return std::nullopt;
    // This is tested apart from parsing because parseNumber itself accepts the "$" form. Indexing
    // [0] is safe here: readEntry never returns an empty string.
    const bool hexWanted = (*text)[0] == '$';
    const ParsedNumber number = parseNumber(*text);
    if ((decimalOnly && hexWanted) || number.error != ParseError::None) {
        writeText(console, "Not a number: " + *text + "\n");
        waitForKey(console);
        return std::nullopt;
    }
    return number.value;
}

}  // namespace vireo
