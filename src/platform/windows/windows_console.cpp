#include "platform/windows/windows_console.h"

#include <algorithm>
#include <array>
#include <string>
#include <thread>

#include "console/cp437.h"
#include "platform/windows/windows_api.h"
#include "platform/windows/windows_restore.h"
#include "platform/windows/windows_translate.h"

namespace vireo {

namespace {

constexpr DWORD kRecordsPerRead = 64;

bool isConsoleHandle(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// An 80x25 buffer showing all of itself: the window first shrinks to fit into 80x25, the
// buffer takes its size, then the window grows to the whole buffer (as far as the screen
// lets it). The results are not checked: a console that keeps its own size (a terminal that
// hosts it) still shows the 80x25 cells at its top-left.
void sizeScreenBuffer(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(buffer, &info)) {
        const SMALL_RECT fits{0, 0,
                              static_cast<SHORT>(std::min(info.srWindow.Right - info.srWindow.Left,
                                                          kConsoleColumns - 1)),
                              static_cast<SHORT>(std::min(info.srWindow.Bottom - info.srWindow.Top,
                                                          kConsoleRows - 1))};
        SetConsoleWindowInfo(buffer, TRUE, &fits);
    }
    SetConsoleScreenBufferSize(buffer, COORD{kConsoleColumns, kConsoleRows});
    const SMALL_RECT whole{0, 0, kConsoleColumns - 1, kConsoleRows - 1};
    SetConsoleWindowInfo(buffer, TRUE, &whole);
}

// Writes the cells of `region` in one call. False when the console refused them.
bool writeRegion(HANDLE buffer, const ConsoleScreen& screen, const CellRegion& region) {
    std::array<CHAR_INFO, static_cast<std::size_t>(kConsoleColumns) * kConsoleRows> cells{};
    const int width = region.right - region.left + 1;
    const int height = region.bottom - region.top + 1;
    std::size_t at = 0;
    for (int y = region.top; y <= region.bottom; ++y) {
        for (int x = region.left; x <= region.right; ++x) {
            const Cell& cell = cellAt(screen, x, y);
            cells[at].Char.UnicodeChar = static_cast<WCHAR>(cp437CodePoint(cell.glyph));
            cells[at].Attributes = cell.attribute;  // the console's own BGR order
            ++at;
        }
    }
    SMALL_RECT target{static_cast<SHORT>(region.left), static_cast<SHORT>(region.top),
                      static_cast<SHORT>(region.right), static_cast<SHORT>(region.bottom)};
    return WriteConsoleOutputW(buffer, cells.data(),
                               COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)},
                               COORD{0, 0}, &target) != 0;
}

// Reads the records waiting (at least one: waits for it) and keeps the keystrokes. False
// when the input buffer cannot be read: the console is gone.
bool readRecords(WindowsConsole& console) {
    std::array<INPUT_RECORD, kRecordsPerRead> records{};
    DWORD count = 0;
    if (!ReadConsoleInputW(console.input, records.data(), kRecordsPerRead, &count)) return false;
    for (DWORD i = 0; i < count; ++i) {
        if (records[i].EventType != KEY_EVENT) continue;  // mouse, focus, menu, size: none
        const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
        const ConsoleKeyRecord record{key.bKeyDown != 0, key.wVirtualKeyCode,
                                      static_cast<char16_t>(key.uChar.UnicodeChar),
                                      key.dwControlKeyState};
        if (std::optional<KeyEvent> event = keyEventOf(record)) console.pending.push_back(*event);
    }
    return true;
}

KeyEvent takePending(WindowsConsole& console) {
    KeyEvent event = console.pending.front();
    console.pending.pop_front();
    return event;
}

}  // namespace

std::string terminalUnavailableReason() {
    const bool input = isConsoleHandle(STD_INPUT_HANDLE);
    const bool output = isConsoleHandle(STD_OUTPUT_HANDLE);
    if (!input && !output) return "standard input and standard output are not consoles";
    if (!input) return "standard input is not a console";
    if (!output) return "standard output is not a console";
    return "";
}

