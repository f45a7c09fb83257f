/*
 * Feeds each read's bytes through the key decoder into a queue of keys not yet taken, and tracks
 * when held partial bytes stop waiting for the rest of their key. takeBytes decodes and stamps the
 * arrival time. A waiting caller sleeps for keyWaitMilliseconds, then calls settleHeldBytes, which
 * flushes held bytes through decodeTimeout once their silence has passed. takeKey pops the oldest
 * key.
 */
#include "console/key_input.h"

#include <algorithm>
#include <climits>

namespace vireo {

namespace {

// Milliseconds for a wait of `duration`, rounded up, between 0 and INT_MAX.
int waitMilliseconds(SteadyTime::duration duration) {
    // Rounding up keeps a wait of 0.2 ms at 1 ms rather than 0, which would wake before the
    // silence ends; a past time clamps to 0.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, INT_MAX));
}

void moveDecodedToPending(KeyInput& input) {
    for (const KeyEvent& event : input.decoded) input.pending.push_back(event);
    input.decoded.clear();
}

}  // namespace

void takeBytes(KeyInput& input, const std::uint8_t* bytes, std::size_t count, SteadyTime now) {
    decodeBytes(input.decoder, bytes, count, input.decoded);
    moveDecodedToPending(input);
    input.lastBytes = now;
}

std::optional<SteadyTime> silenceEnds(const KeyInput& input) {
    if (!decoderHasPartial(input.decoder)) return std::nullopt;
    return input.lastBytes + kEscapeSilence;
}

void settleHeldBytes(KeyInput& input, SteadyTime now, bool inputEnded) {
    const std::optional<SteadyTime> ends = silenceEnds(input);
    // Once input has ended no byte can complete the held ones, so they are settled without waiting
    // for the silence.
    if (!ends || (!inputEnded && now < *ends)) return;
    decodeTimeout(input.decoder, input.decoded);
    moveDecodedToPending(input);
}

int keyWaitMilliseconds(const KeyInput& input, SteadyTime now, std::optional<SteadyTime> deadline) {
    int timeoutMs = deadline ? waitMilliseconds(*deadline - now) : -1;
    if (const std::optional<SteadyTime> ends = silenceEnds(input)) {
        const int untilSilence = waitMilliseconds(*ends - now);
        // A -1 means no deadline, so the silence alone limits the wait; a deadline in 30 ms and a
        // silence ending in 12 ms give 12.
        timeoutMs = timeoutMs < 0 ? untilSilence : std::min(timeoutMs, untilSilence);
    }
    return timeoutMs;
}

KeyEvent takeKey(KeyInput& input) {
    const KeyEvent event = input.pending.front();
    input.pending.pop_front();
    return event;
}

}  // namespace vireo
