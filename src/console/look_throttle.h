// The pacing both terminal backends share: how often the keyboard is looked at, how often a
// frame is shown, and a throttle that keeps a function called on every run-loop pass from
// reading the clock each time.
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

// True when this call should look; `now` is then the current time.
bool timeToLook(LookThrottle& throttle, SteadyTime& now);
// After the caller paused (a sleep, a key wait): the next call looks, whatever the stride
// the fast calls before the pause had built up.
inline void lookAtNextCall(LookThrottle& throttle) { throttle = LookThrottle{}; }

}  // namespace vireo
