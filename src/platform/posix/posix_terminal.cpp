// The terminal's life (raw mode, alternate screen, title, restore) and its keyboard.
#include "platform/posix/posix_terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <thread>

#include "common/platform_io.h"
#include "platform/posix/terminal_restore.h"

namespace vireo {

namespace {

// Back to what the user had: plain colours, a visible cursor, line wrapping, the normal
// screen and the title that was pushed when the terminal was opened.
constexpr std::string_view kRestoreSequence = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l\x1b[23;0t";

termios rawModeOf(const termios& saved) {
    termios raw = saved;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

SteadyTime clockNow() { return std::chrono::steady_clock::now(); }

// Reads what the terminal has sent (poll said it is there). End of file or an error other
// than an interruption (EIO after a hang-up) ends the input for good.
void readInput(PosixTerminal& terminal, SteadyTime now) {
    char bytes[256];
    const std::ptrdiff_t n = readBytes(terminal.inputFd, bytes, sizeof bytes);
    if (n > 0) {
        takeBytes(terminal.keys, reinterpret_cast<const std::uint8_t*>(bytes),
                  static_cast<std::size_t>(n), now);
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        terminal.endOfInput = true;
    }
}

// A held Esc (or unfinished sequence) becomes keys after enough silence, or at end of input.
void settleHeldBytes(PosixTerminal& terminal, SteadyTime now) {
    settleHeldBytes(terminal.keys, now, terminal.endOfInput);
}

// Waits until input is readable, a resize arrives (or a continue after a stop, which asks
// for a repaint the same way), or `timeoutMs` passes (-1: no limit). SIGWINCH and SIGCONT
// are blocked between the check and the wait, so neither can slip in between. Returns
// poll's result (-1 with EINTR for a resize).
int waitForInput(int fd, int timeoutMs) {
    sigset_t repaint, previous;
    sigemptyset(&repaint);
    sigaddset(&repaint, SIGWINCH);
    sigaddset(&repaint, SIGCONT);
    ::sigprocmask(SIG_BLOCK, &repaint, &previous);
    int result;
    if (resizeRequested()) {
        result = -1;
        errno = EINTR;
    } else {
        pollfd input{fd, POLLIN, 0};
        timespec limit{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
        sigset_t during = previous;
        sigdelset(&during, SIGWINCH);
        sigdelset(&during, SIGCONT);
        result = ::ppoll(&input, 1, timeoutMs < 0 ? nullptr : &limit, &during);
    }
    int savedErrno = errno;
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = savedErrno;
    return result;
}

// Waits until a key is decoded and waiting, input has ended, or `deadline` (when given) has
// passed. Reads what arrives; a held Esc becomes a key after its silence; a resize repaints
// `screen`.
void awaitKey(PosixTerminal& terminal, const ConsoleScreen& screen,
              std::optional<SteadyTime> deadline) {
    for (;;) {
        if (keyWaiting(terminal.keys) || terminal.endOfInput) return;
        if (resizeRequested()) terminal.renderNow(screen);
        const SteadyTime now = clockNow();
        if (deadline && now >= *deadline) return;
        if (const std::optional<SteadyTime> silence = silenceEnds(terminal.keys);
            silence && now >= *silence) {
            settleHeldBytes(terminal, now);
            continue;
        }
        const int ready =
            waitForInput(terminal.inputFd, keyWaitMilliseconds(terminal.keys, now, deadline));
        if (ready > 0) readInput(terminal, clockNow());
        else if (ready < 0 && errno != EINTR) terminal.endOfInput = true;
        if (terminal.endOfInput) settleHeldBytes(terminal, clockNow());
    }
}

// Arms the restore, switches to raw modes and writes `enter`; false (nothing armed) when
// the restore cannot be armed or the modes cannot be set.
bool takeTerminal(PosixTerminal& terminal, const termios& saved, const termios& raw,
                  std::string_view enter) {
    if (!armTerminalRestore(terminal.inputFd, saved, raw, terminal.outputFd, kRestoreSequence,
                            enter))
        return false;
    if (::tcsetattr(terminal.inputFd, TCSAFLUSH, &raw) != 0) {
        disarmTerminalRestore();
        return false;
    }
    writeToTerminal(terminal.outputFd, enter);
    return true;
}

}  // namespace

std::string terminalUnavailableReason() {
    bool input = ::isatty(STDIN_FILENO) == 1;
    bool output = ::isatty(STDOUT_FILENO) == 1;
    if (!input && !output) return "standard input and standard output are not terminals";
    if (!input) return "standard input is not a terminal";
    if (!output) return "standard output is not a terminal";
    return "";
}

bool openTerminal(PosixTerminal& terminal, std::string_view title) {
    if (terminal.open) return true;
    termios saved{};
    if (::tcgetattr(terminal.inputFd, &saved) != 0) return false;
    const termios raw = rawModeOf(saved);
    // Push the title, set ours, switch to the alternate screen, no wrapping, no cursor yet.
    std::string enter = "\x1b[22;0t\x1b]0;";
    for (char c : title)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) enter += c;
    enter += "\x07\x1b[?1049h\x1b[?7l\x1b[?25l";
    // Started in the background, the program stops at the first change of modes until the
    // shell continues it; the take-again on that continue waits until the terminal is ours
    // (else the title would be pushed twice and not come back at the end).
    sigset_t continued, previousMask;
    sigemptyset(&continued);
    sigaddset(&continued, SIGCONT);
    ::sigprocmask(SIG_BLOCK, &continued, &previousMask);
    const bool taken = takeTerminal(terminal, saved, raw, enter);
    ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    if (!taken) return false;
    terminal.open = true;
    forgetShownScreen(terminal.shown);
    terminal.noticeShown = false;
    terminal.endOfInput = false;
    readTerminalSize(terminal);
    return true;
}

void closeTerminal(PosixTerminal& terminal) {
    if (!terminal.open) return;
    disarmTerminalRestore();
    terminal.open = false;
    forgetShownScreen(terminal.shown);
}

PosixTerminal::~PosixTerminal() { closeTerminal(*this); }

void PosixTerminal::lookAtOnce() {
    lookAtNextCall(pollPacing.throttle);
    lookAtNextCall(framePacing.throttle);
}

std::optional<KeyEvent> PosixTerminal::pollKey(const ConsoleScreen& screen) {
    if (keyWaiting(keys)) return takeKey(keys);
    if (endOfInput) return closedEvent();
    if (resizeRequested()) renderNow(screen);
    if (!timeToLook(pollPacing.throttle)) return std::nullopt;
    const SteadyTime now = clockNow();
    if (!inputPollDueAt(pollPacing, now)) return std::nullopt;
    pollfd input{inputFd, POLLIN, 0};
    if (::poll(&input, 1, 0) > 0) readInput(*this, now);
    settleHeldBytes(*this, now);
    if (keyWaiting(keys)) return takeKey(keys);
    if (endOfInput) return closedEvent();
    return std::nullopt;
}

KeyEvent PosixTerminal::waitKey(const ConsoleScreen& screen) {
    lookAtNextCall(pollPacing.throttle);  // after a wait, polls look at once again
    awaitKey(*this, screen, std::nullopt);
    if (keyWaiting(keys)) return takeKey(keys);
    return closedEvent();
}

void PosixTerminal::sleep(const ConsoleScreen& screen, int milliseconds) {
    std::this_thread::yield();
    if (milliseconds <= 0) return;
    const SteadyTime deadline = clockNow() + std::chrono::milliseconds(milliseconds);
    awaitKey(*this, screen, deadline);
    // End of input is no key: the rest of the wait is slept, and the next poll reports it.
    if (!keyWaiting(keys) && endOfInput) std::this_thread::sleep_until(deadline);
}

std::unique_ptr<TerminalBackend> openPlatformTerminal(std::string_view title) {
    auto terminal = std::make_unique<PosixTerminal>();
    if (!openTerminal(*terminal, title)) return nullptr;
    return terminal;
}

int programExitStatus(int exitCode) { return exitCode; }

}  // namespace vireo
