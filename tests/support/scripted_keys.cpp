/*
 * Feeds the console keys from a deque, front first. A poll and a wait both take the front key, but
 * only a poll obeys pollsFindNothing and closeWhenEmpty; a wait on an empty script reports input
 * closed at once. Sleeps are counted and never sleep.
 */
#include "support/scripted_keys.h"

#include <algorithm>

namespace vireo {

std::optional<KeyEvent> ScriptedKeys::pollKey(const ConsoleScreen& /*screen*/) {
    if (pollsFindNothing) return std::nullopt;
    if (!script.empty()) {
        const KeyEvent event = script.front();
        script.pop_front();
        return event;
    }
    if (closeWhenEmpty) return closedEvent();
    return std::nullopt;
}

KeyEvent ScriptedKeys::waitKey(const ConsoleScreen& screen) {
    if (recordScreens) screensAtKeyWaits.push_back(screen);
    if (script.empty()) return closedEvent();
    const KeyEvent event = script.front();
    script.pop_front();
    return event;
}

void ScriptedKeys::sleep(const ConsoleScreen& /*screen*/, int milliseconds) {
    ++sleeps;
    // A negative length adds nothing to the total, though the call is still counted.
    sleptMilliseconds += std::max(milliseconds, 0);
}

void typeKeys(ScriptedKeys& keys, std::string_view text) {
    for (char c : text) keys.script.push_back(characterKey(static_cast<std::uint8_t>(c)));
}

}  // namespace vireo
