// The backend's one way of writing to a descriptor.
#pragma once

#include <string_view>

namespace vireo {

// Writes all of `bytes` to `fd`, across partial writes, interruptions and a descriptor
// that is not ready (EAGAIN: waits until it takes bytes again, at most a few seconds per
// stall). False when the descriptor fails or stays stalled: the caller cannot know what
// arrived. Async-signal-safe (write and poll only), so the signal handlers use it too.
bool writeAllBytes(int fd, std::string_view bytes);

}  // namespace vireo
