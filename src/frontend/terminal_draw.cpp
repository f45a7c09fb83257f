#include "frontend/terminal_draw.h"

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

void requestFullRedraw(TerminalDrawing& drawing) {
    drawing.needsRedraw = true;
    markAllRowsDirty(drawing);
    drawing.redrawCounter = drawing.fullRedrawThreshold;
}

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

void countTerminalRedraw(TerminalDrawing& drawing) {
    if (drawing.redrawCounter >= drawing.fullRedrawThreshold) {
        drawing.clearWaiting = true;
        drawing.redrawCounter = 0;
        markAllRowsDirty(drawing);
    } else {
        ++drawing.redrawCounter;
        if (drawing.forceRedraw) markAllRowsDirty(drawing);
    }
    drawing.redrawsWaiting = true;
}

// A clear marks every row changed, so whatever redraw cleared last, all rows are written
// after it. An in-place redraw writes the 24 rows over console rows 0 to 23; rows that
// have not changed since the last drawing already show exactly that text, so only the
// changed ones are written.
void drawCountedRedraws(TerminalDrawing& drawing, const TerminalDevice& terminal,
                        Console& console) {
    if (drawing.clearWaiting) clearScreen(console);
    setColor(console, kTerminalViewColor);
    for (std::uint32_t rows = drawing.dirtyRows; rows != 0; rows &= rows - 1) {
        const int row = std::countr_zero(rows);
        moveCursor(console, 0, row);
        drawRows(terminal, console, row, row + 1);
    }
    drawing.dirtyRows = 0;
    restoreColor(console);
    moveCursor(console, 0, kViewCursorRow);
    drawing.redrawsWaiting = false;
    drawing.clearWaiting = false;
}

void dropCountedRedraws(TerminalDrawing& drawing) {
    drawing.redrawsWaiting = false;
    drawing.clearWaiting = false;
}

void drawTerminalView(TerminalDrawing& drawing, const TerminalDevice& terminal, Console& console) {
    if (redrawRequested(drawing)) countTerminalRedraw(drawing);
    if (drawing.redrawsWaiting) drawCountedRedraws(drawing, terminal, console);
}

}  // namespace vireo
