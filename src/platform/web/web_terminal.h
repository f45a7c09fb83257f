// The browser backend: the console model drawn into a terminal widget on the page (xterm.js)
// as the same changed-cells ANSI frames the POSIX backend writes, and the bytes the widget
// reports for keys fed to the same key decoder. Key waits and sleeps hand the browser its
// turn (Asyncify); a run at full speed hands it its turn every few milliseconds from the key
// poll, so the page keeps drawing and typing. The page's side is web_terminal.js. The
// functions every backend has are declared in terminal_backend.h.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console/ansi_frame.h"
#include "console/key_decoder.h"
#include "console/key_event.h"
#include "console/look_throttle.h"
#include "console/terminal_backend.h"

namespace vireo {

// How long a run at full speed keeps the browser waiting at most: a little less than one
// of its frames, so that the page paints and takes keys at its own pace.
inline constexpr auto kBrowserTurnInterval = std::chrono::milliseconds(12);

struct WebTerminal {
    bool open = false;
    AnsiScreen shown;   // what the widget shows, for the diff
    std::string frame;  // reused output buffer
    SteadyTime lastFrame{};
    LookThrottle renderLook;
    // Input: the page's key queue is looked at at most about once a millisecond by
    // pollKeyEvent, and the browser given its turn at most every kBrowserTurnInterval.
    LookThrottle inputLook;
    SteadyTime lastInputPoll{};
    SteadyTime lastInputTime{};  // when bytes last arrived (a held Esc waits ~50 ms after)
    SteadyTime lastBrowserTurn{};
    KeyDecoder decoder;
    std::vector<KeyEvent> decoded;  // scratch for the decoder, reused
    std::deque<KeyEvent> pending;   // decoded, not yet taken
};

}  // namespace vireo
