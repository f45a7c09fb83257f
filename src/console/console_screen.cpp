/*
 * Carries out the model's text rules on its cell grid. consoleWrite splits the bytes: tabs and the
 * control bytes 7 to 13 go one at a time through consolePut, and runs of plain glyphs go to
 * storeRun, which fills at most the rest of the cursor's row. Every path that brings the cursor to
 * column 80 calls newLine, which wraps and scrolls, so a cursor that starts inside the grid stays
 * inside it. Each cell takes the attribute in force when it is written.
 */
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

// The bytes 7 to 13 are BEL, BS, TAB, LF, VT, FF and CR.
constexpr bool isTextControl(std::uint8_t byte) { return byte >= 7 && byte <= 13; }

// Spaces up to the next multiple of eight; rows are 80 wide, so a tab never crosses into
// the next row before wrapping to it.
inline void tab(ConsoleScreen& screen) {
    // Example: column 13 gives stop 16 and three blanks; column 16, already on a stop, gives 24
    // and a full eight.
    const int stop = (screen.cursorX / 8 + 1) * 8;
    Cell* cell = &cellAt(screen, screen.cursorX, screen.cursorY);
    const Cell blank{' ', screen.attribute};
    switch (stop - screen.cursorX) {  // at most eight cells, stored without a loop
        case 8: cell[7] = blank; [[fallthrough]];
        case 7: cell[6] = blank; [[fallthrough]];
        case 6: cell[5] = blank; [[fallthrough]];
        case 5: cell[4] = blank; [[fallthrough]];
        case 4: cell[3] = blank; [[fallthrough]];
        case 3: cell[2] = blank; [[fallthrough]];
        case 2: cell[1] = blank; [[fallthrough]];
        default: cell[0] = blank;
    }
    screen.cursorX = stop;
    if (stop == kConsoleColumns) newLine(screen);
}

void storeGlyph(ConsoleScreen& screen, std::uint8_t glyph) {
    cellAt(screen, screen.cursorX, screen.cursorY) = Cell{glyph, screen.attribute};
    if (++screen.cursorX == kConsoleColumns) newLine(screen);
}

}  // namespace

void consolePut(ConsoleScreen& screen, std::uint8_t byte) {
    switch (byte) {
        case 7: ++screen.bellCount; break;
        case '\b':
            // BS neither erases nor goes back to the previous row.
            if (screen.cursorX > 0) --screen.cursorX;
            break;
        case '\t': tab(screen); break;
        case '\n': newLine(screen); break;
        case '\r': screen.cursorX = 0; break;
        // Bytes 11 and 12, which consoleWrite sends here as control bytes, are stored as glyphs
        // like any other byte.
        default: storeGlyph(screen, byte);
    }
}

namespace {

// Stores up to the end of the cursor's row; returns how many glyphs were stored.
std::size_t storeRun(ConsoleScreen& screen, const std::uint8_t* glyphs, std::size_t count) {
    // Example: at column 75 with 10 glyphs, 5 are stored, the cursor wraps, and the caller comes
    // back for the other 5.
    count =
        std::min<std::size_t>(count, static_cast<std::size_t>(kConsoleColumns - screen.cursorX));
    Cell* cell = &cellAt(screen, screen.cursorX, screen.cursorY);
    const std::uint8_t attribute = screen.attribute;
    for (std::size_t i = 0; i < count; ++i) cell[i] = Cell{glyphs[i], attribute};
    screen.cursorX += static_cast<int>(count);
    if (screen.cursorX == kConsoleColumns) newLine(screen);
    return count;
}

}  // namespace

void consoleWrite(ConsoleScreen& screen, std::string_view bytes) {
    const auto* next = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto* end = next + bytes.size();
    while (next != end) {
        if (*next == '\t') {
            tab(screen);
            ++next;
            continue;
        }
        if (isTextControl(*next)) {
            consolePut(screen, *next++);
            continue;
        }
        if (next + 1 == end || isTextControl(next[1])) {  // a lone glyph, as in " \t"
            storeGlyph(screen, *next++);
            continue;
        }
        // A run of plain glyphs is stored at once.
        const std::uint8_t* runEnd = next + 1;
        while (runEnd != end && !isTextControl(*runEnd)) ++runEnd;
        while (next != runEnd)
            next += storeRun(screen, next, static_cast<std::size_t>(runEnd - next));
    }
}

// Bytes 7 to 13 passed here are stored as glyphs, not acted on.
void consoleWriteGlyphs(ConsoleScreen& screen, std::string_view glyphs) {
    const auto* next = reinterpret_cast<const std::uint8_t*>(glyphs.data());
    std::size_t left = glyphs.size();
    while (left != 0) {
        std::size_t stored = storeRun(screen, next, left);
        next += stored;
        left -= stored;
    }
}

void consoleMoveCursor(ConsoleScreen& screen, int x, int y) {
    // Example: (-5, 30) becomes (0, 24).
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
