#include "terminal/terminal_draw.h"

#include <algorithm>
#include <string_view>

namespace vireo {

namespace {

inline constexpr int kTerminalViewColour = 10;

std::string_view rowText(const TerminalRow& row) {
    return {reinterpret_cast<const char*>(row.data()), row.size()};
}

}  // namespace

// Cells never hold the console's control bytes (7 to 13 become "." or act on the cursor),
// so each row goes out as one 80-byte write and fills exactly one console line.
void drawRows(const TerminalDevice& terminal, Console& console, int first, int end) {
    const int last = std::min(end, TerminalRows);
    for (int row = std::max(first, 0); row < last; ++row) {
        const TerminalRow& cells = terminal.cells[static_cast<std::size_t>(row)];
        const bool cursorHere = row == terminal.cursorRow && terminal.cursorColumn >= 0 &&
                                terminal.cursorColumn < TerminalColumns;
        if (!cursorHere) {
            writeText(console, rowText(cells));
            continue;
        }
        TerminalRow withCursor = cells;
        withCursor[static_cast<std::size_t>(terminal.cursorColumn)] = '|';
        writeText(console, rowText(withCursor));
    }
}

void drawTerminalView(TerminalDevice& terminal, Console& console, bool forced) {
    if (!terminal.needsRedraw && !forced) return;
    if (terminal.redrawCounter >= terminal.fullRedrawThreshold) {
        clearScreen(console);
        terminal.redrawCounter = 0;
        moveCursor(console, 0, 0);
    } else {
        moveCursor(console, 0, 0);
        ++terminal.redrawCounter;
    }
    setColor(console, kTerminalViewColour);
    drawRows(terminal, console, 0, TerminalRows);
    restoreColor(console);
    moveCursor(console, 0, 21);
}

}  // namespace vireo
