// The pacing the terminal backends share, with times given: how often a function called on
// every pass reads the clock, the key poll's once a millisecond, and the frames' 60 a second.
#include "console/look_throttle.h"

#include <gtest/gtest.h>

namespace vireo {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

const SteadyTime kStart = SteadyTime{} + std::chrono::hours(1);

// The calls up to and including the next that looks.
int callsUntilLook(LookThrottle& throttle) {
    int calls = 1;
    while (!timeToLook(throttle)) ++calls;
    return calls;
}

// Looks that come fast double the stride, up to 64 calls between two looks; the calls
// between the looks count down without the clock.
TEST(LookThrottle, FastLooksStretchTheStrideUpTo64) {
    LookThrottle throttle;
    SteadyTime now = kStart;
    ASSERT_TRUE(timeToLook(throttle)) << "the first call looks";
    lookedAt(throttle, now);
    EXPECT_EQ(throttle.stride, 1u) << "the first look follows none";
    for (std::uint32_t expected : {2u, 4u, 8u, 16u, 32u, 64u, 64u}) {
        EXPECT_EQ(callsUntilLook(throttle), static_cast<int>(throttle.stride));
        now += microseconds(100);
        lookedAt(throttle, now);
        EXPECT_EQ(throttle.stride, expected);
    }
}

// A look more than a millisecond after the last brings the stride back to 1; one between
// 250 µs and a millisecond keeps it.
TEST(LookThrottle, SlowLooksBringTheStrideBack) {
    struct Case {
        SteadyTime::duration gap;
        std::uint32_t stride;
    };
    for (const Case& c : {Case{microseconds(249), 64}, Case{microseconds(250), 32},
                          Case{milliseconds(1), 32}, Case{microseconds(1001), 1}}) {
        LookThrottle throttle{32, 32, kStart};
        lookedAt(throttle, kStart + c.gap);
        EXPECT_EQ(throttle.stride, c.stride) << c.gap.count();
        EXPECT_EQ(throttle.countdown, c.stride) << c.gap.count();
    }
}

// After a pause the next call looks, whatever the stride.
TEST(LookThrottle, LookAtNextCallForgetsTheStride) {
    LookThrottle throttle{64, 64, kStart};
    EXPECT_FALSE(timeToLook(throttle));
    lookAtNextCall(throttle);
    EXPECT_TRUE(timeToLook(throttle));
}

TEST(InputPacing, TheInputIsLookedAtOnceAMillisecondAtMost) {
    InputPacing pacing;
    EXPECT_TRUE(inputPollDueAt(pacing, kStart)) << "the first poll looks";
    EXPECT_FALSE(inputPollDueAt(pacing, kStart + microseconds(999)));
    EXPECT_TRUE(inputPollDueAt(pacing, kStart + milliseconds(1)));
    EXPECT_EQ(pacing.lastPoll, kStart + milliseconds(1));
    EXPECT_FALSE(inputPollDueAt(pacing, kStart + microseconds(1999)))
        << "counted from the last poll that looked";
}

TEST(FramePacing, AFrameIsDueAFrameIntervalAfterTheLast) {
    FramePacing pacing;
    pacing.lastFrame = kStart;
    EXPECT_FALSE(frameDueAt(pacing, kStart + kFrameInterval - microseconds(1)));
    EXPECT_TRUE(frameDueAt(pacing, kStart + kFrameInterval));
    EXPECT_EQ(pacing.throttle.lastLook, kStart + kFrameInterval) << "the look counts";
    EXPECT_GE(kFrameInterval, milliseconds(16));
    EXPECT_LE(kFrameInterval, milliseconds(17));
}

}  // namespace
}  // namespace vireo
