#include "frontend/headless_io.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "console/windows_api.h"
#else
#include <poll.h>
#include <unistd.h>
#endif

#include <array>
#include <cerrno>
#include <csignal>
#include <system_error>

namespace vireo {

namespace {

#ifdef _WIN32
// Windows: the C library's descriptors in binary mode, so that bytes pass unchanged (no
// CR LF for LF, no end at a Ctrl+Z byte). A write waits until it is done, so no write
// reports that it would have had to wait.

// The C library hands out a descriptor's handle as a number.
HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));  // NOLINT(performance-no-int-to-ptr)
}

// Whether a console has a whole line waiting (a read of it waits for one).
bool consoleLineWaiting(HANDLE console) {
    std::array<INPUT_RECORD, 256> records{};
    DWORD count = 0;
    if (!PeekConsoleInputW(console, records.data(), static_cast<DWORD>(records.size()), &count))
        return true;  // left to the read to report
    for (DWORD i = 0; i < count; ++i) {
        const INPUT_RECORD& record = records[i];
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
            record.Event.KeyEvent.wVirtualKeyCode == VK_RETURN)
            return true;
    }
    return false;
}

// Whether a read of `fd` returns now: a pipe with bytes waiting or whose writer is gone, a
// console with a line typed, and anything else (files, the NUL device).
bool readyToRead(int fd) {
    HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return true;  // left to the read to report
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) return consoleLineWaiting(handle);
    if (GetFileType(handle) != FILE_TYPE_PIPE) return true;
    DWORD waiting = 0;
    return !PeekNamedPipe(handle, nullptr, 0, nullptr, &waiting, nullptr) || waiting > 0;
}

long readSome(int fd, char* bytes, std::size_t size) {
    _setmode(fd, _O_BINARY);
    return _read(fd, bytes, static_cast<unsigned>(size));
}

long writeSome(int fd, const char* bytes, std::size_t size) {
    _setmode(fd, _O_BINARY);
    return _write(fd, bytes, static_cast<unsigned>(size));
}

bool waitUntilWritable(int) { return false; }
#else
// Whether `fd` has bytes, its end or an error to report now (a read then does not wait).
bool readyToRead(int fd) {
    pollfd ready{fd, POLLIN, 0};
    int found;
    while ((found = ::poll(&ready, 1, 0)) < 0 && errno == EINTR) {
    }
    return found != 0;  // an error of poll itself is left to the read to report
}

ssize_t readSome(int fd, char* bytes, std::size_t size) { return ::read(fd, bytes, size); }

ssize_t writeSome(int fd, const char* bytes, std::size_t size) { return ::write(fd, bytes, size); }

// Waits until `fd` takes bytes again (a descriptor in non-blocking mode whose reader is
// slow); false when waiting fails.
bool waitUntilWritable(int fd) {
    pollfd ready{fd, POLLOUT, 0};
    int found;
    while ((found = ::poll(&ready, 1, -1)) < 0 && errno == EINTR) {
    }
    return found > 0;
}
#endif

// Reads the next chunk when one is ready; ends the input at its end or on an error.
void readChunk(KeySource& source) {
    if (!readyToRead(source.fd)) return;
    long n;
    while ((n = readSome(source.fd, source.chunk.data(), source.chunk.size())) < 0 &&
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
        const long n = writeSome(sink.fd, bytes.data(), bytes.size());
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

#ifdef _WIN32
// Windows does not tell a writer that its pipe has lost its reader; the next write fails.
bool readerGone(int) { return false; }
#else
bool readerGone(int fd) {
    pollfd state{fd, 0, 0};
    int found;
    while ((found = ::poll(&state, 1, 0)) < 0 && errno == EINTR) {
    }
    return found > 0 && (state.revents & POLLERR) != 0;
}
#endif

void writeMessage(int fd, std::string_view text) {
    while (!text.empty()) {
        const long n = writeSome(fd, text.data(), text.size());
        if (n > 0) {
            text.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

#ifdef _WIN32
void ignoreBrokenPipes() {}  // Windows has no SIGPIPE: such a write fails with EPIPE
#else
void ignoreBrokenPipes() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}
#endif

std::string systemErrorText(int error) { return std::generic_category().message(error); }

}  // namespace vireo
