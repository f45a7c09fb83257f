// The pacing every terminal backend shares: how often the keyboard is looked at, how often a
// frame is shown, and a throttle that keeps a function called on every run-loop pass from
// reading the clock each time. The backends read the clock; everything here is handed the
// time it was read at.
#pragma once

#include <chrono>
#include <cstdint>

namespace vireo {

using SteadyTime = std::chrono::steady_clock::time_point;

inline constexpr auto kInputPollInterval = std::chrono::milliseconds(1);
inline constexpr auto kFrameInterval = std::chrono::microseconds(16667);  // about 60 a second

// Lets a function called on every run-loop pass read the clock only now and then: every
// `stride` calls, where the stride doubles (up to 64) while calls come fast and drops back to
// 1 as soon as they come slowly, so slow loops still look on every call.
struct LookThrottle {
    std::uint32_t countdown = 0;  // calls until the next look at the clock
    std::uint32_t stride = 1;
    SteadyTime lastLook{};
};

// Counts a call: true when this one should read the clock and hand the time to lookedAt.
bool timeToLook(LookThrottle& throttle);
// The look of the call timeToLook chose, the clock read at `now`: looks less than 250 µs
// apart double the stride (up to 64), looks more than a millisecond apart bring it back to 1.
void lookedAt(LookThrottle& throttle, SteadyTime now);
// After the caller paused (a sleep, a key wait): the next call looks, whatever the stride
// the fast calls before the pause had built up.
inline void lookAtNextCall(LookThrottle& throttle) { throttle = LookThrottle{}; }

// The key poll: the input looked at no more than once a kInputPollInterval.
struct InputPacing {
    LookThrottle throttle;
    SteadyTime lastPoll{};
};
// The poll's look at the clock (timeToLook said yes), at `now`: whether to look at the
// input. When it says yes, the poll counts as made at `now`.
bool inputPollDueAt(InputPacing& pacing, SteadyTime now);

// The frames: about 60 a second.
struct FramePacing {
    LookThrottle throttle;
    SteadyTime lastFrame{};
};
// The frame check's look at the clock (timeToLook said yes), at `now`: whether a frame is
// due.
bool frameDueAt(FramePacing& pacing, SteadyTime now);

}  // namespace vireo
