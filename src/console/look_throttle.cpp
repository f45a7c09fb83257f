/*
 * Adapts how often the run loop's checks read the clock. timeToLook counts calls down; when it
 * says yes, the caller reads the clock and hands the time to inputPollDueAt or frameDueAt, which
 * call lookedAt to reset the countdown to the adapted stride.
 */
#include "console/look_throttle.h"

#include <algorithm>

namespace vireo {

bool timeToLook(LookThrottle& throttle) {
    // A countdown of 0 (a fresh throttle) or 1 looks; only lookedAt refills it.
    if (throttle.countdown > 1) {
        --throttle.countdown;
        return false;
    }
    return true;
}

void lookedAt(LookThrottle& throttle, SteadyTime now) {
    // Gaps between 250 µs and 1 ms leave the stride unchanged.
    if (now - throttle.lastLook < std::chrono::microseconds(250))
        throttle.stride = std::min(throttle.stride * 2, 64u);
    else if (now - throttle.lastLook > std::chrono::milliseconds(1)) throttle.stride = 1;
    throttle.countdown = throttle.stride;
    throttle.lastLook = now;
}

bool inputPollDueAt(InputPacing& pacing, SteadyTime now) {
    // The stride adapts on every look, even when the poll then turns out not to be due.
    lookedAt(pacing.throttle, now);
    if (now - pacing.lastPoll < kInputPollInterval) return false;
    pacing.lastPoll = now;
    return true;
}

bool frameDueAt(FramePacing& pacing, SteadyTime now) {
    lookedAt(pacing.throttle, now);
    return now - pacing.lastFrame >= kFrameInterval;
}

}  // namespace vireo
