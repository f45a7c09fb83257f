// The real terminal behind the console, one kind per build: the POSIX terminal
// (posix_terminal.h), the Windows console (windows_console.h) or the browser's terminal
// widget (platform/web/web_terminal.h); the build compiles exactly one of them. The console
// and main reach it only through the functions declared here, which each backend defines
// for its own record.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console_screen.h"
#include "console/key_event.h"

namespace vireo {

#ifdef _WIN32
struct WindowsConsole;
using TerminalBackend = WindowsConsole;
#elif defined(__EMSCRIPTEN__)
struct WebTerminal;
using TerminalBackend = WebTerminal;
#else
struct PosixTerminal;
using TerminalBackend = PosixTerminal;
#endif

// Why the program cannot use a terminal here (empty when standard input and standard
// output both are one).
std::string terminalUnavailableReason();

// Takes the terminal: raw key input, an 80x25 screen, the title; and arranges for it to be
// put back on every way out of the process. False when it cannot be set up.
bool openTerminal(TerminalBackend& terminal, std::string_view title);
// Puts the terminal back as it was. Safe to call twice.
void closeTerminal(TerminalBackend& terminal);

// The next key-down event without waiting, if one is there; end of input gives
// closedEvent(). Most calls cost no system call: the input is looked at about once a
// millisecond. `screen` is repainted when the terminal needs it (after a resize).
std::optional<KeyEvent> pollKeyEvent(TerminalBackend& terminal, const ConsoleScreen& screen);
// Waits for the next key-down event (or the end of input).
KeyEvent waitKeyEvent(TerminalBackend& terminal, const ConsoleScreen& screen);
// The next poll looks at the input, and the next renderIfDue at the clock, at once.
void lookAtOnce(TerminalBackend& terminal);

// Shows the model now, writing only what changed since the last frame.
void renderNow(TerminalBackend& terminal, const ConsoleScreen& screen);
// Shows the model when a frame is due (about 60 a second); cheap when it is not.
void renderIfDue(TerminalBackend& terminal, const ConsoleScreen& screen);
// Whether a frame is due now (renderIfDue's test without the rendering).
bool renderDue(TerminalBackend& terminal);

// Sleeps `milliseconds`, or less when a key arrives: the sleep then ends at once, with the
// key read for the next poll to take. Repaints `screen` when the terminal needs it.
void sleepUntilKey(TerminalBackend& terminal, const ConsoleScreen& screen, int milliseconds);

}  // namespace vireo
