// The backend's write loop on a pipe whose reader is slower than the writer.
#include "console/posix_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace vireo {
namespace {

// A descriptor that is not ready (EAGAIN) is waited for, not given up: every byte arrives,
// in order, while a reader drains the pipe.
TEST(WriteAllBytes, WaitsForAFullNonBlockingPipe) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK), 0);
    // Fill the pipe, so that the first write of writeAllBytes already meets EAGAIN.
    const std::string filler(4096, 'f');
    std::size_t filled = 0;
    for (ssize_t n; (n = ::write(fds[1], filler.data(), filler.size())) > 0;)
        filled += static_cast<std::size_t>(n);
    std::string bytes;
    for (int i = 0; bytes.size() < 1 << 20; ++i) bytes += std::to_string(i) + ',';

    std::string received;
    std::thread reader([&] {
        char buffer[8192];
        while (received.size() < filled + bytes.size()) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
    });
    const bool written = writeAllBytes(fds[1], bytes);
    reader.join();
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_TRUE(written);
    ASSERT_EQ(received.size(), filled + bytes.size());
    EXPECT_EQ(received.substr(filled), bytes);
}

TEST(WriteAllBytes, ClosedReaderIsAFailure) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    EXPECT_FALSE(writeAllBytes(fds[1], "bytes"));
    ::sigaction(SIGPIPE, &previous, nullptr);
    ::close(fds[1]);
}

}  // namespace
}  // namespace vireo
