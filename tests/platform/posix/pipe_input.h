// The POSIX terminal backend with a pipe for its keyboard: bytes written into the pipe are
// what the terminal sends, and closing the writer is the terminal going away.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/posix/posix_terminal.h"

namespace vireo {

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
    PipeInput(const PipeInput&) = delete;
    PipeInput& operator=(const PipeInput&) = delete;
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

}  // namespace vireo
