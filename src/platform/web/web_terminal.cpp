// The widget's life (title, no wrapping), its frames and its keyboard.
#include "platform/web/web_terminal.h"

#include <emscripten.h>

#include <algorithm>
#include <climits>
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

constexpr auto kEscapeSilence = std::chrono::milliseconds(50);  // a lone Esc after this

SteadyTime now() { return std::chrono::steady_clock::now(); }

void moveDecodedToPending(WebTerminal& terminal) {
    for (const KeyEvent& event : terminal.decoded) terminal.pending.push_back(event);
    terminal.decoded.clear();
}

// Decodes the bytes the page has queued.
void readInput(WebTerminal& terminal, SteadyTime at) {
    std::uint8_t bytes[256];
    for (;;) {
        const int count = vireo_web_take_input(bytes, static_cast<int>(sizeof bytes));
        if (count <= 0) return;
        decodeBytes(terminal.decoder, bytes, static_cast<std::size_t>(count), terminal.decoded);
        moveDecodedToPending(terminal);
        terminal.lastInputTime = at;
    }
}

// A held Esc (or unfinished sequence) becomes keys after enough silence.
void settleHeldBytes(WebTerminal& terminal, SteadyTime at) {
    if (!decoderHasPartial(terminal.decoder) || at - terminal.lastInputTime < kEscapeSilence)
        return;
    decodeTimeout(terminal.decoder, terminal.decoded);
    moveDecodedToPending(terminal);
}

KeyEvent takePending(WebTerminal& terminal) {
    KeyEvent event = terminal.pending.front();
    terminal.pending.pop_front();
    return event;
}

// Milliseconds for a wait of `duration`, rounded up, between 0 and INT_MAX.
int waitMilliseconds(SteadyTime::duration duration) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, INT_MAX));
}

// Waits, with the browser running, until a key is decoded and waiting in `pending` or
// `deadline` (when given) has passed. A held Esc becomes a key after its silence.
void awaitKey(WebTerminal& terminal, std::optional<SteadyTime> deadline) {
    for (;;) {
        readInput(terminal, now());
        if (!terminal.pending.empty()) return;
        const SteadyTime at = now();
        int timeoutMs = deadline ? waitMilliseconds(*deadline - at) : -1;
        if (decoderHasPartial(terminal.decoder)) {
            const SteadyTime silenceEnds = terminal.lastInputTime + kEscapeSilence;
            if (at >= silenceEnds) {
                settleHeldBytes(terminal, silenceEnds);
                continue;
            }
            const int untilSilence = waitMilliseconds(silenceEnds - at);
            timeoutMs = timeoutMs < 0 ? untilSilence : std::min(timeoutMs, untilSilence);
        }
        if (deadline && at >= *deadline) return;
        vireo_web_wait_for_input(timeoutMs);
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
    lookAtNextCall(inputLook);
    lookAtNextCall(renderLook);
}

// A run at full speed comes here every few hundred passes; at most once a millisecond it
// looks at the page's queue, and every kBrowserTurnInterval it first gives the browser its
// turn (so a key typed during the run is in the queue by then).
std::optional<KeyEvent> WebTerminal::pollKey(const ConsoleScreen& /*screen*/) {
    if (!pending.empty()) return takePending(*this);
    SteadyTime at;
    if (!timeToLook(inputLook, at)) return std::nullopt;
    if (at - lastInputPoll < kInputPollInterval) return std::nullopt;
    if (at - lastBrowserTurn >= kBrowserTurnInterval) {
        vireo_web_browser_turn();
        at = lastBrowserTurn = now();
    }
    lastInputPoll = at;
    readInput(*this, at);
    settleHeldBytes(*this, at);
    if (!pending.empty()) return takePending(*this);
    return std::nullopt;
}

KeyEvent WebTerminal::waitKey(const ConsoleScreen& /*screen*/) {
    lookAtNextCall(inputLook);  // after a wait, polls look at once again
    awaitKey(*this, std::nullopt);
    return takePending(*this);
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
    lastFrame = now();
}

bool WebTerminal::renderDue() {
    if (!open) return false;
    SteadyTime at;
    return timeToLook(renderLook, at) && at - lastFrame >= kFrameInterval;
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
