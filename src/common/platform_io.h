// The small platform I/O module: opening files so that no open waits for good, reading an
// open file, and the names of the kinds of file that are not regular files. Apart from the
// console backends, this is the one place where the system's file headers appear.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

namespace vireo {

// What a file that is not a regular file is, for error texts: "a directory", "a FIFO (named
// pipe)", "a character device", "a block device", "a socket" or "a special file".
const char* fileKindOf(std::filesystem::file_type type);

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
// Reads up to `size` bytes, again where a signal interrupts: the count, 0 at the end of the
// file, -1 with errno set when reading fails.
std::ptrdiff_t readFromFile(int fd, char* bytes, std::size_t size);
void closeFile(int fd);

// Opens `name` for writing, creating it or emptying it. The open does not wait: a FIFO that
// no program reads fails at once (ENXIO) instead of holding the program up for good; once
// open, writes wait as usual. `isRegularFile`, where given, tells whether it is a plain file
// (not a FIFO, a device or a terminal). Null, with errno set, when it cannot be opened.
std::FILE* openForWriting(const char* name, bool* isRegularFile = nullptr);

}  // namespace vireo
