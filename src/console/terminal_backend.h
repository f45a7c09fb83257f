// The seam between the console and what shows it and types into it: a terminal backend.
// Each platform has its own in src/platform/ (the POSIX terminal, the Windows console, the
// browser's terminal widget), and the build links the one of its platform; tests and
// benchmarks give the console scripted keys instead (tests/support/scripted_keys.h). The
// console reaches a backend only through this interface; main opens the platform's with
// openPlatformTerminal.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_screen.h"
#include "console/key_event.h"

namespace vireo {

// How often the run loop must look at a backend (poll for a key, show a due frame).
enum class LookPace : std::uint8_t {
    EveryPass,    // on every pass: keys are waiting to be taken one a pass, or an end to report
    EveryStride,  // once in a stride of passes: a real terminal, which throttles by the clock
    Never,        // not at all: nothing will ever come (scripted keys that ran out)
};

struct TerminalBackend {
    TerminalBackend() = default;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;
    // Puts a real terminal back as it was.
    virtual ~TerminalBackend() = default;

    // The next key-down event without waiting, if one is there; end of input gives
    // closedEvent(). Cheap enough for every run-loop pass: a real terminal looks at its input
    // about once a millisecond. `screen` is repainted when the terminal needs it (after a
    // resize).
    virtual std::optional<KeyEvent> pollKey(const ConsoleScreen& screen) = 0;
    // Waits for the next key-down event (or the end of input), with `screen` on show.
    virtual KeyEvent waitKey(const ConsoleScreen& screen) = 0;
    // After a pause (a key wait, a sleep): the next pollKey looks at the input, and the next
    // renderDue at the clock, at once.
    virtual void lookAtOnce() = 0;

    // Shows `screen` now, writing only what changed since the last frame.
    virtual void renderNow(const ConsoleScreen& screen) = 0;
    // Whether a frame is due now (about 60 a second); cheap when it is not.
    virtual bool renderDue() = 0;

    // Gives up the processor, then sleeps `milliseconds` (when above 0), or less when a key
    // arrives: the sleep then ends at once, with the key kept for the next poll. Repaints
    // `screen` when the terminal needs it.
    virtual void sleep(const ConsoleScreen& screen, int milliseconds) = 0;

    // How often the run loop must look at this backend now.
    [[nodiscard]] virtual LookPace lookPace() const = 0;
};

// --- Defined by the platform's backend ---

// Why the program cannot use a terminal here (empty when it can: standard input and
// standard output both are one).
std::string terminalUnavailableReason();
// Takes the platform's terminal: raw key input, an 80x25 screen, the title; and arranges for
// it to be put back on every way out of the process (and when the backend is destroyed).
// Null when it cannot be set up.
std::unique_ptr<TerminalBackend> openPlatformTerminal(std::string_view title);
// The status main returns once the terminal is put back. Where main has long returned to
// its caller (in the browser, at the first key wait) the program ends here instead, so that
// the page hears of it.
int programExitStatus(int exitCode);

}  // namespace vireo
