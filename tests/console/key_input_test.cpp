// Keys from a terminal's bytes with times given: a lone Esc (or the start of a sequence)
// waits for the rest of its key until 50 ms of silence, or the end of the input.
#include "console/key_input.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vireo {
namespace {

using std::chrono::milliseconds;

const SteadyTime kStart = SteadyTime{} + std::chrono::hours(1);

void send(KeyInput& input, std::string_view bytes, SteadyTime at) {
    takeBytes(input, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), at);
}

TEST(KeyInput, CompleteKeysWaitAtOnceInOrder) {
    KeyInput input;
    send(input, "a\x1b[15~", kStart);
    ASSERT_TRUE(keyWaiting(input));
    EXPECT_EQ(takeKey(input), characterKey('a'));
    EXPECT_EQ(takeKey(input), specialKey(functionKey(5)));
    EXPECT_FALSE(keyWaiting(input));
    EXPECT_EQ(silenceEnds(input), std::nullopt) << "nothing held";
}

TEST(KeyInput, ALoneEscIsEscAfter50MillisecondsOfSilence) {
    KeyInput input;
    send(input, "\x1b", kStart);
    EXPECT_EQ(silenceEnds(input), kStart + kEscapeSilence);
    settleHeldBytes(input, kStart + kEscapeSilence - milliseconds(1), false);
    EXPECT_FALSE(keyWaiting(input)) << "still waiting for the rest of a sequence";
    settleHeldBytes(input, kStart + kEscapeSilence, false);
    ASSERT_TRUE(keyWaiting(input));
    EXPECT_EQ(takeKey(input), characterKey(27));
    EXPECT_EQ(silenceEnds(input), std::nullopt);
    EXPECT_GE(kEscapeSilence, milliseconds(50));
}

// Bytes of the same key that come later start the silence again.
TEST(KeyInput, MoreBytesStartTheSilenceAgain) {
    KeyInput input;
    send(input, "\x1b[", kStart);
    send(input, "1", kStart + milliseconds(40));
    EXPECT_EQ(silenceEnds(input), kStart + milliseconds(40) + kEscapeSilence);
    settleHeldBytes(input, kStart + kEscapeSilence, false);
    EXPECT_FALSE(keyWaiting(input));
    send(input, "5~", kStart + milliseconds(60));
    ASSERT_TRUE(keyWaiting(input));
    EXPECT_EQ(takeKey(input), specialKey(functionKey(5)));
}

TEST(KeyInput, TheEndOfTheInputSettlesAtOnce) {
    KeyInput input;
    send(input, "\x1b", kStart);
    settleHeldBytes(input, kStart, true);
    ASSERT_TRUE(keyWaiting(input));
    EXPECT_EQ(takeKey(input), characterKey(27));
}

// How long a key wait sleeps before it looks again: to its deadline, to the end of the
// held bytes' silence, whichever is first; no limit without either.
TEST(KeyInput, AKeyWaitSleepsToTheDeadlineOrTheSilenceWhicheverIsFirst) {
    KeyInput input;
    EXPECT_EQ(keyWaitMilliseconds(input, kStart, std::nullopt), -1);
    EXPECT_EQ(keyWaitMilliseconds(input, kStart, kStart + milliseconds(7)), 7);
    EXPECT_EQ(keyWaitMilliseconds(input, kStart, kStart - milliseconds(7)), 0) << "overdue";
    EXPECT_EQ(keyWaitMilliseconds(input, kStart, kStart + std::chrono::microseconds(1500)), 2)
        << "rounded up";
    send(input, "\x1b", kStart);
    EXPECT_EQ(keyWaitMilliseconds(input, kStart + milliseconds(10), std::nullopt), 40);
    EXPECT_EQ(keyWaitMilliseconds(input, kStart + milliseconds(10), kStart + milliseconds(30)), 20);
    EXPECT_EQ(keyWaitMilliseconds(input, kStart, kStart + std::chrono::hours(1000)), 50);
}

}  // namespace
}  // namespace vireo
