// The keyboard side of the terminal backend on a pipe instead of a terminal: bytes in,
// key events out, and the end of input when the writer goes away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>

#include "console/console.h"
#include "platform/posix/posix_terminal.h"

namespace vireo {
namespace {

struct PipeInput {
    int fds[2] = {-1, -1};
    PosixTerminal terminal;
    ConsoleScreen screen;
    PipeInput() {
        EXPECT_EQ(::pipe(fds), 0);
        terminal.inputFd = fds[0];
    }
    ~PipeInput() {
        ::close(fds[0]);
        closeWriter();
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void closeWriter() {
        if (fds[1] >= 0) ::close(fds[1]);
        fds[1] = -1;
    }
    // Polls until a key comes; the input is looked at only now and then, so this may take a
    // few calls. Gives up (no key) after a generous while.
    std::optional<KeyEvent> pollUntilKey() {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp)
            if (auto key = terminal.pollKey(screen)) return key;
        return std::nullopt;
    }
};

TEST(TerminalInput, WaitReturnsOneKeyPerCallThenEndOfInput) {
    PipeInput input;
    input.send("r\x1b[15~");
    input.closeWriter();
    EXPECT_EQ(input.terminal.waitKey(input.screen), characterKey('r'));
    EXPECT_EQ(input.terminal.waitKey(input.screen), specialKey(functionKey(5)));
    EXPECT_EQ(input.terminal.waitKey(input.screen), closedEvent());
    EXPECT_EQ(input.terminal.waitKey(input.screen), closedEvent()) << "stays closed";
}

TEST(TerminalInput, WaitDeliversLoneEscAfterSilence) {
    PipeInput input;
    input.send("\x1b");
    EXPECT_EQ(input.terminal.waitKey(input.screen), characterKey(27));
}

TEST(TerminalInput, HeldEscIsDeliveredAtEndOfInput) {
    PipeInput input;
    input.send("x\x1b");
    input.closeWriter();
    EXPECT_EQ(input.terminal.waitKey(input.screen), characterKey('x'));
    EXPECT_EQ(input.terminal.waitKey(input.screen), characterKey(27));
    EXPECT_EQ(input.terminal.waitKey(input.screen), closedEvent());
}

TEST(TerminalInput, PollFindsKeysAndEndOfInput) {
    PipeInput input;
    input.send("\x1bOP\x13");
    EXPECT_EQ(input.pollUntilKey(), specialKey(functionKey(1)));
    EXPECT_EQ(input.terminal.pollKey(input.screen), specialKey(VkPause))
        << "keys already read come without looking at the input again";
    input.closeWriter();
    EXPECT_EQ(input.pollUntilKey(), closedEvent());
}

TEST(TerminalInput, PollDeliversLoneEscAfterSilence) {
    PipeInput input;
    input.send("\x1b");
    EXPECT_EQ(input.pollUntilKey(), characterKey(27));
}

// Fast polls look at the input only every so many calls. After the caller slept (the run
// loop in slow mode or in the log view), the very next poll looks: a key is never held back
// by the count of the fast polls before the sleep.
TEST(TerminalInput, FirstPollAfterASleepLooksAtTheInput) {
    PipeInput input;
    Console console;
    console.backend = &input.terminal;
    const LookThrottle& look = input.terminal.inputLook;
    while (!(look.stride > 1 && look.countdown == look.stride)) pollKeyEvent(console);
    input.send("k");
    sleepMilliseconds(console, 2);
    EXPECT_EQ(pollKeyEvent(console), characterKey('k'));
}

// The same for frames: after a sleep the next chance to show a due frame takes it.
TEST(TerminalOutput, FirstFrameCheckAfterASleepDrawsADueFrame) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
    PosixTerminal terminal;
    terminal.open = true;  // drawn into the pipe, no terminal set up
    terminal.outputFd = fds[1];
    Console console;
    console.backend = &terminal;
    const LookThrottle& look = terminal.renderLook;
    while (!(look.stride > 1 && look.countdown == look.stride)) presentIfDue(console);
    char drained[65536];
    while (::read(fds[0], drained, sizeof drained) > 0) {
    }
    consoleWrite(console.screen, "changed");
    sleepMilliseconds(console, 20);  // longer than a frame
    presentIfDue(console);
    EXPECT_GT(::read(fds[0], drained, sizeof drained), 0) << "the frame was drawn";
    terminal.open = false;
    ::close(fds[0]);
    ::close(fds[1]);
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
