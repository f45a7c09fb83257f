// The keyboard side of the terminal backend on a pipe instead of a terminal: bytes in,
// key events out, and the end of input when the writer goes away.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "console/posix_terminal.h"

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
            if (auto key = pollKeyEvent(terminal, screen)) return key;
        return std::nullopt;
    }
};

TEST(TerminalInput, WaitReturnsOneKeyPerCallThenEndOfInput) {
    PipeInput input;
    input.send("r\x1b[15~");
    input.closeWriter();
    EXPECT_EQ(waitKeyEvent(input.terminal, input.screen), characterKey('r'));
    EXPECT_EQ(waitKeyEvent(input.terminal, input.screen), specialKey(functionKey(5)));
    EXPECT_EQ(waitKeyEvent(input.terminal, input.screen), closedEvent());
    EXPECT_EQ(waitKeyEvent(input.terminal, input.screen), closedEvent()) << "stays closed";
}

TEST(TerminalInput, WaitDeliversLoneEscAfterSilence) {
    PipeInput input;
    input.send("\x1b");
    EXPECT_EQ(waitKeyEvent(input.terminal, input.screen), characterKey(27));
}

TEST(TerminalInput, HeldEscIsDeliveredAtEndOfInput) {
    PipeInput input;
    input.send("x\x1b");
    input.closeWriter();
    EXPECT_EQ(waitKeyEvent(input.terminal, input.screen), characterKey('x'));
    EXPECT_EQ(waitKeyEvent(input.terminal, input.screen), characterKey(27));
    EXPECT_EQ(waitKeyEvent(input.terminal, input.screen), closedEvent());
}

TEST(TerminalInput, PollFindsKeysAndEndOfInput) {
    PipeInput input;
    input.send("\x1bOP\x13");
    EXPECT_EQ(input.pollUntilKey(), specialKey(functionKey(1)));
    EXPECT_EQ(pollKeyEvent(input.terminal, input.screen), specialKey(VkPause))
        << "keys already read come without looking at the input again";
    input.closeWriter();
    EXPECT_EQ(input.pollUntilKey(), closedEvent());
}

TEST(TerminalInput, PollDeliversLoneEscAfterSilence) {
    PipeInput input;
    input.send("\x1b");
    EXPECT_EQ(input.pollUntilKey(), characterKey(27));
}

}  // namespace
}  // namespace vireo
