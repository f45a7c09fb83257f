// The console model: an 80x25 grid of cells (a code page 437 glyph and an attribute each)
// with a cursor and a current attribute, behaving like a Windows text console. Everything
// the program draws goes here; a backend shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vireo {

inline constexpr int kConsoleColumns = 80;
inline constexpr int kConsoleRows = 25;

struct Cell {
    std::uint8_t glyph = ' ';
    std::uint8_t attribute = 0x0F;
    bool operator==(const Cell&) const = default;
};

// An attribute is background * 16 + foreground, in the console's BGR colour order.
struct ConsoleScreen {
    std::array<Cell, kConsoleColumns * kConsoleRows> cells{};
    int cursorX = 0;
    int cursorY = 0;
    std::uint8_t attribute = 0x0F;
    std::uint32_t bellCount = 0;  // byte 7 rings the bell: counted, not stored
};

inline Cell& cellAt(ConsoleScreen& screen, int x, int y) {
    return screen.cells[static_cast<std::size_t>(y * kConsoleColumns + x)];
}
inline const Cell& cellAt(const ConsoleScreen& screen, int x, int y) {
    return screen.cells[static_cast<std::size_t>(y * kConsoleColumns + x)];
}

// Writes bytes at the cursor with the console's text rules: wrap at column 80, scroll past
// the last row, LF to column 0 of the next row, CR to column 0, tab stops every 8 columns
// (writing spaces), BS one cell left without erasing, byte 7 counted as a bell.
void consoleWrite(ConsoleScreen& screen, std::string_view bytes);
void consolePut(ConsoleScreen& screen, std::uint8_t byte);
// The same as consoleWrite for text that holds none of the control bytes 7 to 13 (the
// caller guarantees it), without looking for them.
void consoleWriteGlyphs(ConsoleScreen& screen, std::string_view glyphs);
// Moves the cursor, held inside the grid.
void consoleMoveCursor(ConsoleScreen& screen, int x, int y);
// A row's glyphs as text; glyph 0 reads as a blank.
std::string consoleRowText(const ConsoleScreen& screen, int row);

}  // namespace vireo
