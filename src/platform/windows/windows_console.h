// The Windows console backend: the program's own 80x25 screen buffer, shown while the
// program runs, written cell by cell from the model (only what changed); key-down events
// from the console's input records (they carry their own virtual-key codes, so no decoder);
// the title; and the console put back on every way out (windows_restore.h). What every
// backend does is declared in terminal_backend.h.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console_screen.h"
#include "console/key_event.h"
#include "console/look_throttle.h"
#include "console/terminal_backend.h"

namespace vireo {

// The handles are Windows handles, kept as void* so that this header needs no Windows one.
struct WindowsConsole final : TerminalBackend {
    void* input = nullptr;         // the console input buffer (standard input)
    void* output = nullptr;        // the screen buffer the user had (standard output)
    void* screenBuffer = nullptr;  // the program's own, active while open
    bool open = false;
    // What the screen buffer holds, for the diff; empty until the first frame.
    std::vector<Cell> shown;
    int shownCursorX = -1, shownCursorY = -1;
    std::uint32_t shownBellCount = 0;
    FramePacing framePacing;
    // Input: the input buffer is looked at at most about once a millisecond by pollKey.
    InputPacing pollPacing;
    std::deque<KeyEvent> pending;  // read, not yet taken
    bool endOfInput = false;

    WindowsConsole() = default;
    ~WindowsConsole() override;
    std::optional<KeyEvent> pollKey(const ConsoleScreen& screen) override;
    KeyEvent waitKey(const ConsoleScreen& screen) override;
    void lookAtOnce() override;
    void renderNow(const ConsoleScreen& screen) override;
    bool renderDue() override;
    void sleep(const ConsoleScreen& screen, int milliseconds) override;
    [[nodiscard]] LookPace lookPace() const override { return LookPace::EveryStride; }
};

// Takes the console: its own screen buffer, key events, the title; and arranges for it to be
// put back on every way out of the process. False when it cannot be set up.
bool openTerminal(WindowsConsole& console, std::string_view title);
// Puts the console back as it was. Safe to call twice; the destructor calls it too.
void closeTerminal(WindowsConsole& console);

}  // namespace vireo
