#include "console/terminal_restore.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace vireo {

namespace {

constexpr std::array<int, 8> kRestoringSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT,
                                                  SIGSEGV, SIGBUS, SIGFPE, SIGABRT};

// What the signal handlers and the atexit handler need to put the terminal back. Handlers
// cannot be handed a record, so this is the program's one process-wide mutable object; it
// is written only while the handled signals are blocked, and the handlers only read it
// (and clear `armed`).
struct RestoreState {
    volatile std::sig_atomic_t armed = 0;
    volatile std::sig_atomic_t resized = 0;
    int ttyFd = -1;
    int outputFd = -1;
    termios saved{};
    std::array<char, 256> bytes{};
    std::size_t length = 0;
    bool atexitRegistered = false;
    bool winchInstalled = false;
    std::array<struct sigaction, kRestoringSignals.size()> previous{};
    std::array<bool, kRestoringSignals.size()> installed{};
    struct sigaction previousWinch {};
};

RestoreState restoreState;

// Async-signal-safe: write() and tcsetattr() only.
void restoreTerminalNow() {
    if (!restoreState.armed) return;
    restoreState.armed = 0;
    std::size_t done = 0;
    while (done < restoreState.length) {
        ssize_t n = ::write(restoreState.outputFd, restoreState.bytes.data() + done,
                            restoreState.length - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;  // the terminal is gone: nothing more to put back on the screen
    }
    while (::tcsetattr(restoreState.ttyFd, TCSANOW, &restoreState.saved) != 0 && errno == EINTR) {
    }
}

extern "C" void onRestoringSignal(int signal) {
    int savedErrno = errno;
    restoreTerminalNow();
    // Die the way the signal would have killed us: default action, re-raised. The signal is
    // blocked while this handler runs, so it is delivered as soon as the handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
    errno = savedErrno;
}

extern "C" void onResize(int) {
    restoreState.resized = 1;
}

extern "C" void onExit() {
    restoreTerminalNow();
}

sigset_t handledSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kRestoringSignals) sigaddset(&set, signal);
    sigaddset(&set, SIGWINCH);
    return set;
}

void uninstallHandlers() {
    for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
        if (restoreState.installed[i])
            ::sigaction(kRestoringSignals[i], &restoreState.previous[i], nullptr);
        restoreState.installed[i] = false;
    }
    if (restoreState.winchInstalled) ::sigaction(SIGWINCH, &restoreState.previousWinch, nullptr);
    restoreState.winchInstalled = false;
}

bool installHandlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    for (int signal : kRestoringSignals) sigaddset(&action.sa_mask, signal);
    action.sa_handler = onRestoringSignal;
    for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
        struct sigaction& previous = restoreState.previous[i];
        if (::sigaction(kRestoringSignals[i], nullptr, &previous) != 0) return false;
        // A signal the user chose to ignore (nohup, a background job) stays ignored.
        if (previous.sa_handler == SIG_IGN) continue;
        if (::sigaction(kRestoringSignals[i], &action, nullptr) != 0) return false;
        restoreState.installed[i] = true;
    }
    struct sigaction winch {};
    sigemptyset(&winch.sa_mask);
    winch.sa_handler = onResize;
    winch.sa_flags = SA_RESTART;
    if (::sigaction(SIGWINCH, &winch, &restoreState.previousWinch) != 0) return false;
    restoreState.winchInstalled = true;
    return true;
}

}  // namespace

bool armTerminalRestore(int ttyFd, const termios& saved, int outputFd,
                        std::string_view restoreBytes) {
    if (restoreBytes.size() > restoreState.bytes.size()) return false;
    sigset_t block = handledSignals(), previousMask;
    ::sigprocmask(SIG_BLOCK, &block, &previousMask);
    restoreState.ttyFd = ttyFd;
    restoreState.outputFd = outputFd;
    restoreState.saved = saved;
    std::memcpy(restoreState.bytes.data(), restoreBytes.data(), restoreBytes.size());
    restoreState.length = restoreBytes.size();
    restoreState.resized = 0;
    bool ok = installHandlers();
    if (ok && !restoreState.atexitRegistered) {
        ok = std::atexit(onExit) == 0;
        restoreState.atexitRegistered = ok;
    }
    if (ok)
        restoreState.armed = 1;
    else
        uninstallHandlers();
    ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    return ok;
}

void disarmTerminalRestore() {
    sigset_t block = handledSignals(), previousMask;
    ::sigprocmask(SIG_BLOCK, &block, &previousMask);
    restoreTerminalNow();
    uninstallHandlers();
    restoreState.resized = 0;
    ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
}

bool takeResizeRequest() {
    if (!restoreState.resized) return false;
    restoreState.resized = 0;
    return true;
}

bool resizeRequested() {
    return restoreState.resized != 0;
}

}  // namespace vireo
