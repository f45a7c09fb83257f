// The Dusk Terminal on channel 0: an 80x24 character screen with a cursor and the control
// codes a program sends it. The keyboard queue it reads from lives with the machine
// (`InputFifo`); a reset empties it. Each operation reports what it changed on the
// screen, for whoever shows it, and the bells it rang are counted for whoever sounds them:
// the device itself neither draws nor rings.
#pragma once

#include <array>
#include <cstdint>

#include "common/settings.h"
#include "core/machine.h"

namespace vireo {

inline constexpr int kTerminalRows = 24;
inline constexpr int kTerminalColumns = 80;

// Control codes with a meaning of their own; every other byte is a glyph.
inline constexpr std::uint8_t kTerminalBell = 7;
inline constexpr std::uint8_t kTerminalBackspace = 8;
inline constexpr std::uint8_t kTerminalTab = 9;
inline constexpr std::uint8_t kTerminalLineFeed = 10;
inline constexpr std::uint8_t kTerminalVerticalTab = 11;
inline constexpr std::uint8_t kTerminalFormFeed = 12;
inline constexpr std::uint8_t kTerminalCarriageReturn = 13;
inline constexpr std::uint8_t kTerminalDelete = 127;
inline constexpr std::uint8_t kTerminalSetBackground = 0xFA;  // "SBG", no effect
inline constexpr std::uint8_t kTerminalSetForeground = 0xFB;  // "SFG", no effect
inline constexpr std::uint8_t kTerminalColorMode = 0xFC;      // "TCM", no effect
inline constexpr std::uint8_t kTerminalColorIndex = 0xFD;     // "TIC", no effect
inline constexpr std::uint8_t kTerminalReset = 0xFE;          // "RES"
inline constexpr std::uint8_t kTerminalClear = 0xFF;          // "CLS"

using TerminalRow = std::array<std::uint8_t, kTerminalColumns>;
inline constexpr std::uint32_t kAllTerminalRows = (1u << kTerminalRows) - 1;

struct TerminalDevice {
    // Row-major, so that a row goes to the console in one piece: cells[row][column].
    // 0 after a reset (shown blank), a space after a clear.
    std::array<TerminalRow, kTerminalRows> cells{};
    int cursorRow = 1;     // 0..23 between operations
    int cursorColumn = 0;  // 0..80 between operations; 80 rests after the row's last cell
    int bells = 0;         // bell codes received and not yet sounded (the reader zeroes it)
};

// How a change is to be shown (in this order: the views test `> Rows`).
enum class TerminalRedraw : std::uint8_t {
    None,   // nothing on the screen changed (a colour code)
    Rows,   // the cells or the cursor of `rows` changed
    Full,   // the screen was cleared or scrolled, or the bell rang: show it all anew
    Reset,  // the terminal was reset: every row changed
};

// What one operation changed on the screen.
struct TerminalChange {
    std::uint32_t rows = 0;  // rows to show again (bit n for row n)
    TerminalRedraw redraw = TerminalRedraw::None;
};

inline std::uint8_t terminalCell(const TerminalDevice& terminal, int column, int row) {
    return terminal.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// Blank cells (0), the title on row 0, cursor at row 1 column 0, and an empty input queue.
TerminalChange resetTerminal(TerminalDevice& terminal, InputFifo& input);
// Acts on the low byte of `value`: a control code or a glyph. The bell code counts a bell.
TerminalChange putByte(TerminalDevice& terminal, InputFifo& input, const Settings& settings,
                       Word value);

}  // namespace vireo
