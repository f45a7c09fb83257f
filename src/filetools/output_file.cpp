/*
 * Writes files through C stdio and keeps the system error number of the first failure in the
 * OutputFile. Once an error is kept, writes and flushes do nothing, and finishFile then removes
 * the file rather than leave it partial. errno is set to 0 before each stdio call so that an older
 * value is not taken as this call's reason. The order is createFile, then writes, then finishFile
 * or discardFile.
 */
#include "filetools/output_file.h"

#include <cerrno>

namespace vireo {

namespace {

bool putBytes(OutputFile& file, std::string_view bytes) {
    if (bytes.empty()) return true;
    errno = 0;
    // A short write counts as a failure.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream.get()) != bytes.size()) {
        file.error = lastSystemError();
        return false;
    }
    return true;
}

}  // namespace

bool createFile(OutputFile& file, std::string name, FileMode mode) {
    file.name = std::move(name);
    file.mode = mode;
    file.error = 0;
    errno = 0;
    bool isRegularFile = false;
    file.stream.reset(openForWriting(file.name.c_str(), &isRegularFile));
    file.created = file.stream != nullptr && isRegularFile;
    if (!file.stream) file.error = lastSystemError();
    return file.stream != nullptr;
}

// In text mode each newline is split out and written as CR LF, so "a\nb" becomes a, CR LF, b. A
// trailing newline leaves an empty rest, which putBytes skips.
bool writeToFile(OutputFile& file, std::string_view text) {
    if (file.error != 0 || !file.stream) return false;
    if (file.mode == FileMode::Binary) return putBytes(file, text);
    for (;;) {
        const std::size_t lineEnd = text.find('\n');
        if (lineEnd == std::string_view::npos) return putBytes(file, text);
        if (!putBytes(file, text.substr(0, lineEnd)) || !putBytes(file, "\r\n")) return false;
        text.remove_prefix(lineEnd + 1);
    }
}

bool flushFile(OutputFile& file) {
    if (file.error != 0 || !file.stream) return false;
    errno = 0;
    if (std::fflush(file.stream.get()) != 0) file.error = lastSystemError();
    return file.error == 0;
}

bool finishFile(OutputFile& file) {
    if (file.stream && file.error == 0) {
        errno = 0;
        const bool flushed = std::fflush(file.stream.get()) == 0;
        if (!flushed) file.error = lastSystemError();
        errno = 0;
        // The stream is released first so the closer does not close it a second time. A close
        // failure is kept only when no earlier error exists.
        if (std::fclose(file.stream.release()) != 0 && file.error == 0)
            file.error = lastSystemError();
    }
    if (file.error != 0) discardFile(file);
    return file.error == 0;
}

void discardFile(OutputFile& file) {
    file.stream.reset();
    if (file.created) std::remove(file.name.c_str());
    // Clearing created means a second discard removes nothing, as when finishFile has already
    // removed the file.
    file.created = false;
}

void reportFileFailure(Console& console, const OutputFile& file) {
    writeText(console, "Could not write " + file.name + ": " + systemErrorText(file.error) + "\n");
    waitForKey(console);
}

bool createOrReport(Console& console, OutputFile& file, std::string name, FileMode mode) {
    if (createFile(file, std::move(name), mode)) return true;
    reportFileFailure(console, file);
    return false;
}

void finishAndReport(Console& console, OutputFile& file, std::string_view doneText) {
    if (!finishFile(file)) {
        reportFileFailure(console, file);
        return;
    }
    writeText(console, doneText);
    waitForKey(console);
}

}  // namespace vireo
