// The platform I/O module on POSIX systems (and in the browser, whose file calls are POSIX's
// over a file system in memory).
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/platform_io.h"

namespace vireo {

namespace {

namespace fs = std::filesystem;

// fstat follows links, so only these kinds reach this function. Any other mode maps to unknown.
fs::file_type fileTypeOf(mode_t mode) {
    if (S_ISREG(mode)) return fs::file_type::regular;
    if (S_ISDIR(mode)) return fs::file_type::directory;
    if (S_ISFIFO(mode)) return fs::file_type::fifo;
    if (S_ISCHR(mode)) return fs::file_type::character;
    if (S_ISBLK(mode)) return fs::file_type::block;
    if (S_ISSOCK(mode)) return fs::file_type::socket;
    return fs::file_type::unknown;
}

// poll() again where a signal interrupts it.
int pollFor(pollfd& descriptor, int timeoutMs) {
    // Only EINTR retries the call, and each retry starts the full timeout again, so interrupted
    // waits can last longer than timeoutMs.
    int found;
    while ((found = ::poll(&descriptor, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    return found;
}

// open() again where a signal interrupts it.
int openAgainOnSignal(const char* path, int flags, mode_t mode = 0) {
    int fd;
    while ((fd = ::open(path, flags, mode)) < 0 && errno == EINTR) {
    }
    return fd;
}

}  // namespace

ReadableFile openRegularFile(const std::string& path) {
    ReadableFile file;
    // O_NONBLOCK keeps the open of a FIFO that has no writer from blocking. O_CLOEXEC keeps the
    // descriptor out of any program that is executed later.
    const int fd = openAgainOnSignal(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        file.error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        file.notRegular = fileKindOf(fileTypeOf(status.st_mode));
    } else {
        // Only this path keeps the descriptor open. Every failure falls through to the close
        // below.
        file.fd = fd;
        return file;
    }
    ::close(fd);
    return file;
}

std::ptrdiff_t readBytes(int fd, char* bytes, std::size_t size) {
    for (;;) {
        // This returns 0 at end of file, and -1 with errno set on any error other than an
        // interruption, including EAGAIN when nothing is waiting.
        const std::ptrdiff_t n = ::read(fd, bytes, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

bool readyToRead(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return pollFor(ready, 0) != 0;  // an error of poll itself is left to the read to report
}

void closeFile(int fd) { ::close(fd); }

// This returns 0 once every byte is written, or else an errno value. It returns EAGAIN when a
// single wait for writability passes stallLimitMs without progress.
int writeAll(int fd, std::string_view bytes, int stallLimitMs) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        // A zero-byte write makes no progress, so it is reported as EIO instead of looping.
        if (n == 0) return EIO;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        pollfd ready{fd, POLLOUT, 0};
        const int found = pollFor(ready, stallLimitMs);
        if (found == 0) return EAGAIN;
        if (found < 0) return errno;
    }
    return 0;
}

bool readerGone(int fd) {
    pollfd state{fd, 0, 0};
    // With no events asked for, poll can still set error flags, and only POLLERR counts here.
    return pollFor(state, 0) > 0 && (state.revents & POLLERR) != 0;
}

void ignoreBrokenPipes() {
    // With SIGPIPE ignored, a write to a pipe whose reader has gone fails with EPIPE instead of
    // ending the process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

std::FILE* openForWriting(const char* name, bool* isRegularFile) {
    if (isRegularFile != nullptr) *isRegularFile = false;
    // O_NONBLOCK makes opening a FIFO with no reader fail at once instead of blocking. The flag is
    // cleared again below.
    const int fd =
        openAgainOnSignal(name, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat status {};
    const int flags = ::fcntl(fd, F_GETFL);
    std::FILE* file = nullptr;
    // The stream gets a blocking descriptor, so its writes wait as usual.
    if (::fstat(fd, &status) == 0 && flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
        file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        // errno is kept across close, so the caller sees the cause of the failure.
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    if (isRegularFile != nullptr) *isRegularFile = S_ISREG(status.st_mode);
    return file;
}

}  // namespace vireo
