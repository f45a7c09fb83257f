// A fresh terminal with its queue and settings for each test.
#pragma once

#include <string>

#include "terminal/terminal.h"

namespace vireo {

struct TerminalBench {
    Settings settings;
    InputFifo fifo;
    TerminalDevice terminal;

    TerminalBench() { resetTerminal(terminal, fifo); }
    TerminalChange put(Word value) { return putByte(terminal, fifo, settings, value); }
    void putText(const std::string& text) {
        for (char c : text) put(static_cast<std::uint8_t>(c));
    }
    void moveTo(int row, int column) {
        terminal.cursorRow = row;
        terminal.cursorColumn = column;
    }
    // Marks every row with its own letter ("a" for row 0, "b" for row 1, ...).
    void fillRowsWithLetters() {
        for (int row = 0; row < kTerminalRows; ++row)
            terminal.cells[row].fill(static_cast<std::uint8_t>('a' + row));
    }
    std::string row(int r) const {
        return std::string(terminal.cells[r].begin(), terminal.cells[r].end());
    }
};

inline std::string filledRow(char c) { return std::string(kTerminalColumns, c); }

}  // namespace vireo
