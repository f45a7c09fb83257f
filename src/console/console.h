// The console: the model, the backend that shows it and types into it (the platform's
// terminal, or scripted keys in tests), the colour rule, and the primitives every screen,
// prompt and key read is built from. This is the console folder's chief header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/settings.h"
#include "console/console_screen.h"
#include "console/key_event.h"
#include "console/terminal_backend.h"

namespace vireo {

struct Console {
    ConsoleScreen screen;
    const Settings* settings = nullptr;  // the colour rule reads background and foreground
    bool inputClosed = false;  // sticky: once input has ended every key read returns at once
    // Where keys come from and frames go: the platform's terminal, or scripted keys in tests
    // and benchmarks. Without one, the first key read finds the input closed.
    TerminalBackend* backend = nullptr;
    // Key waits and sleeps so far, for the run loop, which looks at the console again at once
    // after one.
    std::uint32_t pauses = 0;
};

// --- Key sources ---
// The next key event, waiting for it; shows the model first. After end of input it returns
// closedEvent() at once, and sets `inputClosed`.
KeyEvent nextKeyEvent(Console& console);
// A key event if one is waiting, without waiting; cheap enough for every run-loop pass.
std::optional<KeyEvent> pollKeyEvent(Console& console);
// Shows the model on the backend now / when a frame is due (no-ops for scripted keys).
void presentNow(Console& console);
void presentIfDue(Console& console);
// Whether presentIfDue would show a frame now (never for scripted keys): lets the caller
// bring the model up to date just before the frame and not otherwise.
bool frameDue(Console& console);
// Gives up the processor and then sleeps `milliseconds` (when above 0); on a real terminal
// a key ends the sleep early. The backend looks at the keyboard and the clock at once
// afterwards.
void sleepMilliseconds(Console& console, int milliseconds);
// How often the run loop must look at the console now: as its backend asks; without a
// backend, as for a real terminal.
inline LookPace lookPace(const Console& console) {
    return console.backend ? console.backend->lookPace() : LookPace::EveryStride;
}

// --- Colour and text ---
std::uint8_t normalAttribute(const Console& console);
// The colour on the current background.
void setColor(Console& console, Color foreground);
void restoreColor(Console& console);
void setAttribute(Console& console, std::uint8_t attribute);
void moveCursor(Console& console, int x, int y);
void writeText(Console& console, std::string_view text);
// writeText in `foreground` on the current background, then the normal colours again.
void writeInColor(Console& console, Color foreground, std::string_view text);
// writeText for text known to hold no control bytes 7 to 13 (faster).
inline void writeGlyphs(Console& console, std::string_view glyphs) {
    consoleWriteGlyphs(console.screen, glyphs);
}
void writeLine(Console& console);
void clearScreen(Console& console);
// The banner's variants: the coloured "Kyt" mark alone, or followed by the title and a
// blank line, the "Quillmark" name, or the title and a full-width rule.
enum class Banner : std::uint8_t { Mark, Title, Quillmark, TitleAndRule };
void printBanner(Console& console, Banner variant);
void printPageCounter(Console& console, int page, int pages);
void printStateLabel(Console& console, bool on, bool inverted);
void printNumberLabel(Console& console, int n);
void printHotLetter(Console& console, char letter, bool withDot);
// A box in the current attribute: the `width` x `height` cells at (x, y) blanked, a rule of
// "=" along its top and bottom rows, and "|" on each of its rows at column x and at
// column x + width, just right of the rules.
void drawBox(Console& console, int x, int y, int width, int height);
// Moves the cursor to (x, y) and writes `text` there.
void writeAt(Console& console, int x, int y, std::string_view text);
void ringBell(Console& console);

// --- Screen rows with one meaning on every screen ---
// Where the views leave the cursor after drawing.
inline constexpr int kViewCursorRow = 21;
// The bar: the line editor's entry line, and the line for a message before a key wait.
inline constexpr int kBarRow = 23;
// The key wait's "Waiting for user..." prompt.
inline constexpr int kKeyPromptRow = 24;

// --- Key readers ---
// Shows "Waiting for user..." on row 24 and returns the next keystroke: a key-down event
// with a virtual-key code (its character 0 for keys that type none), or the closed event
// once input has ended.
KeyEvent waitForKey(Console& console);
// Blanks the cells of waitForKey's prompt in the normal colours (for a screen that goes on
// without drawing over row 24); the cursor is left at the start of the row.
void eraseKeyPrompt(Console& console);
// The bar line editor on row 23 (file names, numbers, addresses).
std::string readLineOnBar(Console& console);
// The echoing line editor at the cursor.
std::string readLine(Console& console);

// --- Numbers ---
enum class ParseError { None, InvalidArgument, OutOfRange };
struct ParsedNumber {
    int value = 0;
    ParseError error = ParseError::None;
};
// "$" then hexadecimal, otherwise decimal, read as strtol does.
ParsedNumber parseNumber(std::string_view text);

}  // namespace vireo
