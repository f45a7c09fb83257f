#include "common/platform_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>

namespace vireo {

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Binary: the library neither turns CR LF into LF nor stops at a Ctrl+Z byte.
constexpr int kReadFlags = O_RDONLY | O_BINARY;
#else
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
#endif

fs::file_type fileTypeOf(unsigned mode) {
    if (S_ISREG(mode)) return fs::file_type::regular;
    if (S_ISDIR(mode)) return fs::file_type::directory;
    if (S_ISFIFO(mode)) return fs::file_type::fifo;
    if (S_ISCHR(mode)) return fs::file_type::character;
#ifdef S_ISBLK
    if (S_ISBLK(mode)) return fs::file_type::block;
#endif
#ifdef S_ISSOCK
    if (S_ISSOCK(mode)) return fs::file_type::socket;
#endif
    return fs::file_type::unknown;
}

}  // namespace

const char* fileKindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return "a directory";
        case fs::file_type::fifo: return "a FIFO (named pipe)";
        case fs::file_type::character: return "a character device";
        case fs::file_type::block: return "a block device";
        case fs::file_type::socket: return "a socket";
        default: return "a special file";
    }
}

ReadableFile openRegularFile(const std::string& path) {
    ReadableFile file;
    int fd;
    while ((fd = ::open(path.c_str(), kReadFlags)) < 0 && errno == EINTR) {
    }
    if (fd < 0) {
        file.error = errno;
#ifdef _WIN32
        // Windows opens no directory at all: tell it as the other systems do.
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
            file.error = 0;
            file.notRegular = fileKindOf(fileTypeOf(named.st_mode));
        }
#endif
        return file;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        file.error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        file.notRegular = fileKindOf(fileTypeOf(status.st_mode));
    } else {
        file.fd = fd;
        return file;
    }
    ::close(fd);
    return file;
}

std::ptrdiff_t readFromFile(int fd, char* bytes, std::size_t size) {
    for (;;) {
#ifdef _WIN32
        const std::ptrdiff_t n = ::_read(fd, bytes, static_cast<unsigned>(size));
#else
        const std::ptrdiff_t n = ::read(fd, bytes, size);
#endif
        if (n >= 0 || errno != EINTR) return n;
    }
}

void closeFile(int fd) { ::close(fd); }

std::FILE* openForWriting(const char* name, bool* isRegularFile) {
    if (isRegularFile != nullptr) *isRegularFile = false;
#ifdef _WIN32
    std::FILE* file = std::fopen(name, "wb");
    if (isRegularFile != nullptr) *isRegularFile = file != nullptr;
    return file;
#else
    int fd;
    while ((fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666)) < 0 &&
           errno == EINTR) {
    }
    if (fd < 0) return nullptr;
    struct stat status {};
    const int flags = ::fcntl(fd, F_GETFL);
    std::FILE* file = nullptr;
    if (::fstat(fd, &status) == 0 && flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
        file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    if (isRegularFile != nullptr) *isRegularFile = S_ISREG(status.st_mode);
    return file;
#endif
}

}  // namespace vireo
