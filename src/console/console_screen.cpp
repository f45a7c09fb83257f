#include "console/console_screen.h"

#include <algorithm>

namespace vireo {

namespace {

void newLine(ConsoleScreen& screen) {
    screen.cursorX = 0;
    if (++screen.cursorY < kConsoleRows) return;
    // Past the last row: the whole buffer scrolls up one row.
    std::copy(screen.cells.begin() + kConsoleColumns, screen.cells.end(), screen.cells.begin());
    std::fill(screen.cells.end() - kConsoleColumns, screen.cells.end(),
              Cell{' ', screen.attribute});
    screen.cursorY = kConsoleRows - 1;
}

void storeGlyph(ConsoleScreen& screen, std::uint8_t glyph) {
    cellAt(screen, screen.cursorX, screen.cursorY) = Cell{glyph, screen.attribute};
    if (++screen.cursorX == kConsoleColumns) newLine(screen);
}

}  // namespace

void consolePut(ConsoleScreen& screen, std::uint8_t byte) {
    switch (byte) {
        case 7:
            ++screen.bellCount;
            break;
        case '\b':
            if (screen.cursorX > 0) --screen.cursorX;
            break;
        case '\t':
            do storeGlyph(screen, ' ');
            while (screen.cursorX % 8 != 0);
            break;
        case '\n':
            newLine(screen);
            break;
        case '\r':
            screen.cursorX = 0;
            break;
        default:
            storeGlyph(screen, byte);
    }
}

void consoleWrite(ConsoleScreen& screen, std::string_view bytes) {
    for (char byte : bytes) consolePut(screen, static_cast<std::uint8_t>(byte));
}

void consoleMoveCursor(ConsoleScreen& screen, int x, int y) {
    screen.cursorX = std::clamp(x, 0, kConsoleColumns - 1);
    screen.cursorY = std::clamp(y, 0, kConsoleRows - 1);
}

std::string consoleRowText(const ConsoleScreen& screen, int row) {
    std::string text(kConsoleColumns, ' ');
    for (int x = 0; x < kConsoleColumns; ++x) {
        std::uint8_t glyph = cellAt(screen, x, row).glyph;
        text[static_cast<std::size_t>(x)] = glyph == 0 ? ' ' : static_cast<char>(glyph);
    }
    return text;
}

}  // namespace vireo
