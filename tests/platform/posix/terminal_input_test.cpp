// The keyboard side of the terminal backend on a pipe instead of a terminal: bytes in,
// key events out, and the end of input when the writer goes away; and the first look after
// a pause, for keys and for frames.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "console/console.h"
#include "platform/posix/pipe_input.h"

namespace vireo {
namespace {

TEST(TerminalInput, WaitReturnsOneKeyPerCallThenEndOfInput) {
    PipeInput input;
    input.send("r\x1b[15~");
    input.closeWriter();
    EXPECT_EQ(input.terminal.waitKey(input.screen), characterKey('r'));
    EXPECT_EQ(input.terminal.waitKey(input.screen), specialKey(functionKey(5)));
    EXPECT_EQ(input.terminal.waitKey(input.screen), closedEvent());
    EXPECT_EQ(input.terminal.waitKey(input.screen), closedEvent()) << "stays closed";
}

TEST(TerminalInput, HeldEscIsDeliveredAtEndOfInput) {
    PipeInput input;
    input.send("x\x1b");
    input.closeWriter();
    EXPECT_EQ(input.terminal.waitKey(input.screen), characterKey('x'));
    EXPECT_EQ(input.terminal.waitKey(input.screen), characterKey(27));
    EXPECT_EQ(input.terminal.waitKey(input.screen), closedEvent());
}

// The first poll of a terminal looks at its input; the keys one read brought come one a
// poll; a poll a while after the last (its time set back) finds the end of the input.
TEST(TerminalInput, PollFindsKeysAndEndOfInput) {
    PipeInput input;
    input.send("\x1bOP\x13");
    EXPECT_EQ(input.terminal.pollKey(input.screen), specialKey(functionKey(1)));
    EXPECT_EQ(input.terminal.pollKey(input.screen), specialKey(VkPause))
        << "keys already read come without looking at the input again";
    input.closeWriter();
    input.terminal.pollPacing.lastPoll = {};
    EXPECT_EQ(input.terminal.pollKey(input.screen), closedEvent());
}

// Fast polls look at the input only every so many calls. After the caller paused (the run
// loop's sleep in slow mode or in the log view), the very next poll looks: a key is never
// held back by the count of the fast polls before the pause.
TEST(TerminalInput, FirstPollAfterAPauseLooksAtTheInput) {
    PipeInput input;
    Console console;
    console.backend = &input.terminal;
    input.terminal.pollPacing.throttle = LookThrottle{64, 64, {}};  // as after fast polls
    input.send("k");
    EXPECT_EQ(pollKeyEvent(console), std::nullopt) << "a fast poll does not look";
    sleepMilliseconds(console, 0);
    EXPECT_EQ(pollKeyEvent(console), characterKey('k'));
}

// The same for frames: after a pause the next chance to show a due frame takes it.
TEST(TerminalOutput, FirstFrameCheckAfterAPauseDrawsADueFrame) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
    PosixTerminal terminal;
    terminal.open = true;  // drawn into the pipe, no terminal set up
    terminal.outputFd = fds[1];
    Console console;
    console.backend = &terminal;
    terminal.framePacing.throttle = LookThrottle{64, 64, {}};  // as after fast checks
    // No frame shown for ages: one is due.
    consoleWrite(console.screen, "changed");
    presentIfDue(console);
    char drained[65536];
    EXPECT_LT(::read(fds[0], drained, sizeof drained), 0) << "a fast check does not look";
    sleepMilliseconds(console, 0);
    presentIfDue(console);
    EXPECT_GT(::read(fds[0], drained, sizeof drained), 0) << "the frame was drawn";
    terminal.open = false;
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
}  // namespace vireo
