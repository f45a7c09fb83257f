// The widget's life (title, no wrapping), its frames and its keyboard.
#include "platform/web/web_terminal.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <thread>

// The page's side, in web_terminal.js (JavaScript bodies, which clang-format would mangle).
// clang-format off
// Writes bytes to the widget.
EM_JS(void, vireo_web_write, (const char* bytes, int length), {
    Module.vireoWeb.write(HEAPU8.slice(bytes, bytes + length));
});
EM_JS(void, vireo_web_set_title, (const char* title), { document.title = UTF8ToString(title); });
// Moves up to `capacity` typed bytes into `buffer`; returns how many.
EM_JS(int, vireo_web_take_input, (std::uint8_t* buffer, int capacity), {
    return Module.vireoWeb.takeInput(HEAPU8.subarray(buffer, buffer + capacity));
});
// Returns to the browser until bytes are typed, or `timeoutMs` passes (-1: no limit).
EM_ASYNC_JS(void, vireo_web_wait_for_input, (int timeoutMs), {
    await Module.vireoWeb.waitForInput(timeoutMs);
});
// Returns to the browser for one turn of its event loop (input, timers, painting).
EM_ASYNC_JS(void, vireo_web_browser_turn, (), { await Module.vireoWeb.browserTurn(); });
// clang-format on

namespace vireo {

namespace {

SteadyTime now() { return std::chrono::steady_clock::now(); }

// Decodes the bytes the page has queued.
void readInput(WebTerminal& terminal, SteadyTime at) {
    std::uint8_t bytes[256];
    for (;;) {
        const int count = vireo_web_take_input(bytes, static_cast<int>(sizeof bytes));
        if (count <= 0) return;
        takeBytes(terminal.keys, bytes, static_cast<std::size_t>(count), at);
    }
}

// Waits, with the browser running, until a key is decoded and waiting or `deadline` (when
// given) has passed. A held Esc becomes a key after its silence.
void awaitKey(WebTerminal& terminal, std::optional<SteadyTime> deadline) {
    for (;;) {
        readInput(terminal, now());
        if (keyWaiting(terminal.keys)) return;
        const SteadyTime at = now();
        if (const std::optional<SteadyTime> silence = silenceEnds(terminal.keys);
            silence && at >= *silence) {
            settleHeldBytes(terminal.keys, at, false);
            continue;
        }
        if (deadline && at >= *deadline) return;
        vireo_web_wait_for_input(keyWaitMilliseconds(terminal.keys, at, deadline));
        terminal.lastBrowserTurn = now();
    }
}

}  // namespace

std::string terminalUnavailableReason() { return ""; }

bool openTerminal(WebTerminal& terminal, std::string_view title) {
    if (terminal.open) return true;
    const std::string text(title);
    vireo_web_set_title(text.c_str());
    // No wrapping (the frames rely on the cursor staying in the last column) and no cursor
    // until the first frame places it.
    constexpr std::string_view enter = "\x1b[?7l\x1b[?25l";
    vireo_web_write(enter.data(), static_cast<int>(enter.size()));
    terminal.open = true;
    forgetShownScreen(terminal.shown);
    terminal.lastBrowserTurn = now();
    return true;
}

void closeTerminal(WebTerminal& terminal) {
    if (!terminal.open) return;
    constexpr std::string_view leave = "\x1b[0m\x1b[?7h";
    vireo_web_write(leave.data(), static_cast<int>(leave.size()));
    terminal.open = false;
    forgetShownScreen(terminal.shown);
}

WebTerminal::~WebTerminal() { closeTerminal(*this); }

void WebTerminal::lookAtOnce() {
    lookAtNextCall(pollPacing.throttle);
    lookAtNextCall(framePacing.throttle);
}

// A run at full speed comes here every few hundred passes; at most once a millisecond it
// looks at the page's queue, and every kBrowserTurnInterval it first gives the browser its
// turn (so a key typed during the run is in the queue by then).
std::optional<KeyEvent> WebTerminal::pollKey(const ConsoleScreen& /*screen*/) {
    if (keyWaiting(keys)) return takeKey(keys);
    if (!timeToLook(pollPacing.throttle)) return std::nullopt;
    SteadyTime at = now();
    if (!inputPollDueAt(pollPacing, at)) return std::nullopt;
    if (at - lastBrowserTurn >= kBrowserTurnInterval) {
        vireo_web_browser_turn();
        at = pollPacing.lastPoll = lastBrowserTurn = now();
    }
    readInput(*this, at);
    settleHeldBytes(keys, at, false);
    if (keyWaiting(keys)) return takeKey(keys);
    return std::nullopt;
}

KeyEvent WebTerminal::waitKey(const ConsoleScreen& /*screen*/) {
    lookAtNextCall(pollPacing.throttle);  // after a wait, polls look at once again
    awaitKey(*this, std::nullopt);
    return takeKey(keys);
}

void WebTerminal::sleep(const ConsoleScreen& /*screen*/, int milliseconds) {
    std::this_thread::yield();
    if (milliseconds > 0) awaitKey(*this, now() + std::chrono::milliseconds(milliseconds));
}

void WebTerminal::renderNow(const ConsoleScreen& screen) {
    if (!open) return;
    frame.clear();
    appendAnsiFrame(shown, screen, frame);
    if (!frame.empty()) vireo_web_write(frame.data(), static_cast<int>(frame.size()));
    framePacing.lastFrame = now();
}

bool WebTerminal::renderDue() {
    if (!open) return false;
    return timeToLook(framePacing.throttle) && frameDueAt(framePacing, now());
}

std::unique_ptr<TerminalBackend> openPlatformTerminal(std::string_view title) {
    auto terminal = std::make_unique<WebTerminal>();
    if (!openTerminal(*terminal, title)) return nullptr;
    return terminal;
}

// In the browser, main has returned to the page at its first key wait, and resumed since: a
// return from main would reach no one, so the program ends with its status here.
int programExitStatus(int exitCode) { std::exit(exitCode); }

}  // namespace vireo
