#include "console/posix_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace vireo {

namespace {

// How long a descriptor that answers EAGAIN may stay unready before the write gives up.
constexpr int kStallLimitMs = 2000;

}  // namespace

bool writeAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{fd, POLLOUT, 0};
            int waited;
            while ((waited = ::poll(&ready, 1, kStallLimitMs)) < 0 && errno == EINTR) {
            }
            if (waited > 0) continue;
        }
        return false;
    }
    return true;
}

}  // namespace vireo
