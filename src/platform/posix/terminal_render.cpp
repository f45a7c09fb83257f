// The diff renderer: brings the real terminal from what it shows to the console model with
// one write per frame.
#include <sys/ioctl.h>

#include <algorithm>

#include "console/ansi_frame.h"
#include "platform/posix/posix_terminal.h"
#include "platform/posix/terminal_restore.h"

namespace vireo {

namespace {

// The shorter forms of the notice, for terminals where it does not fit.
constexpr std::string_view kShorterNotices[] = {"Enlarge the terminal to 80x25.",
                                                "Enlarge to 80x25", "80x25"};

// `text` in rows of at most `width` characters, broken at blanks where it can be.
std::vector<std::string> wrapped(std::string_view text, std::size_t width) {
    std::vector<std::string> rows;
    std::string row;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        std::string_view word = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
        if (!row.empty() && row.size() + 1 + word.size() <= width) {
            row += ' ';
            row += word;
            continue;
        }
        if (!row.empty()) rows.push_back(std::move(row));
        row.clear();
        for (; word.size() > width; word.remove_prefix(width))
            rows.emplace_back(word.substr(0, width));
        row = word;
    }
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
}

void appendNotice(PosixTerminal& terminal, std::string& out) {
    if (terminal.noticeShown) return;
    out += "\x1b[0m\x1b[?25l\x1b[2J";
    const std::vector<std::string> rows = enlargeNoticeLines(terminal.width, terminal.height);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        appendAnsiMove(out, 0, static_cast<int>(row));
        out += rows[row];
    }
    forgetShownScreen(terminal.shown);
    terminal.noticeShown = true;
}

// Takes a pending resize: reads the new size and forces a full repaint.
void takeResize(PosixTerminal& terminal) {
    if (!takeResizeRequest()) return;
    readTerminalSize(terminal);
    terminal.noticeShown = false;
    forgetShownScreen(terminal.shown);
}

}  // namespace

std::vector<std::string> enlargeNoticeLines(int width, int height) {
    const auto columns = static_cast<std::size_t>(std::max(width, 1));
    const auto rows = static_cast<std::size_t>(std::max(height, 1));
    std::vector<std::string> lines = wrapped(kEnlargeNotice, columns);
    for (std::string_view shorter : kShorterNotices) {
        if (lines.size() <= rows) break;
        lines = wrapped(shorter, columns);
    }
    if (lines.size() > rows) lines.resize(rows);
    return lines;
}

void readTerminalSize(PosixTerminal& terminal) {
    winsize size{};
    if (::ioctl(terminal.outputFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        terminal.width = size.ws_col;
        terminal.height = size.ws_row;
    }
    terminal.tooSmall = terminal.width < kConsoleColumns || terminal.height < kConsoleRows;
}

void buildFrame(PosixTerminal& terminal, const ConsoleScreen& screen, std::string& out) {
    out.clear();
    if (terminal.tooSmall) {
        appendNotice(terminal, out);
        appendAnsiBell(terminal.shown, screen, out);
        return;
    }
    if (terminal.shown.cells.empty()) terminal.noticeShown = false;  // a full paint follows
    appendAnsiFrame(terminal.shown, screen, out);
}

void PosixTerminal::renderNow(const ConsoleScreen& screen) {
    if (!open) return;
    takeResize(*this);
    buildFrame(*this, screen, frame);
    if (!frame.empty() && !writeToTerminal(outputFd, frame))
        forgetShownScreen(shown);  // unknown what arrived: paint everything next time
    framePacing.lastFrame = std::chrono::steady_clock::now();
}

bool PosixTerminal::renderDue() {
    if (!open) return false;
    if (resizeRequested()) return true;
    return timeToLook(framePacing.throttle) &&
           frameDueAt(framePacing, std::chrono::steady_clock::now());
}

}  // namespace vireo
