#include "terminal/terminal_device.h"

#include <cstdint>

#include "common/identity.h"

namespace vireo {

namespace {

void markRow(TerminalChange& change, int row) { change.rows |= 1u << row; }

void showAllAnew(TerminalChange& change) {
    change.rows = kAllTerminalRows;
    change.redraw = TerminalRedraw::Full;
}

void fillScreen(TerminalDevice& terminal, std::uint8_t glyph) {
    for (TerminalRow& row : terminal.cells) row.fill(glyph);
}

// The cursor went `overflow` rows past the bottom row. Each one-row step moves rows
// overflow..23 up by one and blanks the bottom row, so rows 0..overflow-2 keep their
// text; the steps are done at once here. An overflow of a whole screen or more blanks it.
void scrollUp(TerminalDevice& terminal, std::int64_t overflow) {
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
void normaliseCursor(TerminalDevice& terminal, TerminalChange& change, std::int64_t row,
                     std::int64_t column) {
    if (row < 0) row = 0;
    if (column < 0) column = 0;  // only a negative tab width moves left of the row
    if (column > kTerminalColumns) {
        row += column / (kTerminalColumns + 1);
        column %= kTerminalColumns + 1;
    }
    if (row >= kTerminalRows) {
        scrollUp(terminal, row - (kTerminalRows - 1));
        row = kTerminalRows - 1;
        showAllAnew(change);
    }
    terminal.cursorRow = static_cast<int>(row);
    terminal.cursorColumn = static_cast<int>(column);
}

std::uint8_t& cursorCell(TerminalDevice& terminal) {
    return terminal.cells[static_cast<std::size_t>(terminal.cursorRow)]
                         [static_cast<std::size_t>(terminal.cursorColumn)];
}

void putGlyph(TerminalDevice& terminal, TerminalChange& change, std::uint8_t byte) {
    if (terminal.cursorColumn == kTerminalColumns) {
        normaliseCursor(terminal, change, std::int64_t{terminal.cursorRow} + 1, 0);
    }
    cursorCell(terminal) = byte < 32 ? std::uint8_t{'.'} : byte;
    ++terminal.cursorColumn;
}

}  // namespace

TerminalChange resetTerminal(TerminalDevice& terminal, InputFifo& input) {
    fillScreen(terminal, 0);
    terminal.cursorRow = 1;
    terminal.cursorColumn = 0;
    for (std::size_t i = 0; i < kTerminalName.size() && i < kTerminalColumns; ++i) {
        terminal.cells[0][i] = static_cast<std::uint8_t>(kTerminalName[i]);
    }
    fifoClear(input);
    return {kAllTerminalRows, TerminalRedraw::Reset};
}

TerminalChange putByte(TerminalDevice& terminal, InputFifo& input, const Settings& settings,
                       Word value) {
    const auto byte = static_cast<std::uint8_t>(value & 0xFF);
    // The cursor mark leaves this row, or a cell on it changes.
    TerminalChange change{1u << terminal.cursorRow, TerminalRedraw::Rows};
    std::int64_t row = terminal.cursorRow;
    std::int64_t column = terminal.cursorColumn;

    switch (byte) {
        case kTerminalSetBackground:
        case kTerminalSetForeground:
        case kTerminalColorMode:
        case kTerminalColorIndex: return {};
        case kTerminalReset: return resetTerminal(terminal, input);
        case kTerminalBell:
            ++terminal.bells;
            showAllAnew(change);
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
            showAllAnew(change);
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
            showAllAnew(change);
            break;
        default:
            putGlyph(terminal, change, byte);
            markRow(change, terminal.cursorRow);
            return change;
    }

    normaliseCursor(terminal, change, row, column);
    if (byte == kTerminalDelete) cursorCell(terminal) = ' ';
    markRow(change, terminal.cursorRow);
    return change;
}

}  // namespace vireo
