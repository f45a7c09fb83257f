// Where keys come from (the console's backend), the readers built on them (the single-key
// wait and the two line editors), and the run loop's sleep.
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "console/console.h"

namespace vireo {

namespace {

// After a key wait or a sleep: the backend looks at its input and the clock at once, and the
// count tells the run loop to look at the console on its next pass.
void notePause(Console& console) {
    ++console.pauses;
    if (console.backend) console.backend->lookAtOnce();
}

}  // namespace

KeyEvent nextKeyEvent(Console& console) {
    if (console.inputClosed) return closedEvent();
    KeyEvent event = closedEvent();
    if (console.backend) {
        console.backend->renderNow(console.screen);
        event = console.backend->waitKey(console.screen);
    }
    if (event.inputClosed) console.inputClosed = true;
    notePause(console);  // a key wait in a run (step mode) is a pause too
    return event;
}

std::optional<KeyEvent> pollKeyEvent(Console& console) {
    if (console.inputClosed) return closedEvent();
    std::optional<KeyEvent> event =
        console.backend ? console.backend->pollKey(console.screen) : closedEvent();
    if (event && event->inputClosed) console.inputClosed = true;
    return event;
}

void sleepMilliseconds(Console& console, int milliseconds) {
    if (console.backend) {
        console.backend->sleep(console.screen, milliseconds);
    } else {
        std::this_thread::yield();
        if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    notePause(console);
}

void presentNow(Console& console) {
    if (console.backend) console.backend->renderNow(console.screen);
}

void presentIfDue(Console& console) {
    if (frameDue(console)) console.backend->renderNow(console.screen);
}

bool frameDue(Console& console) { return console.backend && console.backend->renderDue(); }

namespace {

// The next keystroke: a key-down event with a virtual-key code. After end of input it
// returns the closed event.
KeyEvent nextKeystroke(Console& console) {
    for (;;) {
        const KeyEvent event = nextKeyEvent(console);
        if (event.inputClosed || (event.keyDown && event.virtualKey != VkNone)) return event;
    }
}

constexpr std::string_view kKeyPrompt = "Waiting for user...";

}  // namespace

KeyEvent waitForKey(Console& console) {
    setColor(console, Color::Gray);
    moveCursor(console, 0, kKeyPromptRow);
    writeText(console, kKeyPrompt);
    restoreColor(console);
    return nextKeystroke(console);
}

void eraseKeyPrompt(Console& console) {
    restoreColor(console);
    moveCursor(console, 0, kKeyPromptRow);
    writeGlyphs(console, std::string(kKeyPrompt.size(), ' '));
    moveCursor(console, 0, kKeyPromptRow);
}

std::string readLineOnBar(Console& console) {
    std::string text;
    for (;;) {
        setAttribute(console, attribute(Color::BrightWhite, Color::Black));
        moveCursor(console, 0, kBarRow);
        writeText(console, std::string(80, '_'));
        moveCursor(console, 0, kBarRow);
        writeText(console, text);
        writeText(console, "\xBA");
        const KeyEvent key = waitForKey(console);
        if (key.inputClosed) {
            text.clear();  // the entry is cancelled
            break;
        }
        if (key.virtualKey == VkBackspace) {
            if (!text.empty()) text.pop_back();
            continue;
        }
        if (key.virtualKey == VkEnter || text.size() > 78) break;
        if (key.asciiChar != 0) text.push_back(static_cast<char>(key.asciiChar));
    }
    restoreColor(console);
    moveCursor(console, 0, kBarRow);
    writeText(console, std::string(80, ' '));
    moveCursor(console, 0, kBarRow);
    return text;
}

std::string readLine(Console& console) {
    std::string text;
    for (;;) {
        const KeyEvent key = nextKeystroke(console);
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

}  // namespace vireo
