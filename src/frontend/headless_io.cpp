#include "frontend/headless_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace vireo {

namespace {

// Whether `fd` has bytes, its end or an error to report now (a read then does not wait).
bool readyToRead(int fd) {
    pollfd ready{fd, POLLIN, 0};
    int found;
    while ((found = ::poll(&ready, 1, 0)) < 0 && errno == EINTR) {
    }
    return found != 0;  // an error of poll itself is left to the read to report
}

// Reads the next chunk when one is ready; ends the input at its end or on an error.
void readChunk(KeySource& source) {
    if (!readyToRead(source.fd)) return;
    ssize_t n;
    while ((n = ::read(source.fd, source.chunk.data(), source.chunk.size())) < 0 &&
           errno == EINTR) {
    }
    if (n > 0) {
        source.next = 0;
        source.end = static_cast<std::size_t>(n);
    } else if (n == 0) {
        source.ended = true;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
        source.ended = true;
        // A closed standard input is no input, not a failure.
        source.readError = errno == EBADF ? 0 : errno;
    }
}

// Waits until `fd` takes bytes again (a descriptor in non-blocking mode whose reader is
// slow); false when waiting fails.
bool waitUntilWritable(int fd) {
    pollfd ready{fd, POLLOUT, 0};
    int found;
    while ((found = ::poll(&ready, 1, -1)) < 0 && errno == EINTR) {
    }
    return found > 0;
}

}  // namespace

std::optional<std::uint8_t> takeInputByte(KeySource& source) {
    if (source.next == source.end) {
        if (source.ended) return std::nullopt;
        readChunk(source);
        if (source.next == source.end) return std::nullopt;
    }
    return static_cast<std::uint8_t>(source.chunk[source.next++]);
}

bool flushOutput(ByteSink& sink) {
    std::string_view bytes = sink.pending;
    while (sink.writeError == 0 && !bytes.empty()) {
        const ssize_t n = ::write(sink.fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitUntilWritable(sink.fd)) sink.writeError = errno != 0 ? errno : EIO;
        } else {
            sink.writeError = n < 0 ? errno : EIO;
        }
    }
    sink.pending.clear();
    return sink.writeError == 0;
}

bool readerGone(int fd) {
    pollfd state{fd, 0, 0};
    int found;
    while ((found = ::poll(&state, 1, 0)) < 0 && errno == EINTR) {
    }
    return found > 0 && (state.revents & POLLERR) != 0;
}

void writeMessage(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n > 0) {
            text.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

void ignoreBrokenPipes() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

std::string systemErrorText(int error) { return std::generic_category().message(error); }

}  // namespace vireo
