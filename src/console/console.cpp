#include "console/console.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "common/identity.h"
#include "console/posix_terminal.h"

namespace vireo {

// --- Key sources ---

KeyEvent nextKeyEvent(Console& console) {
    if (console.inputClosed) return closedEvent();
    KeyEvent event = closedEvent();
    if (console.terminal) {
        presentNow(console);
        event = waitKeyEvent(*console.terminal, console.screen);
    } else if (console.headless) {
        HeadlessInput& input = *console.headless;
        if (input.recordScreens) input.screensAtKeyWaits.push_back(console.screen);
        if (!input.script.empty()) {
            event = input.script.front();
            input.script.pop_front();
        }
    }
    if (event.inputClosed) console.inputClosed = true;
    return event;
}

std::optional<KeyEvent> pollKeyEvent(Console& console) {
    if (console.inputClosed) return closedEvent();
    std::optional<KeyEvent> event;
    if (console.terminal) {
        event = pollKeyEvent(*console.terminal, console.screen);
    } else if (console.headless) {
        HeadlessInput& input = *console.headless;
        if (!input.script.empty()) {
            event = input.script.front();
            input.script.pop_front();
        } else if (input.closeWhenEmpty) {
            event = closedEvent();
        }
    } else {
        event = closedEvent();
    }
    if (event && event->inputClosed) console.inputClosed = true;
    return event;
}

void presentNow(Console& console) {
    if (console.terminal) renderNow(*console.terminal, console.screen);
}

void presentIfDue(Console& console) {
    if (console.terminal) renderIfDue(*console.terminal, console.screen);
}

// --- Colour and text ---

namespace {

int backgroundOf(const Console& console) {
    return console.settings ? console.settings->backgroundColor : 0;
}

}  // namespace

std::uint8_t normalAttribute(const Console& console) {
    int foreground = console.settings ? console.settings->foregroundColor : 15;
    return static_cast<std::uint8_t>(backgroundOf(console) * 16 + foreground);
}

void setAttribute(Console& console, std::uint8_t attribute) { console.screen.attribute = attribute; }

void setColor(Console& console, int foreground) {
    setAttribute(console, static_cast<std::uint8_t>(backgroundOf(console) * 16 + foreground));
}

void restoreColor(Console& console) { setAttribute(console, normalAttribute(console)); }

void moveCursor(Console& console, int x, int y) { consoleMoveCursor(console.screen, x, y); }

void writeText(Console& console, std::string_view text) { consoleWrite(console.screen, text); }

void writeLine(Console& console) { consolePut(console.screen, '\n'); }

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
    writeText(console, pairs);
    moveCursor(console, 0, 0);
}

void printBanner(Console& console, int variant) {
    setColor(console, 10);
    writeText(console, "K");
    setColor(console, 11);
    writeText(console, "y");
    setColor(console, 12);
    writeText(console, "t");
    restoreColor(console);
    switch (variant) {
        case 1:
            writeText(console, " ");
            writeText(console, kProgramTitle);
            writeText(console, "\n\n");
            break;
        case 2:
            setColor(console, 14);
            writeText(console, " Quillmark");
            restoreColor(console);
            break;
        case 3:
            writeText(console, " ");
            writeText(console, kProgramTitle);
            writeText(console, "\n");
            setAttribute(console, static_cast<std::uint8_t>(112 + backgroundOf(console)));
            writeText(console, std::string(80, '='));
            restoreColor(console);
            writeText(console, "\n");
            break;
        default:
            break;
    }
}

void printPageCounter(Console& console, int page, int pages) {
    restoreColor(console);
    moveCursor(console, 72 - page / 10 - pages / 10, 0);
    writeText(console, "Page " + std::to_string(page) + "/" + std::to_string(pages));
}

void printStateLabel(Console& console, bool on, bool inverted) {
    bool good = on != inverted;
    setColor(console, good ? 10 : 12);
    writeText(console, on ? "ENABLED" : "DISABLED");
    restoreColor(console);
    writeText(console, "]\n");
}

void printNumberLabel(Console& console, int n) {
    setColor(console, 10);
    std::string digits = std::to_string(n);
    if (n <= 9) writeText(console, " " + digits + ". ");
    else if (n <= 98) writeText(console, digits + ". ");
    else writeText(console, digits + ".");
    restoreColor(console);
}

void printHotLetter(Console& console, char letter, bool withDot) {
    setColor(console, 10);
    writeText(console, std::string{' ', letter});
    if (withDot) writeText(console, ". ");
    restoreColor(console);
}

// --- Key readers ---

namespace {

// The next keystroke: a key-down event with a virtual-key code. Records it in
// `lastVirtualKey` and `lastKeyChar`. After end of input it returns a closed event.
KeyEvent nextKeystroke(Console& console) {
    for (;;) {
        KeyEvent event = nextKeyEvent(console);
        if (event.inputClosed) {
            console.lastVirtualKey = 0;
            console.lastKeyChar = 0;
            return event;
        }
        if (!event.keyDown) continue;
        console.lastVirtualKey = event.virtualKey;
        console.lastKeyChar = event.asciiChar;
        if (event.virtualKey != VkNone) return event;
    }
}

}  // namespace

std::uint8_t waitForKey(Console& console) {
    setColor(console, 8);
    moveCursor(console, 0, 24);
    writeText(console, "Waiting for user...");
    restoreColor(console);
    return nextKeystroke(console).asciiChar;
}

std::string readLineOnBar(Console& console) {
    std::string text;
    for (;;) {
        setAttribute(console, 240);
        moveCursor(console, 0, 23);
        writeText(console, std::string(80, '_'));
        moveCursor(console, 0, 23);
        writeText(console, text);
        writeText(console, "\xBA");
        std::uint8_t character = waitForKey(console);
        if (console.inputClosed) {
            text.clear();  // the entry is cancelled
            break;
        }
        if (console.lastVirtualKey == VkBackspace) {
            if (!text.empty()) text.pop_back();
            continue;
        }
        if (console.lastVirtualKey == VkEnter || text.size() > 78) break;
        if (character != 0) text.push_back(static_cast<char>(character));
    }
    restoreColor(console);
    moveCursor(console, 0, 23);
    writeText(console, std::string(80, ' '));
    moveCursor(console, 0, 23);
    return text;
}

std::string readLine(Console& console) {
    std::string text;
    for (;;) {
        KeyEvent key = nextKeystroke(console);
        if (key.inputClosed) return {};
        if (key.virtualKey == VkBackspace) {
            if (text.empty()) continue;
            writeText(console, "\b \b");  // erases the last character on the screen
            text.pop_back();
            continue;
        }
        if (key.virtualKey == VkEnter) return text;
        if (key.asciiChar == 0) continue;
        writeText(console, std::string(1, static_cast<char>(key.asciiChar)));
        text.push_back(static_cast<char>(key.asciiChar));
        if (text.size() > 78) return text;
    }
}

// --- Numbers ---

ParsedNumber parseNumber(std::string_view text) {
    if (text.empty()) return {0, ParseError::OutOfRange};
    int base = 10;
    std::string digits(text);
    if (digits[0] == '$') {
        base = 16;
        digits.erase(0, 1);
    }
    const char* start = digits.c_str();
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(start, &end, base);
    if (end == start) return {0, ParseError::InvalidArgument};
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return {0, ParseError::OutOfRange};
    return {static_cast<int>(value), ParseError::None};
}

}  // namespace vireo
