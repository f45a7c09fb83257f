// The Dusk Terminal on channel 0: an 80x24 character screen with a cursor, the control
// codes a program sends it, and its redraw bookkeeping. The keyboard queue it reads from
// lives with the machine (`InputFifo`); a reset empties it.
#pragma once

#include <array>
#include <cstdint>

#include "common/settings.h"
#include "console/console.h"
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
    bool needsRedraw = true;
    // Rows changed since the terminal view last drew them (bit n for row n): an in-place
    // redraw rewrites only these, since the other console rows still show the same text.
    std::uint32_t dirtyRows = kAllTerminalRows;
    int redrawCounter = 0;  // in-place redraws since the last full one
    int fullRedrawThreshold = 32;
    // Redraws of the terminal view counted but not drawn yet (terminal/terminal_draw.h),
    // and whether one of them clears the console first.
    bool redrawsWaiting = false;
    bool clearWaiting = false;
};

inline std::uint8_t terminalCell(const TerminalDevice& terminal, int column, int row) {
    return terminal.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// Blank cells (0), the title on row 0, cursor at row 1 column 0, and an empty input queue.
void resetTerminal(TerminalDevice& terminal, InputFifo& input);
// The next terminal draw clears the console first.
void requestFullRedraw(TerminalDevice& terminal);
// Whether the terminal view must draw the terminal again, and the two ways to set it.
inline bool redrawRequested(const TerminalDevice& terminal) { return terminal.needsRedraw; }
inline void requestRedraw(TerminalDevice& terminal) { terminal.needsRedraw = true; }
inline void clearRedrawRequest(TerminalDevice& terminal) { terminal.needsRedraw = false; }
// The next in-place draw rewrites every row (something else wrote over the console).
inline void markAllRowsDirty(TerminalDevice& terminal) { terminal.dirtyRows = kAllTerminalRows; }
// Acts on the low byte of `value`: a control code or a glyph. The bell rings through the
// console when the `terminalBell` setting is on.
void putByte(TerminalDevice& terminal, InputFifo& input, Console& console, const Settings& settings,
             Word value);

}  // namespace vireo
