// Reading a ROM file from the file system, and what the user is told when that fails.
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "filetools/rom_loader.h"

namespace vireo {

namespace {

#ifdef _WIN32
// Binary: the library neither turns CR LF into LF nor stops at a Ctrl+Z byte.
constexpr int kOpenFlags = O_RDONLY | O_BINARY;
int readSome(int fd, char* bytes, std::size_t size) {
    return ::_read(fd, bytes, static_cast<unsigned>(size));
}
#else
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
ssize_t readSome(int fd, char* bytes, std::size_t size) { return ::read(fd, bytes, size); }
#endif

std::string systemReason(int error) { return std::generic_category().message(error); }

// What a file that is not a regular file is, for the error text.
const char* fileKindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode)) return "a character device";
#ifdef S_ISBLK
    if (S_ISBLK(mode)) return "a block device";
#endif
#ifdef S_ISSOCK
    if (S_ISSOCK(mode)) return "a socket";
#endif
    return "a special file";
}

// Opens `path` for reading if it is a regular file; -1 with the error in `result`
// otherwise. The open does not wait (a FIFO without a writer would block it), and the
// file is looked at through the open descriptor, so it is the file that gets read.
int openRomFile(const std::string& path, RomLoadResult& result) {
    int fd;
    while ((fd = ::open(path.c_str(), kOpenFlags)) < 0 && errno == EINTR) {
    }
    if (fd < 0) {
        const int error = errno;
#ifdef _WIN32
        // Windows opens no directory at all: tell it as the other systems do.
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
            result.error = RomFileError::NotRegularFile;
            result.fileKind = fileKindOf(named.st_mode);
            return -1;
        }
#endif
        result.systemError = error;
        result.error =
            error == ENOENT || error == ENOTDIR ? RomFileError::NotFound : RomFileError::CannotOpen;
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        result.systemError = errno;
        result.error = RomFileError::CannotOpen;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        result.error = RomFileError::NotRegularFile;
        result.fileKind = fileKindOf(status.st_mode);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Feeds the whole file to `load`; false (and the error in `result`) when a read fails.
bool readRomFile(int fd, RomTextLoad& load, RomLoadResult& result) {
    std::vector<char> buffer(kRomReadChunk);
    for (;;) {
        const auto n = readSome(fd, buffer.data(), buffer.size());
        if (n > 0) {
            if (!feedRomText(load, std::string_view(buffer.data(), static_cast<std::size_t>(n))))
                return true;
            continue;
        }
        if (n == 0) return true;
        if (errno == EINTR) continue;
        result.error = RomFileError::ReadFailed;
        result.systemError = errno;
        return false;
    }
}

}  // namespace

RomLoadResult loadRomDescriptor(MemoryBus& bus, int fd) {
    RomLoadResult result;
    RomTextLoad load;
    load.bus = &bus;
    if (readRomFile(fd, load, result)) {
        finishRomText(load);
        result.corrupt = std::move(load.corrupt);
    }
    return result;
}

RomLoadResult loadRomFile(MemoryBus& bus, const std::string& path) {
    RomLoadResult opening;
    const int fd = openRomFile(path, opening);
    if (fd < 0) return opening;
    RomLoadResult result = loadRomDescriptor(bus, fd);
    ::close(fd);
    return result;
}

std::string romLoadErrorText(const std::string& path, const RomLoadResult& result) {
    switch (result.error) {
        case RomFileError::None: break;
        case RomFileError::NotFound: return "Load error: No such file " + path + " exists!\n";
        case RomFileError::CannotOpen:
            return "Load error: " + path +
                   " could not be opened: " + systemReason(result.systemError) + "\n";
        case RomFileError::NotRegularFile:
            return "Load error: " + path + " is " + result.fileKind + ", not a regular file.\n";
        case RomFileError::ReadFailed:
            return "Load error: " + path +
                   " could not be read: " + systemReason(result.systemError) +
                   "\nThe lines read before the error are in memory.\n";
    }
    return "";
}

}  // namespace vireo
