// The small platform I/O module: opening files so that no open waits for good, reading and
// writing descriptors across interruptions and partial writes, the standard streams of a
// run without a console, and the system's error texts. What depends on the system is
// written twice: platform/posix/file_io.cpp (which the browser build uses too: its file
// calls are POSIX's) and platform/windows/file_io.cpp; the build compiles the one of its
// system. Apart from the console backends, those are the only places where the system's
// file headers appear.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace vireo {

// --- Error texts ---
// The system's text for an error number ("No such file or directory").
std::string systemErrorText(int error);
// The error number a failed call left in errno; EIO where it left none (a library call
// that failed without saying why).
int lastSystemError();
// What a file that is not a regular file is, for error texts: "a directory", "a FIFO (named
// pipe)", "a character device", "a block device", "a socket" or "a special file".
const char* fileKindOf(std::filesystem::file_type type);

// --- Reading ---
// A file opened for reading. `fd` is -1 when it is not open: then either `notRegular` names
// what the file is (it exists but is no regular file) or `error` holds the system's error
// number.
struct ReadableFile {
    int fd = -1;
    int error = 0;
    const char* notRegular = nullptr;
};
// Opens `path` for reading if it is a regular file. The open does not wait (a FIFO without a
// writer would block it), and the file is looked at through the open descriptor, so it is
// the file that gets read.
ReadableFile openRegularFile(const std::string& path);
// Reads up to `size` bytes of `fd` as they are (no line-end translation), again where a
// signal interrupts: the count, 0 at the end of the input, -1 with errno set when reading
// fails (EAGAIN: a descriptor that does not wait has nothing yet).
std::ptrdiff_t readBytes(int fd, char* bytes, std::size_t size);
// Whether a read of `fd` returns now: bytes, the end of the input or an error are there to
// report (a pipe with bytes or without a writer, a console with a line typed, a file).
bool readyToRead(int fd);
void closeFile(int fd);

// --- Writing ---
// For writeAll: wait as long as the descriptor needs.
inline constexpr int kWaitForever = -1;
// Writes all of `bytes` to `fd` as they are, across partial writes and interruptions. A
// descriptor that is not ready (EAGAIN: it does not wait, and its reader is slow) is waited
// for, at most `stallLimitMs` each time it stalls (kWaitForever: as long as it takes; 0:
// not at all). Returns 0 when every byte went out, otherwise the error number of the
// failure (EAGAIN for a stall longer than the limit, EIO for a write that wrote nothing and
// said nothing): the caller cannot know what arrived. Async-signal-safe on POSIX (write and
// poll only), so the terminal's signal handlers use it too.
int writeAll(int fd, std::string_view bytes, int stallLimitMs = kWaitForever);
// Whether `fd` is a pipe whose reading end has been closed: every write to it would fail
// with EPIPE. (Windows does not tell; there the next write fails.)
bool readerGone(int fd);
// From now on a write to a pipe without a reader fails with EPIPE instead of ending the
// process by SIGPIPE.
void ignoreBrokenPipes();

// Opens `name` for writing, creating it or emptying it. The open does not wait: a FIFO that
// no program reads fails at once (ENXIO) instead of holding the program up for good; once
// open, writes wait as usual. `isRegularFile`, where given, tells whether it is a plain file
// (not a FIFO, a device or a terminal). Null, with errno set, when it cannot be opened.
std::FILE* openForWriting(const char* name, bool* isRegularFile = nullptr);

}  // namespace vireo
