// The headless run's traffic with the world: typed keys read from a descriptor without
// waiting, the program's terminal output buffered for a descriptor, and messages for the
// error stream. Descriptors may be pipes, files, devices or terminals; nothing here needs
// or changes a terminal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/platform_io.h"

namespace vireo {

// Bytes of input, read in chunks as they come. A read happens only when every byte read
// before has been taken, and only when the descriptor has bytes (or its end) ready now, so
// a pipe that has nothing yet costs one poll and never blocks the run.
struct KeySource {
    static constexpr std::size_t kChunk = 4096;
    int fd = 0;
    std::array<char, kChunk> chunk{};
    std::size_t next = 0;  // the next byte of `chunk` to take
    std::size_t end = 0;   // bytes in `chunk`
    bool ended = false;    // end of input, or a read failed: no more keys
    int readError = 0;     // the system's error number of a failed read, 0 otherwise
};

// The next input byte if one is there now; nothing when none has come yet or input ended.
std::optional<std::uint8_t> takeInputByte(KeySource& source);
// Whether every byte has been taken and no more will come.
inline bool inputUsedUp(const KeySource& source) {
    return source.ended && source.next == source.end;
}

// Output bytes collected for one write now and then.
struct ByteSink {
    static constexpr std::size_t kFlushSize = 64 * 1024;  // written at once when this full
    int fd = 1;
    std::string pending;
    int writeError = 0;  // the system's error number of the first failed write (EPIPE ...)
};

// Writes every pending byte, waiting while the reader is slow. False once writing failed.
bool flushOutput(ByteSink& sink);
// Adds one byte; writes the pending bytes when they fill kFlushSize. False once writing
// has failed (the bytes are dropped from then on).
inline bool putOutputByte(ByteSink& sink, std::uint8_t byte) {
    sink.pending.push_back(static_cast<char>(byte));
    return sink.pending.size() < ByteSink::kFlushSize || flushOutput(sink);
}

// Writes `text` whole to `fd` (for messages) when the descriptor takes it now; failures
// are ignored.
void writeMessage(int fd, std::string_view text);

}  // namespace vireo
