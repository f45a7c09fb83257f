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

struct PosixTerminal {
    int inputFd = 0;
    int outputFd = 1;
    bool open = false;
    // What the terminal shows now, for the diff; empty until the first full paint.
    std::vector<Cell> shown;
    int shownCursorX = -1, shownCursorY = -1;
    std::uint32_t shownBellCount = 0;
    int width = 80, height = 25;
    bool tooSmall = false;
    std::chrono::steady_clock::time_point lastFrame{};
    std::uint32_t pollCountdown = 0;  // iterations until the next real look at the input
    KeyDecoder decoder;
    std::deque<KeyEvent> pending;  // decoded, not yet taken
    bool endOfInput = false;
    std::string frame;  // reused output buffer
};

// Why the program cannot use a terminal here (empty when stdin and stdout are terminals).
std::string terminalUnavailableReason();

// Enters raw mode and the alternate screen, sets the title, installs the restore-on-exit
// and signal handlers. Returns false when the terminal cannot be set up.
bool openTerminal(PosixTerminal& terminal, std::string_view title);
// Puts the terminal back exactly as it was. Safe to call twice.
void closeTerminal(PosixTerminal& terminal);

// Shows the model now (diff against what the terminal shows).
void renderNow(PosixTerminal& terminal, const ConsoleScreen& screen);
// Shows the model when a frame is due (about 60 a second); cheap when it is not.
void renderIfDue(PosixTerminal& terminal, const ConsoleScreen& screen);

// The next key event without waiting, if one is there. Most calls cost no system call:
// the input is looked at about once a millisecond. End of input gives closedEvent().
// `screen` is repainted if the terminal was resized meanwhile.
std::optional<KeyEvent> pollKeyEvent(PosixTerminal& terminal, const ConsoleScreen& screen);
// Waits for the next key event; repaints `screen` when the terminal is resized meanwhile.
KeyEvent waitKeyEvent(PosixTerminal& terminal, const ConsoleScreen& screen);

}  // namespace vireo
