#include "console/look_throttle.h"

#include <algorithm>

namespace vireo {

bool timeToLook(LookThrottle& throttle, SteadyTime& now) {
    if (throttle.countdown > 1) {
        --throttle.countdown;
        return false;
    }
    now = std::chrono::steady_clock::now();
    if (now - throttle.lastLook < std::chrono::microseconds(250))
        throttle.stride = std::min(throttle.stride * 2, 64u);
    else if (now - throttle.lastLook > std::chrono::milliseconds(1)) throttle.stride = 1;
    throttle.countdown = throttle.stride;
    throttle.lastLook = now;
    return true;
}

}  // namespace vireo
