// Putting the terminal back on every way out of the process: a normal close, exit() from
// anywhere (atexit), and every signal whose default action ends the process (SIGTERM,
// SIGHUP, SIGINT, SIGQUIT, the faults, SIGUSR1, SIGALRM, the real-time signals ...), which
// is raised again with its default action once the terminal is restored. SIGPIPE and
// SIGXFSZ are ignored meanwhile, so that a failed write reports an error instead. A stop
// (SIGTSTP) puts the terminal back while the program sleeps and takes it again when it
// continues; after a stop that cannot be caught (SIGSTOP) the terminal is taken again when
// the program continues (SIGCONT). Also notes terminal resizes (SIGWINCH).
#pragma once

#include <string_view>

#include "common/platform_io.h"

struct termios;

namespace vireo {

// How long the terminal may leave a write stalled (EAGAIN) before the write gives up: a
// terminal that takes no byte for that long is stuck.
inline constexpr int kTerminalStallLimitMs = 2000;

// Writes all of `bytes` to the terminal's descriptor `fd`; false when the descriptor fails
// or stays stalled: the caller cannot know what arrived. Async-signal-safe, so the signal
// handlers use it too.
inline bool writeToTerminal(int fd, std::string_view bytes) {
    return writeAll(fd, bytes, kTerminalStallLimitMs) == 0;
}

// Remembers how to restore the terminal (the saved settings of `ttyFd`, and `restoreBytes`
// to write to `outputFd`) and how to take it again after a stop (`raw` settings and
// `resumeBytes`), and installs the handlers. False when the bytes do not fit or a handler
// cannot be installed (then nothing stays installed).
bool armTerminalRestore(int ttyFd, const termios& saved, const termios& raw, int outputFd,
                        std::string_view restoreBytes, std::string_view resumeBytes);
// Restores the terminal now (if armed) and puts the previous signal handlers back.
void disarmTerminalRestore();

// True once after each resize of the terminal since the last call.
bool takeResizeRequest();
// True while a resize waits to be taken (does not take it).
bool resizeRequested();

}  // namespace vireo
