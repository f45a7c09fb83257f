// The POSIX terminal backend: raw mode, alternate screen, title, a diff renderer of the
// console model, the key decoder on standard input, and restoring the terminal on every way
// out. This is the only code that talks to termios, signals and file descriptors; the
// functions every backend has are declared in terminal_backend.h.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/ansi_frame.h"
#include "console/console_screen.h"
#include "console/key_decoder.h"
#include "console/key_event.h"
#include "console/look_throttle.h"
#include "console/terminal_backend.h"

namespace vireo {

struct PosixTerminal {
    int inputFd = 0;
    int outputFd = 1;
    bool open = false;
    AnsiScreen shown;  // what the terminal shows now, for the diff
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

// Reads the terminal's size (kept when it cannot be read) and whether it is too small.
void readTerminalSize(PosixTerminal& terminal);

// The bytes that bring the terminal from what it shows to `screen` (the "enlarge" notice
// while it is too small), and records `screen` as shown. No I/O: the renderer writes `out`
// in one go.
void buildFrame(PosixTerminal& terminal, const ConsoleScreen& screen, std::string& out);

}  // namespace vireo
