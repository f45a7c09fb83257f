// The browser backend: the console model drawn into a terminal widget on the page (xterm.js)
// as the same changed-cells ANSI frames the POSIX backend writes, and the bytes the widget
// reports for keys fed to the same key decoder. Key waits and sleeps hand the browser its
// turn (Asyncify); a run at full speed hands it its turn every few milliseconds from the key
// poll, so the page keeps drawing and typing. The page's side is web_terminal.js. What
// every backend does is declared in terminal_backend.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/ansi_frame.h"
#include "console/key_event.h"
#include "console/key_input.h"
#include "console/look_throttle.h"
#include "console/terminal_backend.h"

namespace vireo {

// How long a run at full speed keeps the browser waiting at most: a little less than one
// of its frames, so that the page paints and takes keys at its own pace.
inline constexpr auto kBrowserTurnInterval = std::chrono::milliseconds(12);

struct WebTerminal final : TerminalBackend {
    bool open = false;
    AnsiScreen shown;   // what the widget shows, for the diff
    std::string frame;  // reused output buffer
    FramePacing framePacing;
    // Input: the page's key queue is looked at at most about once a millisecond by
    // pollKey, and the browser given its turn at most every kBrowserTurnInterval.
    InputPacing pollPacing;
    SteadyTime lastBrowserTurn{};
    KeyInput keys;

    WebTerminal() = default;
    ~WebTerminal() override;
    std::optional<KeyEvent> pollKey(const ConsoleScreen& screen) override;
    KeyEvent waitKey(const ConsoleScreen& screen) override;
    void lookAtOnce() override;
    void renderNow(const ConsoleScreen& screen) override;
    bool renderDue() override;
    void sleep(const ConsoleScreen& screen, int milliseconds) override;
    [[nodiscard]] LookPace lookPace() const override { return LookPace::EveryStride; }
};

// Takes the widget: the title, no wrapping. False when it cannot be set up.
bool openTerminal(WebTerminal& terminal, std::string_view title);
// Leaves the widget as it was. Safe to call twice; the destructor calls it too.
void closeTerminal(WebTerminal& terminal);

}  // namespace vireo
