#include "platform/posix/terminal_restore.h"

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

// Every signal whose default action ends the process (besides SIGKILL, which cannot be
// caught, and SIGPIPE and SIGXFSZ below): the handler restores the terminal and raises the
// signal again with its default action. The real-time signals end the process too; they
// are handled as far as the system lets a program have them (a debugger or valgrind may
// keep some for itself).
constexpr int kRestoringSignals[] = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS, SIGFPE,
    SIGSEGV,   SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Ignored while the terminal is ours, so that a write to a closed pipe or past the file
// size limit fails with an error where it happens, instead of ending the process.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
constexpr int kSignalSlots = NSIG;  // signal numbers are below this

// Calls `visit` with every restoring signal and whether the program must have it.
template <typename Visit>
void forEachRestoringSignal(Visit visit) {
    for (int signal : kRestoringSignals) visit(signal, true);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) visit(signal, false);
}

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
    termios raw{};
    std::array<char, 256> bytes{};
    std::size_t length = 0;
    std::array<char, 256> resumeBytes{};
    std::size_t resumeLength = 0;
    bool atexitRegistered = false;
    bool winchInstalled = false;
    // By signal number: the action before ours, and whether ours is installed.
    std::array<struct sigaction, kSignalSlots> previous{};
    std::array<bool, kSignalSlots> installed{};
    struct sigaction previousWinch {};
    bool suspendInstalled = false;
    struct sigaction previousSuspend {};
    bool continueInstalled = false;
    struct sigaction previousContinue {};
};

RestoreState restoreState;

// Async-signal-safe: write(), poll() and tcsetattr() only. When the terminal is gone there
// is nothing more to put on its screen.
void writeAllNow(const char* bytes, std::size_t length) {
    writeToTerminal(restoreState.outputFd, std::string_view(bytes, length));
}

void setTerminalModeNow(const termios& mode) {
    while (::tcsetattr(restoreState.ttyFd, TCSANOW, &mode) != 0 && errno == EINTR) {
    }
}

void restoreTerminalNow() {
    if (!restoreState.armed) return;
    restoreState.armed = 0;
    writeAllNow(restoreState.bytes.data(), restoreState.length);
    setTerminalModeNow(restoreState.saved);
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

// Stopped (kill -TSTP; Ctrl+Z itself arrives as a key in raw mode): the terminal is put
// back while the program sleeps, and taken again, repainted whole, when it continues.
extern "C" void onSuspend(int) {
    int savedErrno = errno;
    const bool wasArmed = restoreState.armed != 0;
    restoreTerminalNow();
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    ::sigaction(SIGTSTP, &stop, &ours);
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
    ::raise(SIGTSTP);  // the process stops here until SIGCONT
    ::sigprocmask(SIG_BLOCK, &suspend, nullptr);
    ::sigaction(SIGTSTP, &ours, nullptr);
    if (wasArmed) {
        setTerminalModeNow(restoreState.raw);
        writeAllNow(restoreState.resumeBytes.data(), restoreState.resumeLength);
        restoreState.armed = 1;
        restoreState.resized = 1;  // the screen shows something else now: paint it all
    }
    errno = savedErrno;
}

// Continued after a stop that could not be caught (SIGSTOP): meanwhile the shell may have
// taken the terminal, set its own modes and written on the screen. The terminal is put back
// and taken again, and the screen repainted whole. After a stop through onSuspend the
// terminal is not armed here, and onSuspend takes it again itself.
extern "C" void onContinue(int) {
    int savedErrno = errno;
    if (restoreState.armed) {
        writeAllNow(restoreState.bytes.data(), restoreState.length);
        setTerminalModeNow(restoreState.raw);
        writeAllNow(restoreState.resumeBytes.data(), restoreState.resumeLength);
        restoreState.resized = 1;
    }
    errno = savedErrno;
}

extern "C" void onResize(int) { restoreState.resized = 1; }

extern "C" void onExit() { restoreTerminalNow(); }

sigset_t restoringSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    forEachRestoringSignal([&set](int signal, bool) { sigaddset(&set, signal); });
    return set;
}

sigset_t handledSignals() {
    sigset_t set = restoringSignalSet();
    for (int signal : kIgnoredSignals) sigaddset(&set, signal);
    sigaddset(&set, SIGWINCH);
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGCONT);
    return set;
}

