// The POSIX terminal's keyboard in real time, on a pipe: a lone Esc after its silence, and
// the run loop's sleeps, which keys end early. These wait on the clock (tens of
// milliseconds each), so they carry the label realtime.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include "console/console.h"
#include "platform/posix/pipe_input.h"

namespace vireo {
namespace {

TEST(TerminalInput, WaitDeliversLoneEscAfterSilence) {
    PipeInput input;
    input.send("\x1b");
    EXPECT_EQ(input.terminal.waitKey(input.screen), characterKey(27));
}

TEST(TerminalInput, PollDeliversLoneEscAfterSilence) {
    PipeInput input;
    input.send("\x1b");
    EXPECT_EQ(input.pollUntilKey(), characterKey(27));
}

// A sleep of the run loop (slow mode allows up to 2147483647 ms) ends when a key arrives,
// whether it is already there or comes while the sleep lasts, and the next poll takes it.
// Each case runs in a child process with an alarm, so that a sleep that ignores the key
// fails the test instead of hanging it.
struct SleepCase {
    const char* name;
    const char* bytes;
    bool typedDuringTheSleep;
    KeyEvent key;
};

class LongSleep : public ::testing::TestWithParam<SleepCase> {};

TEST_P(LongSleep, EndsWhenAKeyArrivesAndTheNextPollTakesIt) {
    const SleepCase c = GetParam();
    EXPECT_EXIT(
        {
            ::alarm(30);  // a blind sleep would last 24 days
            PipeInput input;
            Console console;
            console.backend = &input.terminal;
            std::thread typist;
            if (c.typedDuringTheSleep) {
                typist = std::thread([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    input.send(c.bytes);
                });
            } else {
                input.send(c.bytes);
            }
            sleepMilliseconds(console, INT_MAX);
            if (typist.joinable()) typist.join();
            std::exit(pollKeyEvent(console) == c.key ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LongSleep,
    ::testing::Values(SleepCase{"KeyBefore", "k", false, characterKey('k')},
                      SleepCase{"KeyDuring", "k", true, characterKey('k')},
                      SleepCase{"EscBefore", "\x1b", false, characterKey(27)},  // after its silence
                      SleepCase{"EscDuring", "\x1b", true, characterKey(27)},
                      SleepCase{"F5During", "\x1b[15~", true, specialKey(functionKey(5))}),
    [](const ::testing::TestParamInfo<SleepCase>& param) { return param.param.name; });

// End of input is no key: the sleep lasts its time, and the next poll reports the end.
TEST(TerminalInput, SleepAfterEndOfInputLastsAndThePollReportsTheEnd) {
    PipeInput input;
    Console console;
    console.backend = &input.terminal;
    input.closeWriter();
    sleepMilliseconds(console, 5);
    EXPECT_EQ(pollKeyEvent(console), closedEvent());
}

}  // namespace
}  // namespace vireo
