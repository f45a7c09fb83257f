// The diff renderer: brings the real terminal from what it shows to the console model with
// one write per frame.
#include <sys/ioctl.h>

#include <algorithm>

#include "console/cp437.h"
#include "console/posix_io.h"
#include "console/posix_terminal.h"
#include "console/terminal_restore.h"

namespace vireo {

namespace {

constexpr std::size_t kCellCount = std::size_t{kConsoleColumns} * kConsoleRows;

void appendNumber(std::string& out, int value) {
    char digits[12];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (length > 0) out += digits[--length];
}

// Cursor to column x, row y (both from 0).
void appendMove(std::string& out, int x, int y) {
    out += "\x1b[";
    appendNumber(out, y + 1);
    out += ';';
    appendNumber(out, x + 1);
    out += 'H';
}

// Console colours are BGR (1 blue, 4 red), ANSI ones RGB (1 red, 4 blue): swap bits 0 and 2.
int ansiColor(int consoleColor) {
    return ((consoleColor & 1) << 2) | (consoleColor & 2) | ((consoleColor & 4) >> 2);
}

void appendColors(std::string& out, std::uint8_t attribute) {
    int foreground = attribute & 0x0F;
    int background = attribute >> 4;
    out += "\x1b[";
    appendNumber(out, ((foreground & 8) ? 90 : 30) + ansiColor(foreground & 7));
    out += ';';
    appendNumber(out, ((background & 8) ? 100 : 40) + ansiColor(background & 7));
    out += 'm';
}

// One BEL when the bell rang since the last frame: a program that rings it on every pass
// must not flood the terminal with thousands of them a frame.
void appendBells(PosixTerminal& terminal, const ConsoleScreen& screen, std::string& out) {
    if (screen.bellCount != terminal.shownBellCount) out += '\a';
    terminal.shownBellCount = screen.bellCount;
}

void forgetShown(PosixTerminal& terminal) {
    terminal.shown.clear();
    terminal.shownAttribute = -1;
    terminal.shownCursorX = terminal.shownCursorY = -1;
}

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
        appendMove(out, 0, static_cast<int>(row));
        out += rows[row];
    }
    forgetShown(terminal);
    terminal.noticeShown = true;
}

// Takes a pending resize: reads the new size and forces a full repaint.
void takeResize(PosixTerminal& terminal) {
    if (!takeResizeRequest()) return;
    readTerminalSize(terminal);
    terminal.noticeShown = false;
    forgetShown(terminal);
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
        appendBells(terminal, screen, out);
        return;
    }
    bool full = terminal.shown.size() != kCellCount;
    if (full) {
        // Blank the whole terminal in its default colours: a larger one shows the console
        // at its top-left and nothing beside it.
        out += "\x1b[0m\x1b[2J";
        forgetShown(terminal);
        terminal.shown.assign(screen.cells.begin(), screen.cells.end());
        terminal.noticeShown = false;
    }
    int atX = terminal.shownCursorX, atY = terminal.shownCursorY;  // the real cursor
    bool painted = false;
    for (int y = 0; y < kConsoleRows; ++y) {
        for (int x = 0; x < kConsoleColumns; ++x) {
            const auto index =
                static_cast<std::size_t>(y) * kConsoleColumns + static_cast<std::size_t>(x);
            const Cell& cell = screen.cells[index];
            if (!full && terminal.shown[index] == cell) continue;
            if (!painted) out += "\x1b[?25l";  // no cursor flicker while painting
            painted = true;
            if (atX != x || atY != y) appendMove(out, x, y);
            if (cell.attribute != terminal.shownAttribute) {
                appendColors(out, cell.attribute);
                terminal.shownAttribute = cell.attribute;
            }
            out += cp437ToUtf8(cell.glyph);
            terminal.shown[index] = cell;
            // Auto-wrap is off: after the last column the cursor stays there.
            atX = x + 1 < kConsoleColumns ? x + 1 : -1;
            atY = y;
        }
    }
    int cursorX = std::clamp(screen.cursorX, 0, kConsoleColumns - 1);
    int cursorY = std::clamp(screen.cursorY, 0, kConsoleRows - 1);
    if (atX != cursorX || atY != cursorY) appendMove(out, cursorX, cursorY);
    if (painted) out += "\x1b[?25h";
    terminal.shownCursorX = cursorX;
    terminal.shownCursorY = cursorY;
    appendBells(terminal, screen, out);
}

void renderNow(PosixTerminal& terminal, const ConsoleScreen& screen) {
    if (!terminal.open) return;
    takeResize(terminal);
    buildFrame(terminal, screen, terminal.frame);
    if (!terminal.frame.empty() && !writeAllBytes(terminal.outputFd, terminal.frame))
        forgetShown(terminal);  // unknown what arrived: paint everything next time
    terminal.lastFrame = std::chrono::steady_clock::now();
}

bool renderDue(PosixTerminal& terminal) {
    if (!terminal.open) return false;
    if (resizeRequested()) return true;
    SteadyTime now;
    return timeToLook(terminal.renderLook, now) && now - terminal.lastFrame >= kFrameInterval;
}

void renderIfDue(PosixTerminal& terminal, const ConsoleScreen& screen) {
    if (renderDue(terminal)) renderNow(terminal, screen);
}

}  // namespace vireo
