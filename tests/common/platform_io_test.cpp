// The platform I/O module's write loop on a pipe whose reader is slower than the writer,
// stuck, or gone.
#include "common/platform_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace vireo {
namespace {

// A pipe whose writing end does not wait, filled up, so that the next write meets EAGAIN.
struct FullPipe {
    int fds[2] = {-1, -1};
    std::size_t filled = 0;  // bytes in the pipe
    FullPipe() {
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_EQ(::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK), 0);
        const std::string filler(4096, 'f');
        for (ssize_t n; (n = ::write(fds[1], filler.data(), filler.size())) > 0;)
            filled += static_cast<std::size_t>(n);
    }
    ~FullPipe() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    FullPipe(const FullPipe&) = delete;
    FullPipe& operator=(const FullPipe&) = delete;
};

// A descriptor that is not ready (EAGAIN) is waited for, not given up: every byte arrives,
// in order, while a reader drains the pipe, whether the stalls may last for ever or a
// limited time.
TEST(WriteAll, WaitsForAFullNonBlockingPipe) {
    for (int stallLimitMs : {kWaitForever, 2000}) {
        FullPipe pipe;
        std::string bytes;
        for (int i = 0; bytes.size() < 1 << 20; ++i) bytes += std::to_string(i) + ',';
        std::string received;
        std::thread reader([&] {
            char buffer[8192];
            while (received.size() < pipe.filled + bytes.size()) {
                const ssize_t n = ::read(pipe.fds[0], buffer, sizeof buffer);
                if (n <= 0) break;
                received.append(buffer, static_cast<std::size_t>(n));
            }
        });
        const int error = writeAll(pipe.fds[1], bytes, stallLimitMs);
        reader.join();
        EXPECT_EQ(error, 0) << stallLimitMs;
        ASSERT_EQ(received.size(), pipe.filled + bytes.size()) << stallLimitMs;
        EXPECT_EQ(received.substr(pipe.filled), bytes) << stallLimitMs;
    }
}

// Without a wait allowed, a pipe that takes nothing now is a stall: EAGAIN.
TEST(WriteAll, AStallLongerThanTheLimitIsAFailure) {
    FullPipe pipe;
    EXPECT_EQ(writeAll(pipe.fds[1], "bytes", 0), EAGAIN);
}

TEST(WriteAll, ClosedReaderIsAFailure) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    EXPECT_EQ(writeAll(fds[1], "bytes"), EPIPE);
    ::sigaction(SIGPIPE, &previous, nullptr);
    ::close(fds[1]);
}

}  // namespace
}  // namespace vireo
