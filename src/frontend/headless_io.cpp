#include "frontend/headless_io.h"

#include <cerrno>

namespace vireo {

namespace {

// Reads the next chunk when one is ready; ends the input at its end or on an error.
void readChunk(KeySource& source) {
    if (!readyToRead(source.fd)) return;
    const std::ptrdiff_t n = readBytes(source.fd, source.chunk.data(), source.chunk.size());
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
    if (sink.writeError == 0 && !sink.pending.empty())
        sink.writeError = writeAll(sink.fd, sink.pending);
    sink.pending.clear();
    return sink.writeError == 0;
}

void writeMessage(int fd, std::string_view text) { writeAll(fd, text, 0); }

}  // namespace vireo
