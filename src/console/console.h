// The console: the model, where keys come from (a real terminal or a test script), the
// colour rule, and the primitives every screen, prompt and key read is built from. This is
// the console folder's chief header.
#pragma once

#include <climits>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"
#include "console/console_screen.h"
#include "console/key_event.h"
#include "console/terminal_backend.h"

namespace vireo {

// Keys for tests, benchmarks and batch runs. When the script runs out, the next read is
// the "input closed" event, unless `closeWhenEmpty` is off (then a poll finds nothing).
// With `recordScreens` on, every waiting key read keeps a copy of the screen it waited on.
// A headless console does not sleep: it counts the sleeps asked of it and their length.
struct HeadlessInput {
    std::deque<KeyEvent> script;
    bool closeWhenEmpty = true;
    bool recordScreens = false;
    std::vector<ConsoleScreen> screensAtKeyWaits;
    int sleeps = 0;
    std::int64_t sleptMilliseconds = 0;
};

struct Console {
    ConsoleScreen screen;
    const Settings* settings = nullptr;  // the colour rule reads background and foreground
    bool inputClosed = false;  // sticky: once input has ended every key read returns at once
    HeadlessInput* headless = nullptr;
    TerminalBackend* terminal = nullptr;
    std::uint32_t serviceCountdown = 0;  // run-loop passes until the terminal is looked at
};

// How often the run loop looks at a real terminal: once in this many passes, so that a
// batch of this many passes runs between two looks (the backend throttles further by the
// clock). A batch of them takes a few microseconds, so keys and frames stay on time.
inline constexpr std::uint32_t kConsoleServiceStride = 256;

// For the run loop's hot path: whether this pass should poll for a key and show a due
// frame. Scripted input is looked at on every pass while it holds events (one event per
// pass); a real terminal only on every kConsoleServiceStride-th.
inline bool scriptServiceDue(const HeadlessInput& input) {
    return !input.script.empty() || input.closeWhenEmpty;
}
inline bool consoleServiceDue(Console& console) {
    if (console.headless) return scriptServiceDue(*console.headless);
    if (console.serviceCountdown != 0) {
        --console.serviceCountdown;
        return false;
    }
    console.serviceCountdown = kConsoleServiceStride - 1;
    return true;
}
// For batches of passes: how many of the next consoleServiceDue calls will say no
// (INT_MAX when none will say yes: a script that has run out and does not close), and
// those calls made at once (`passes` at most what passesBeforeConsoleService said).
inline int passesBeforeConsoleService(const Console& console) {
    if (console.headless) return scriptServiceDue(*console.headless) ? 0 : INT_MAX;
    return static_cast<int>(console.serviceCountdown);
}
inline void skipConsoleService(Console& console, int passes) {
    if (!console.headless) console.serviceCountdown -= static_cast<std::uint32_t>(passes);
}
// For the pass after a pause (a sleep or a key wait): the next consoleServiceDue says yes
// whatever the count, and the terminal then looks at its input and the clock at once, as
// it does for every call while calls come slowly.
void serviceConsoleOnNextPass(Console& console);
// Gives up the processor and then sleeps `milliseconds` (when above 0); on a real terminal
// a key ends the sleep early. The next pass looks at the keyboard and the screen at once.
void sleepMilliseconds(Console& console, int milliseconds);

// --- Key sources ---
// The next key event, waiting for it; shows the model first. After end of input it returns
// closedEvent() at once, and sets `inputClosed`.
KeyEvent nextKeyEvent(Console& console);
// A key event if one is waiting, without waiting; cheap enough for every run-loop pass.
std::optional<KeyEvent> pollKeyEvent(Console& console);
// Shows the model on the real terminal now / when a frame is due (no-ops when headless).
void presentNow(Console& console);
void presentIfDue(Console& console);
// Whether presentIfDue would show a frame now (never when headless): lets the caller bring
// the model up to date just before the frame and not otherwise.
bool frameDue(Console& console);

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
