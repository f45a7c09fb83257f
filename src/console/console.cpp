// Colours, text, the screen-wide primitives (clear, banner, labels) and number parsing.
#include "console/console.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "common/identity.h"

namespace vireo {

namespace {

Color backgroundOf(const Console& console) {
    return console.settings ? console.settings->backgroundColor : Color::Black;
}

}  // namespace

// Without settings the normal colours are bright white on the black background that backgroundOf
// gives.
std::uint8_t normalAttribute(const Console& console) {
    Color foreground = console.settings ? console.settings->foregroundColor : Color::BrightWhite;
    return attribute(backgroundOf(console), foreground);
}

// Only the current attribute changes; cells already written keep theirs.
void setAttribute(Console& console, std::uint8_t attribute) {
    console.screen.attribute = attribute;
}

void setColor(Console& console, Color foreground) {
    setAttribute(console, attribute(backgroundOf(console), foreground));
}

void restoreColor(Console& console) { setAttribute(console, normalAttribute(console)); }

void moveCursor(Console& console, int x, int y) { consoleMoveCursor(console.screen, x, y); }

void writeText(Console& console, std::string_view text) { consoleWrite(console.screen, text); }

void writeInColor(Console& console, Color foreground, std::string_view text) {
    setColor(console, foreground);
    writeText(console, text);
    restoreColor(console);
}

void writeLine(Console& console) { consolePut(console.screen, '\n'); }

// Byte 7 is only counted as a bell by the model; no cell changes.
void ringBell(Console& console) { consolePut(console.screen, 7); }

void clearScreen(Console& console) {
    moveCursor(console, 0, 0);
    restoreColor(console);
    // 250 " \t" pairs: with tab stops every eight columns each pair blanks eight cells.
    static const std::string pairs = [] {
        std::string text;
        for (int pair = 0; pair < 250; ++pair) text += " \t";
        return text;
    }();
    // 250 pairs make 2000 cells, all 80 by 25; the last tab reaches column 80 of row 24 and
    // scrolls once, bringing in one more blank row.
    writeText(console, pairs);
    moveCursor(console, 0, 0);
}

void printBanner(Console& console, Banner variant) {
    setColor(console, Color::LightGreen);
    writeText(console, "K");
    setColor(console, Color::LightAqua);
    writeText(console, "y");
    writeInColor(console, Color::LightRed, "t");
    switch (variant) {
        case Banner::Title:
            writeText(console, " ");
            writeText(console, kProgramTitle);
            writeText(console, "\n\n");
            break;
        case Banner::Quillmark: writeInColor(console, Color::LightYellow, " Quillmark"); break;
        case Banner::TitleAndRule:
            writeText(console, " ");
            writeText(console, kProgramTitle);
            writeText(console, "\n");
            setAttribute(console, attribute(Color::White, backgroundOf(console)));
            // The 80 '=' fill the row and wrap the cursor to the next row, so the newline below
            // leaves that row untouched.
            writeText(console, std::string(80, '='));
            restoreColor(console);
            writeText(console, "\n");
            break;
        case Banner::Mark: break;
    }
}

void printPageCounter(Console& console, int page, int pages) {
    restoreColor(console);
    // Each tens digit moves the text one column left so it ends at column 79: page 3 of 12 starts
    // at 72 - 0 - 1 = 71 and takes 71 to 79.
    moveCursor(console, 72 - page / 10 - pages / 10, 0);
    writeText(console, "Page " + std::to_string(page) + "/" + std::to_string(pages));
}

void printStateLabel(Console& console, bool on, bool inverted) {
    // Green when on differs from inverted: ENABLED is red when inverted, DISABLED green.
    bool good = on != inverted;
    setColor(console, good ? Color::LightGreen : Color::LightRed);
    writeText(console, on ? "ENABLED" : "DISABLED");
    restoreColor(console);
    writeText(console, "]\n");
}

void printNumberLabel(Console& console, int n) {
    setColor(console, Color::LightGreen);
    std::string digits = std::to_string(n);
    // 7 gives " 7. " and 42 gives "42. ", four cells each; 99 takes the last branch and gives
    // "99.".
    if (n <= 9) writeText(console, " " + digits + ". ");
    else if (n <= 98) writeText(console, digits + ". ");
    else writeText(console, digits + ".");
    restoreColor(console);
}

void printHotLetter(Console& console, char letter, bool withDot) {
    setColor(console, Color::LightGreen);
    writeText(console, std::string{' ', letter});
    if (withDot) writeText(console, ". ");
    restoreColor(console);
}

void drawBox(Console& console, int x, int y, int width, int height) {
    const std::string blank(static_cast<std::size_t>(width), ' ');
    const std::string rule(static_cast<std::size_t>(width), '=');
    // Height 1 makes the single row a rule; height 0 or less draws nothing.
    for (int row = y; row < y + height; ++row)
        writeAt(console, x, row, row == y || row == y + height - 1 ? rule : blank);
    for (int row = y; row < y + height; ++row) {
        // The bars overwrite each row's first cell and sit one column past the last; the cursor
        // clamp holds columns past 79 at 79.
        writeAt(console, x, row, "|");
        writeAt(console, x + width, row, "|");
    }
}

void writeAt(Console& console, int x, int y, std::string_view text) {
    moveCursor(console, x, y);
    writeText(console, text);
}

// --- Numbers ---

ParsedNumber parseNumber(std::string_view text) {
    // Empty text is OutOfRange; a lone "$" fails below as InvalidArgument.
    if (text.empty()) return {0, ParseError::OutOfRange};
    int base = 10;
    std::string digits(text);
    if (digits[0] == '$') {
        base = 16;
        digits.erase(0, 1);
    }
    const char* start = digits.c_str();
    char* end = nullptr;
    // strtol sets errno only on overflow; trailing text is ignored, so "12ab" reads as 12.
    errno = 0;
    long value = std::strtol(start, &end, base);
    if (end == start) return {0, ParseError::InvalidArgument};
    // long can be wider than int: with a 64-bit long, "3000000000" passes strtol but is OutOfRange
    // here.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return {0, ParseError::OutOfRange};
    return {static_cast<int>(value), ParseError::None};
}

}  // namespace vireo
