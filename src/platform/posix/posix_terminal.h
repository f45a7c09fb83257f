// The POSIX terminal backend: raw mode, alternate screen, title, a diff renderer of the
// console model, the key decoder on standard input, and restoring the terminal on every way
// out. This is the only code that talks to termios, signals and terminal descriptors; what
// every backend does is declared in terminal_backend.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/ansi_frame.h"
#include "console/console_screen.h"
#include "console/key_event.h"
#include "console/key_input.h"
#include "console/look_throttle.h"
#include "console/terminal_backend.h"

namespace vireo {

struct PosixTerminal final : TerminalBackend {
    int inputFd = 0;
    int outputFd = 1;
    bool open = false;
    AnsiScreen shown;  // what the terminal shows now, for the diff
    int width = 80, height = 25;
    bool tooSmall = false;
    bool noticeShown = false;  // the "enlarge the terminal" notice is on the screen
    FramePacing framePacing;
    // Input: the descriptor is polled at most about once a millisecond by pollKey.
    InputPacing pollPacing;
    KeyInput keys;
    bool endOfInput = false;
    std::string frame;  // reused output buffer

    PosixTerminal() = default;
    ~PosixTerminal() override;
    std::optional<KeyEvent> pollKey(const ConsoleScreen& screen) override;
    KeyEvent waitKey(const ConsoleScreen& screen) override;
    void lookAtOnce() override;
    void renderNow(const ConsoleScreen& screen) override;
    bool renderDue() override;
    void sleep(const ConsoleScreen& screen, int milliseconds) override;
    [[nodiscard]] LookPace lookPace() const override { return LookPace::EveryStride; }
};

// Takes the terminal: raw key input, an 80x25 screen, the title; and arranges for it to be
// put back on every way out of the process. False when it cannot be set up.
bool openTerminal(PosixTerminal& terminal, std::string_view title);
// Puts the terminal back as it was. Safe to call twice; the destructor calls it too.
void closeTerminal(PosixTerminal& terminal);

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
