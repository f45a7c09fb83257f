#include "terminal/terminal_draw.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace vireo {

namespace {

inline constexpr Color kTerminalViewColor = Color::LightGreen;

std::string_view rowText(const TerminalRow& row) {
    return {reinterpret_cast<const char*>(row.data()), row.size()};
}

}  // namespace

// Cells never hold the console's control bytes (7 to 13 become "." or act on the cursor),
// so each row goes out as one 80-byte write and fills exactly one console line.
void drawRows(const TerminalDevice& terminal, Console& console, int first, int end) {
    const int last = std::min(end, kTerminalRows);
    for (int row = std::max(first, 0); row < last; ++row) {
        const TerminalRow& cells = terminal.cells[static_cast<std::size_t>(row)];
        const bool cursorHere = row == terminal.cursorRow && terminal.cursorColumn >= 0 &&
                                terminal.cursorColumn < kTerminalColumns;
        if (!cursorHere) {
            writeGlyphs(console, rowText(cells));
            continue;
        }
        TerminalRow withCursor = cells;
        withCursor[static_cast<std::size_t>(terminal.cursorColumn)] = '|';
        writeGlyphs(console, rowText(withCursor));
    }
}

void countTerminalRedraw(TerminalDevice& terminal, bool forced) {
    if (terminal.redrawCounter >= terminal.fullRedrawThreshold) {
        terminal.clearWaiting = true;
        terminal.redrawCounter = 0;
        markAllRowsDirty(terminal);
    } else {
        ++terminal.redrawCounter;
        if (forced) markAllRowsDirty(terminal);
    }
    terminal.redrawsWaiting = true;
}

// A clear marks every row changed, so whatever redraw cleared last, all rows are written
// after it. An in-place redraw writes the 24 rows over console rows 0 to 23; rows that
// have not changed since the last drawing already show exactly that text, so only the
// changed ones are written.
void drawCountedRedraws(TerminalDevice& terminal, Console& console) {
    if (terminal.clearWaiting) clearScreen(console);
    setColor(console, kTerminalViewColor);
    for (std::uint32_t rows = terminal.dirtyRows; rows != 0; rows &= rows - 1) {
        const int row = std::countr_zero(rows);
        moveCursor(console, 0, row);
        drawRows(terminal, console, row, row + 1);
    }
    terminal.dirtyRows = 0;
    restoreColor(console);
    moveCursor(console, 0, kViewCursorRow);
    terminal.redrawsWaiting = false;
    terminal.clearWaiting = false;
}

void dropCountedRedraws(TerminalDevice& terminal) {
    terminal.redrawsWaiting = false;
    terminal.clearWaiting = false;
}

void drawTerminalView(TerminalDevice& terminal, Console& console, bool forced) {
    if (terminal.needsRedraw || forced) countTerminalRedraw(terminal, forced);
    if (terminal.redrawsWaiting) drawCountedRedraws(terminal, console);
}

}  // namespace vireo
