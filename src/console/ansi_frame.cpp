#include "console/ansi_frame.h"

#include <algorithm>

#include "console/cp437.h"

namespace vireo {

namespace {

constexpr std::size_t kCellCount = std::size_t{kConsoleColumns} * kConsoleRows;

void appendNumber(std::string& out, int value) {
    char digits[12];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (length > 0) out += digits[--length];
}

// Console colours are BGR (1 blue, 4 red), ANSI ones RGB (1 red, 4 blue): swap bits 0 and 2.
int ansiColor(int consoleColor) {
    return ((consoleColor & 1) << 2) | (consoleColor & 2) | ((consoleColor & 4) >> 2);
}

void appendColors(std::string& out, std::uint8_t attribute) {
    int foreground = attribute & 0x0F;
    int background = attribute >> 4;
    out += "\x1b[";
    appendNumber(out, ((foreground & 8) ? 90 : 30) + ansiColor(foreground & 7));
    out += ';';
    appendNumber(out, ((background & 8) ? 100 : 40) + ansiColor(background & 7));
    out += 'm';
}

}  // namespace

void forgetShownScreen(AnsiScreen& shown) {
    shown.cells.clear();
    shown.attribute = -1;
    shown.cursorX = shown.cursorY = -1;
}

void appendAnsiMove(std::string& out, int x, int y) {
    out += "\x1b[";
    appendNumber(out, y + 1);
    out += ';';
    appendNumber(out, x + 1);
    out += 'H';
}

// A program that rings the bell on every pass must not flood the terminal with thousands of
// BELs a frame.
void appendAnsiBell(AnsiScreen& shown, const ConsoleScreen& screen, std::string& out) {
    if (screen.bellCount != shown.bellCount) out += '\a';
    shown.bellCount = screen.bellCount;
}

void appendAnsiFrame(AnsiScreen& shown, const ConsoleScreen& screen, std::string& out) {
    const bool full = shown.cells.size() != kCellCount;
    if (full) {
        // Blank the whole terminal in its default colours: a larger one shows the console
        // at its top-left and nothing beside it.
        out += "\x1b[0m\x1b[2J";
        forgetShownScreen(shown);
        shown.cells.assign(screen.cells.begin(), screen.cells.end());
    }
    int atX = shown.cursorX, atY = shown.cursorY;  // the real cursor
    bool painted = false;
    for (int y = 0; y < kConsoleRows; ++y) {
        for (int x = 0; x < kConsoleColumns; ++x) {
            const auto index =
                static_cast<std::size_t>(y) * kConsoleColumns + static_cast<std::size_t>(x);
            const Cell& cell = screen.cells[index];
            if (!full && shown.cells[index] == cell) continue;
            if (!painted) out += "\x1b[?25l";  // no cursor flicker while painting
            painted = true;
            if (atX != x || atY != y) appendAnsiMove(out, x, y);
            if (cell.attribute != shown.attribute) {
                appendColors(out, cell.attribute);
                shown.attribute = cell.attribute;
            }
            out += cp437ToUtf8(cell.glyph);
            shown.cells[index] = cell;
            // Auto-wrap is off: after the last column the cursor stays there.
            atX = x + 1 < kConsoleColumns ? x + 1 : -1;
            atY = y;
        }
    }
    const int cursorX = std::clamp(screen.cursorX, 0, kConsoleColumns - 1);
    const int cursorY = std::clamp(screen.cursorY, 0, kConsoleRows - 1);
    if (atX != cursorX || atY != cursorY) appendAnsiMove(out, cursorX, cursorY);
    if (painted) out += "\x1b[?25h";
    shown.cursorX = cursorX;
    shown.cursorY = cursorY;
    appendAnsiBell(shown, screen, out);
}

}  // namespace vireo
