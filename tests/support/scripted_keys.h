// Scripted keys: the console's backend for tests and benchmarks. Keys come from a script,
// nothing is shown, and no sleep sleeps. When the script runs out, the next read is the
// "input closed" event, unless `closeWhenEmpty` is off (then a poll finds nothing, and the
// run loop never looks again). With `recordScreens` on, every waiting key read keeps a copy
// of the screen it waited on. The sleeps asked of it are counted with their length.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console_screen.h"
#include "console/key_event.h"
#include "console/terminal_backend.h"

namespace vireo {

struct ScriptedKeys final : TerminalBackend {
    std::deque<KeyEvent> script;
    bool closeWhenEmpty = true;
    // While set, polls find nothing (not even the end of input); key waits still take keys.
    bool pollsFindNothing = false;
    bool recordScreens = false;
    std::vector<ConsoleScreen> screensAtKeyWaits;
    int sleeps = 0;
    std::int64_t sleptMilliseconds = 0;

    std::optional<KeyEvent> pollKey(const ConsoleScreen& screen) override;
    KeyEvent waitKey(const ConsoleScreen& screen) override;
    void lookAtOnce() override {}
    void renderNow(const ConsoleScreen& /*screen*/) override {}
    bool renderDue() override { return false; }
    void sleep(const ConsoleScreen& screen, int milliseconds) override;
    // Looked at on every pass while it holds keys or has the end of input to report; one
    // that has run out and stays open is never looked at, so batches may run any length.
    [[nodiscard]] LookPace lookPace() const override {
        return !script.empty() || closeWhenEmpty ? LookPace::EveryPass : LookPace::Never;
    }
};

// Queues typed text: each character one keystroke.
void typeKeys(ScriptedKeys& keys, std::string_view text);

}  // namespace vireo