bool openTerminal(WindowsConsole& console, std::string_view title) {
    if (console.open) return true;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD inputMode = 0;
    DWORD outputMode = 0;
    if (!GetConsoleMode(input, &inputMode) || !GetConsoleMode(output, &outputMode)) return false;
    HANDLE buffer =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer == INVALID_HANDLE_VALUE) return false;
    if (!armConsoleRestore(input, inputMode, output, outputMode)) {
        CloseHandle(buffer);
        return false;
    }
    sizeScreenBuffer(buffer);
    CONSOLE_CURSOR_INFO cursor{25, TRUE};
    GetConsoleCursorInfo(output, &cursor);
    cursor.bVisible = TRUE;
    SetConsoleCursorInfo(buffer, &cursor);
    SetConsoleTitleA(std::string(title).c_str());
    // Every key as a key event: no line input, no echo, Ctrl+C a key like any other.
    SetConsoleMode(input, 0);
    FlushConsoleInputBuffer(input);  // keys typed before the start are no answers
    SetConsoleActiveScreenBuffer(buffer);
    console.input = input;
    console.output = output;
    console.screenBuffer = buffer;
    console.open = true;
    console.shown.clear();
    console.shownCursorX = console.shownCursorY = -1;
    console.pending.clear();
    console.endOfInput = false;
    return true;
}

void closeTerminal(WindowsConsole& console) {
    if (!console.open) return;
    disarmConsoleRestore();
    CloseHandle(console.screenBuffer);
    console.screenBuffer = nullptr;
    console.open = false;
    console.shown.clear();
}

WindowsConsole::~WindowsConsole() { closeTerminal(*this); }

void WindowsConsole::renderNow(const ConsoleScreen& screen) {
    if (!open) return;
    framePacing.lastFrame = std::chrono::steady_clock::now();
    if (!beginConsoleDrawing()) return;
    const CellRegion region = changedRegion(shown, screen);
    if (!isEmpty(region) && !writeRegion(screenBuffer, screen, region)) {
        shown.clear();  // unknown what arrived: write everything next time
    } else {
        shown.assign(screen.cells.begin(), screen.cells.end());
    }
    const int cursorX = std::clamp(screen.cursorX, 0, kConsoleColumns - 1);
    const int cursorY = std::clamp(screen.cursorY, 0, kConsoleRows - 1);
    if (cursorX != shownCursorX || cursorY != shownCursorY) {
        SetConsoleCursorPosition(screenBuffer,
                                 COORD{static_cast<SHORT>(cursorX), static_cast<SHORT>(cursorY)});
        shownCursorX = cursorX;
        shownCursorY = cursorY;
    }
    // One bell when it rang since the last frame, however often that was.
    if (screen.bellCount != shownBellCount) {
        DWORD written = 0;
        WriteConsoleW(screenBuffer, L"\a", 1, &written, nullptr);
        shownBellCount = screen.bellCount;
    }
    endConsoleDrawing();
}

bool WindowsConsole::renderDue() {
    if (!open) return false;
    return timeToLook(framePacing.throttle) &&
           frameDueAt(framePacing, std::chrono::steady_clock::now());
}

void WindowsConsole::lookAtOnce() {
    lookAtNextCall(pollPacing.throttle);
    lookAtNextCall(framePacing.throttle);
}

std::optional<KeyEvent> WindowsConsole::pollKey(const ConsoleScreen& /*screen*/) {
    if (!pending.empty()) return takePending(*this);
    if (endOfInput) return closedEvent();
    if (!timeToLook(pollPacing.throttle)) return std::nullopt;
    if (!inputPollDueAt(pollPacing, std::chrono::steady_clock::now())) return std::nullopt;
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input, &waiting)) endOfInput = true;
    else if (waiting > 0 && !readRecords(*this)) endOfInput = true;
    if (!pending.empty()) return takePending(*this);
    if (endOfInput) return closedEvent();
    return std::nullopt;
}

KeyEvent WindowsConsole::waitKey(const ConsoleScreen& /*screen*/) {
    lookAtNextCall(pollPacing.throttle);  // after a wait, polls look at once again
    for (;;) {
        if (!pending.empty()) return takePending(*this);
        if (endOfInput) return closedEvent();
        if (!readRecords(*this)) endOfInput = true;
    }
}

void WindowsConsole::sleep(const ConsoleScreen& /*screen*/, int milliseconds) {
    std::this_thread::yield();
    if (milliseconds <= 0) return;
    const SteadyTime deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (pending.empty() && !endOfInput) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        const DWORD waited = WaitForSingleObject(input, static_cast<DWORD>(left.count()));
        if (waited == WAIT_TIMEOUT) return;
        // Signalled: records are waiting, so the read returns at once.
        if (waited != WAIT_OBJECT_0 || !readRecords(*this)) endOfInput = true;
    }
    // End of input is no key: the rest of the wait is slept, and the next poll reports it.
    if (pending.empty()) std::this_thread::sleep_until(deadline);
}

std::unique_ptr<TerminalBackend> openPlatformTerminal(std::string_view title) {
    auto console = std::make_unique<WindowsConsole>();
    if (!openTerminal(*console, title)) return nullptr;
    return console;
}

int programExitStatus(int exitCode) { return exitCode; }

}  // namespace vireo
