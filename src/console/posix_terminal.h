// The real terminal: raw mode, alternate screen, title, a diff renderer of the console
// model, the key decoder on standard input, and restoring the terminal on every way out.
// This is the only code that talks to termios, signals and file descriptors.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_screen.h"
#include "console/key_decoder.h"
#include "console/key_event.h"

namespace vireo {

using SteadyTime = std::chrono::steady_clock::time_point;

// Lets a function called on every run-loop pass read the clock only now and then: every
// `stride` calls, where the stride doubles (up to 64) while calls come fast and drops back to
// 1 as soon as they come slowly, so slow loops still look on every call.
struct LookThrottle {
    std::uint32_t countdown = 0;  // calls until the next look at the clock
    std::uint32_t stride = 1;
    SteadyTime lastLook{};
};

// True when this call should look; `now` is then the current time.
bool timeToLook(LookThrottle& throttle, SteadyTime& now);
// After the caller paused (a sleep, a key wait): the next call looks, whatever the stride
// the fast calls before the pause had built up.
inline void lookAtNextCall(LookThrottle& throttle) { throttle = LookThrottle{}; }

struct PosixTerminal {
    int inputFd = 0;
    int outputFd = 1;
    bool open = false;
    // What the terminal shows now, for the diff; empty until the first full paint.
    std::vector<Cell> shown;
    int shownCursorX = -1, shownCursorY = -1;
    int shownAttribute = -1;  // the SGR colours in force on the terminal, -1 when unknown
    std::uint32_t shownBellCount = 0;
    int width = 80, height = 25;
    bool tooSmall = false;
    bool noticeShown = false;  // the "enlarge the terminal" notice is on the screen
    SteadyTime lastFrame{};
    LookThrottle renderLook;
    // Input: the descriptor is polled at most about once a millisecond by pollKeyEvent.
    LookThrottle inputLook;
    SteadyTime lastInputPoll{};
    SteadyTime lastInputTime{};  // when bytes last arrived (a held Esc waits ~50 ms after)
    KeyDecoder decoder;
    std::vector<KeyEvent> decoded;  // scratch for the decoder, reused
    std::deque<KeyEvent> pending;   // decoded, not yet taken
    bool endOfInput = false;
    std::string frame;  // reused output buffer
};

// The notice shown instead of the screen while the terminal is smaller than 80x25.
inline constexpr std::string_view kEnlargeNotice = "Please enlarge the terminal to at least 80x25.";
// The notice as it fits a terminal of `width` x `height`: wrapped at blanks, shortened when
// even wrapped it is too tall, cut to the width as a last resort. One entry per row.
std::vector<std::string> enlargeNoticeLines(int width, int height);

// Why the program cannot use a terminal here (empty when stdin and stdout are terminals).
std::string terminalUnavailableReason();

// Enters raw mode and the alternate screen, sets the title, installs the restore-on-exit
// and signal handlers. Returns false when the terminal cannot be set up.
bool openTerminal(PosixTerminal& terminal, std::string_view title);
// Puts the terminal back exactly as it was. Safe to call twice.
void closeTerminal(PosixTerminal& terminal);

// Reads the terminal's size (kept when it cannot be read) and whether it is too small.
void readTerminalSize(PosixTerminal& terminal);

// The bytes that bring the terminal from what it shows (`shown`, cursor, colours, bells) to
// `screen`, and records `screen` as shown. No I/O: the renderer writes `out` in one go.
void buildFrame(PosixTerminal& terminal, const ConsoleScreen& screen, std::string& out);
// Shows the model now (diff against what the terminal shows).
void renderNow(PosixTerminal& terminal, const ConsoleScreen& screen);
// Shows the model when a frame is due (about 60 a second); cheap when it is not.
void renderIfDue(PosixTerminal& terminal, const ConsoleScreen& screen);
// Whether a frame is due now (renderIfDue's test without the rendering).
bool renderDue(PosixTerminal& terminal);

// The next key event without waiting, if one is there. Most calls cost no system call:
// the input is looked at about once a millisecond. End of input gives closedEvent().
// `screen` is repainted if the terminal was resized meanwhile.
std::optional<KeyEvent> pollKeyEvent(PosixTerminal& terminal, const ConsoleScreen& screen);
// Waits for the next key event; repaints `screen` when the terminal is resized meanwhile.
KeyEvent waitKeyEvent(PosixTerminal& terminal, const ConsoleScreen& screen);
// Sleeps `milliseconds`, or less when a key arrives: the sleep then ends at once, with the
// key read and decoded for the next poll to take (a lone Esc after its silence). Repaints
// `screen` when the terminal is resized meanwhile.
void sleepUntilKey(PosixTerminal& terminal, const ConsoleScreen& screen, int milliseconds);
// The next poll looks at the input, and the next renderIfDue at the clock, at once.
inline void lookAtOnce(PosixTerminal& terminal) {
    lookAtNextCall(terminal.inputLook);
    lookAtNextCall(terminal.renderLook);
}

}  // namespace vireo
