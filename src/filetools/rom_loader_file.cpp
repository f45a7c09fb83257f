// Reading a ROM file from the file system, and what the user is told when that fails.
#include <cerrno>
#include <string>
#include <vector>

#include "common/platform_io.h"
#include "filetools/rom_loader.h"

namespace vireo {

namespace {

// Opens `path` for reading if it is a regular file; -1 with the error in `result`
// otherwise.
int openRomFile(const std::string& path, RomLoadResult& result) {
    const ReadableFile file = openRegularFile(path);
    if (file.notRegular != nullptr) {
        result.error = RomFileError::NotRegularFile;
        result.fileKind = file.notRegular;
    } else if (file.fd < 0) {
        result.systemError = file.error;
        result.error = file.error == ENOENT || file.error == ENOTDIR ? RomFileError::NotFound
                                                                     : RomFileError::CannotOpen;
    }
    return file.fd;
}

// Feeds the whole file to `load`; false (and the error in `result`) when a read fails.
bool readRomFile(int fd, RomTextLoad& load, RomLoadResult& result) {
    std::vector<char> buffer(kRomReadChunk);
    for (;;) {
        const auto n = readBytes(fd, buffer.data(), buffer.size());
        if (n > 0) {
            if (!feedRomText(load, std::string_view(buffer.data(), static_cast<std::size_t>(n))))
                return true;
            continue;
        }
        if (n == 0) return true;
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
    closeFile(fd);
    return result;
}

std::string romLoadErrorText(const std::string& path, const RomLoadResult& result) {
    switch (result.error) {
        case RomFileError::None: break;
        case RomFileError::NotFound: return "Load error: No such file " + path + " exists!\n";
        case RomFileError::CannotOpen:
            return "Load error: " + path +
                   " could not be opened: " + systemErrorText(result.systemError) + "\n";
        case RomFileError::NotRegularFile:
            return "Load error: " + path + " is " + result.fileKind + ", not a regular file.\n";
        case RomFileError::ReadFailed:
            return "Load error: " + path +
                   " could not be read: " + systemErrorText(result.systemError) +
                   "\nThe lines read before the error are in memory.\n";
    }
    return "";
}

}  // namespace vireo
