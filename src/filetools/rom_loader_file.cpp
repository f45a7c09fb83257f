// Reading a ROM file from the file system, and what the user is told when that fails.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "filetools/rom_loader.h"

namespace vireo {

namespace {

std::string systemReason(int error) { return std::generic_category().message(error); }

// Opens `path` for reading; -1 with the error in `result` when it cannot be.
int openRomFile(const std::string& path, RomLoadResult& result) {
    int fd;
    while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (fd >= 0) return fd;
    result.systemError = errno;
    result.error =
        errno == ENOENT || errno == ENOTDIR ? RomFileError::NotFound : RomFileError::CannotOpen;
    return -1;
}

// Feeds the whole file to `load`; false (and the error in `result`) when a read fails.
bool readRomFile(int fd, RomTextLoad& load, RomLoadResult& result) {
    std::vector<char> buffer(kRomReadChunk);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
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
        case RomFileError::ReadFailed:
            return "Load error: " + path +
                   " could not be read: " + systemReason(result.systemError) +
                   "\nThe lines read before the error are in memory.\n";
    }
    return "";
}

}  // namespace vireo
