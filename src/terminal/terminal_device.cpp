#include "terminal/terminal_device.h"

#include <cstdint>

#include "common/identity.h"

namespace vireo {

namespace {

void fillScreen(TerminalDevice& terminal, std::uint8_t glyph) {
    for (TerminalRow& row : terminal.cells) row.fill(glyph);
    markAllRowsDirty(terminal);
}

void markCursorRow(TerminalDevice& terminal) { terminal.dirtyRows |= 1u << terminal.cursorRow; }

// The cursor went `overflow` rows past the bottom row. Each one-row step moves rows
// overflow..23 up by one and blanks the bottom row, so rows 0..overflow-2 keep their
// text; the steps are done at once here. An overflow of a whole screen or more blanks it.
void scrollUp(TerminalDevice& terminal, std::int64_t overflow) {
    markAllRowsDirty(terminal);
    if (overflow >= kTerminalRows) {
        fillScreen(terminal, ' ');
        return;
    }
    const int steps = static_cast<int>(overflow);
    for (int row = steps - 1; row < kTerminalRows; ++row) {
        const int source = row + steps;
        if (source < kTerminalRows) {
            terminal.cells[static_cast<std::size_t>(row)] =
                terminal.cells[static_cast<std::size_t>(source)];
        } else {
            terminal.cells[static_cast<std::size_t>(row)].fill(' ');
        }
    }
}

// Brings a cursor that a control code moved (in 64 bits, so that huge tab settings cannot
// overflow) back onto the grid: rows 0..23, columns 0..80. A column past 80 continues on
// the following rows, 81 columns per row, as a tab that passes the end of a row does.
void normaliseCursor(TerminalDevice& terminal, std::int64_t row, std::int64_t column) {
    if (row < 0) row = 0;
    if (column < 0) column = 0;  // only a negative tab width moves left of the row
    if (column > kTerminalColumns) {
        row += column / (kTerminalColumns + 1);
        column %= kTerminalColumns + 1;
    }
    if (row >= kTerminalRows) {
        scrollUp(terminal, row - (kTerminalRows - 1));
        row = kTerminalRows - 1;
        requestFullRedraw(terminal);
    }
    terminal.cursorRow = static_cast<int>(row);
    terminal.cursorColumn = static_cast<int>(column);
}

std::uint8_t& cursorCell(TerminalDevice& terminal) {
    return terminal.cells[static_cast<std::size_t>(terminal.cursorRow)]
                         [static_cast<std::size_t>(terminal.cursorColumn)];
}

void putGlyph(TerminalDevice& terminal, std::uint8_t byte) {
    if (terminal.cursorColumn == kTerminalColumns) {
        normaliseCursor(terminal, std::int64_t{terminal.cursorRow} + 1, 0);
    }
    cursorCell(terminal) = byte < 32 ? std::uint8_t{'.'} : byte;
    ++terminal.cursorColumn;
}

}  // namespace

void resetTerminal(TerminalDevice& terminal, InputFifo& input) {
    fillScreen(terminal, 0);
    terminal.cursorRow = 1;
    terminal.cursorColumn = 0;
    for (std::size_t i = 0; i < kTerminalName.size() && i < kTerminalColumns; ++i) {
        terminal.cells[0][i] = static_cast<std::uint8_t>(kTerminalName[i]);
    }
    terminal.needsRedraw = true;
    terminal.redrawCounter = 0;
    fifoClear(input);
}

void requestFullRedraw(TerminalDevice& terminal) {
    terminal.needsRedraw = true;
    markAllRowsDirty(terminal);
    terminal.redrawCounter = terminal.fullRedrawThreshold;
}

void putByte(TerminalDevice& terminal, InputFifo& input, Console& console, const Settings& settings,
             Word value) {
    const auto byte = static_cast<std::uint8_t>(value & 0xFF);
    markCursorRow(terminal);  // the cursor mark leaves this row, or a cell on it changes
    std::int64_t row = terminal.cursorRow;
    std::int64_t column = terminal.cursorColumn;

    switch (byte) {
        case kTerminalSetBackground:
        case kTerminalSetForeground:
        case kTerminalColorMode:
        case kTerminalColorIndex: return;
        case kTerminalReset: resetTerminal(terminal, input); return;
        case kTerminalBell:
            if (settings.terminalBell) ringBell(console);
            requestFullRedraw(terminal);
            break;
        case kTerminalBackspace:
            if (--column < 0) {
                column = kTerminalColumns - 1;
                if (row > 0) --row;
            }
            terminal.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = ' ';
            break;
        case kTerminalTab: column += settings.tabWidth; break;
        case kTerminalLineFeed:
            if (settings.combinedLfCr) column = 0;
            ++row;
            break;
        case kTerminalVerticalTab: row += settings.tabHeight; break;
        case kTerminalFormFeed:
            fillScreen(terminal, ' ');
            row = 0;
            column = 0;
            requestFullRedraw(terminal);
            break;
        case kTerminalCarriageReturn:
            if (settings.combinedLfCr) ++row;
            column = 0;
            break;
        case kTerminalDelete:
            ++column;
            if (column >= kTerminalColumns) {
                column = 0;
                ++row;
            }
            break;
        case kTerminalClear:
            fillScreen(terminal, ' ');
            requestFullRedraw(terminal);
            break;
        default:
            putGlyph(terminal, byte);
            markCursorRow(terminal);
            terminal.needsRedraw = true;
            return;
    }

    normaliseCursor(terminal, row, column);
    if (byte == kTerminalDelete) cursorCell(terminal) = ' ';
    markCursorRow(terminal);
    terminal.needsRedraw = true;
}

}  // namespace vireo
