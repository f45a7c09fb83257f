// The platform I/O module on Windows: the C library's descriptors, always in binary mode, so
// that bytes pass unchanged (no CR LF for LF, no end at a Ctrl+Z byte). A write waits until
// it is done, so no write reports that it would have had to wait.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>

#include "common/platform_io.h"
#include "platform/windows/windows_api.h"

namespace vireo {

namespace {

namespace fs = std::filesystem;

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

}  // namespace

ReadableFile openRegularFile(const std::string& path) {
    ReadableFile file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_BINARY);
    if (fd < 0) {
        file.error = errno;
        // Windows opens no directory at all: tell it as the other systems do.
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
            file.error = 0;
            file.notRegular = fileKindOf(fileTypeOf(named.st_mode));
        }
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

std::ptrdiff_t readBytes(int fd, char* bytes, std::size_t size) {
    _setmode(fd, _O_BINARY);
    for (;;) {
        const std::ptrdiff_t n = ::_read(fd, bytes, static_cast<unsigned>(size));
        if (n >= 0 || errno != EINTR) return n;
    }
}

bool readyToRead(int fd) {
    HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return true;  // left to the read to report
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) return consoleLineWaiting(handle);
    if (GetFileType(handle) != FILE_TYPE_PIPE) return true;
    DWORD waiting = 0;
    return !PeekNamedPipe(handle, nullptr, 0, nullptr, &waiting, nullptr) || waiting > 0;
}

void closeFile(int fd) { ::close(fd); }

int writeAll(int fd, std::string_view bytes, int /*stallLimitMs: writes wait until done*/) {
    _setmode(fd, _O_BINARY);
    while (!bytes.empty()) {
        const int n = ::_write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) return EIO;
        if (errno != EINTR) return errno;
    }
    return 0;
}

// Windows does not tell a writer that its pipe has lost its reader; the next write fails.
bool readerGone(int) { return false; }

void ignoreBrokenPipes() {}  // Windows has no SIGPIPE: such a write fails with EPIPE

std::FILE* openForWriting(const char* name, bool* isRegularFile) {
    std::FILE* file = std::fopen(name, "wb");
    if (isRegularFile != nullptr) *isRegularFile = file != nullptr;
    return file;
}

}  // namespace vireo
