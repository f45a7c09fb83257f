// Key events from the bytes a terminal sends, for the backends that read bytes (the POSIX
// terminal, the browser's widget): the key decoder, the keys decoded and not yet taken, and
// when held bytes (a lone Esc, the start of a sequence) give up waiting for the rest of
// their key. Handed the time, never reading the clock.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "console/key_decoder.h"
#include "console/key_event.h"
#include "console/look_throttle.h"

namespace vireo {

// How long held bytes wait for the rest of their key: a lone Esc is Esc after this much
// silence.
inline constexpr auto kEscapeSilence = std::chrono::milliseconds(50);

struct KeyInput {
    KeyDecoder decoder;
    std::vector<KeyEvent> decoded;  // scratch for the decoder, reused
    std::deque<KeyEvent> pending;   // decoded, not yet taken
    SteadyTime lastBytes{};         // when bytes last came
};

// Decodes the bytes of one read, which came at `now`.
void takeBytes(KeyInput& input, const std::uint8_t* bytes, std::size_t count, SteadyTime now);
// When the held bytes stop waiting for the rest of their key; nothing when none are held.
std::optional<SteadyTime> silenceEnds(const KeyInput& input);
// The held bytes as keys (or dropped, when they are the start of no key) once their silence
// has ended at `now`, or at once when the input has ended.
void settleHeldBytes(KeyInput& input, SteadyTime now, bool inputEnded);
// How long a key wait at `now` may sleep before it has to look again: until `deadline` (when
// given) or until the held bytes' silence ends, whichever comes first; -1 when nothing
// limits it. In whole milliseconds, rounded up, at most INT_MAX.
int keyWaitMilliseconds(const KeyInput& input, SteadyTime now, std::optional<SteadyTime> deadline);
inline bool keyWaiting(const KeyInput& input) { return !input.pending.empty(); }
// The oldest key decoded and not yet taken (keyWaiting must be true).
KeyEvent takeKey(KeyInput& input);

}  // namespace vireo
