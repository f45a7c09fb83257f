// Putting the terminal back on every way out of the process: a normal close, exit() from
// anywhere (atexit), the termination signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT) and the fatal
// ones (SIGSEGV, SIGBUS, SIGFPE, SIGABRT), which are re-raised with their default action once
// the terminal is restored. A stop (SIGTSTP) puts the terminal back while the program
// sleeps and takes it again when it continues. Also notes terminal resizes (SIGWINCH).
#pragma once

#include <string_view>

struct termios;

namespace vireo {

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