// Puts `action` in place for `signal`, keeping the one before; a signal the user chose to
// ignore (nohup, a background job) stays ignored.
bool install(int signal, const struct sigaction& action) {
    struct sigaction& previous = restoreState.previous[static_cast<std::size_t>(signal)];
    if (::sigaction(signal, nullptr, &previous) != 0) return false;
    if (previous.sa_handler == SIG_IGN) return true;
    if (::sigaction(signal, &action, nullptr) != 0) return false;
    restoreState.installed[static_cast<std::size_t>(signal)] = true;
    return true;
}

void uninstallHandlers() {
    for (int signal = 1; signal < kSignalSlots; ++signal) {
        const auto slot = static_cast<std::size_t>(signal);
        if (restoreState.installed[slot])
            ::sigaction(signal, &restoreState.previous[slot], nullptr);
        restoreState.installed[slot] = false;
    }
    if (restoreState.winchInstalled) ::sigaction(SIGWINCH, &restoreState.previousWinch, nullptr);
    restoreState.winchInstalled = false;
    if (restoreState.suspendInstalled) ::sigaction(SIGTSTP, &restoreState.previousSuspend, nullptr);
    restoreState.suspendInstalled = false;
    if (restoreState.continueInstalled)
        ::sigaction(SIGCONT, &restoreState.previousContinue, nullptr);
    restoreState.continueInstalled = false;
}

bool installHandlers() {
    struct sigaction action {};
    action.sa_mask = restoringSignalSet();
    action.sa_handler = onRestoringSignal;
    bool ok = true;
    forEachRestoringSignal([&](int signal, bool required) {
        if (!install(signal, action) && required) ok = false;
    });
    if (!ok) return false;
    struct sigaction ignore {};
    sigemptyset(&ignore.sa_mask);
    ignore.sa_handler = SIG_IGN;
    for (int signal : kIgnoredSignals)
        if (!install(signal, ignore)) return false;
    struct sigaction winch {};
    sigemptyset(&winch.sa_mask);
    winch.sa_handler = onResize;
    winch.sa_flags = SA_RESTART;
    if (::sigaction(SIGWINCH, &winch, &restoreState.previousWinch) != 0) return false;
    restoreState.winchInstalled = true;
    struct sigaction suspend {};
    suspend.sa_mask = restoringSignalSet();
    suspend.sa_handler = onSuspend;
    if (::sigaction(SIGTSTP, nullptr, &restoreState.previousSuspend) != 0) return false;
    if (restoreState.previousSuspend.sa_handler != SIG_IGN) {
        if (::sigaction(SIGTSTP, &suspend, nullptr) != 0) return false;
        restoreState.suspendInstalled = true;
    }
    struct sigaction resume {};
    resume.sa_mask = restoringSignalSet();
    resume.sa_handler = onContinue;
    resume.sa_flags = SA_RESTART;
    if (::sigaction(SIGCONT, &resume, &restoreState.previousContinue) != 0) return false;
    restoreState.continueInstalled = true;
    return true;
}

}  // namespace

bool armTerminalRestore(int ttyFd, const termios& saved, const termios& raw, int outputFd,
                        std::string_view restoreBytes, std::string_view resumeBytes) {
    if (restoreBytes.size() > restoreState.bytes.size() ||
        resumeBytes.size() > restoreState.resumeBytes.size())
        return false;
    sigset_t block = handledSignals(), previousMask;
    ::sigprocmask(SIG_BLOCK, &block, &previousMask);
    restoreState.ttyFd = ttyFd;
    restoreState.outputFd = outputFd;
    restoreState.saved = saved;
    restoreState.raw = raw;
    std::memcpy(restoreState.bytes.data(), restoreBytes.data(), restoreBytes.size());
    restoreState.length = restoreBytes.size();
    std::memcpy(restoreState.resumeBytes.data(), resumeBytes.data(), resumeBytes.size());
    restoreState.resumeLength = resumeBytes.size();
    restoreState.resized = 0;
    bool ok = installHandlers();
    if (ok && !restoreState.atexitRegistered) {
        ok = std::atexit(onExit) == 0;
        restoreState.atexitRegistered = ok;
    }
    if (ok) restoreState.armed = 1;
    else uninstallHandlers();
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

bool resizeRequested() { return restoreState.resized != 0; }

}  // namespace vireo
