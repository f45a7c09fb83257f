// What the Windows console backend translates, in terms that need no Windows header, so
// that every build compiles and tests it: the console's key records into key events, and
// the model's changes into the one rectangle of cells a frame writes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "console/console_screen.h"
#include "console/key_event.h"

namespace vireo {

// The console's control-key state flags that the translation reads.
inline constexpr std::uint32_t kRightAltPressed = 0x0001;
inline constexpr std::uint32_t kLeftAltPressed = 0x0002;
inline constexpr std::uint32_t kRightCtrlPressed = 0x0004;
inline constexpr std::uint32_t kLeftCtrlPressed = 0x0008;

// A key event record as the console's input buffer gives it.
struct ConsoleKeyRecord {
    bool keyDown = true;
    int virtualKey = VkNone;
    char16_t character = 0;         // the UTF-16 unit the key types; 0 when it types none
    std::uint32_t controlKeys = 0;  // the control-key state flags
};

// The key event a record is, or none: a release, or a modifier key pressed on its own
// (Shift, Ctrl, Alt, the Windows keys, the lock keys), is no keystroke. A character comes as
// its code page 437 byte ('?' when the code page has none). As on every terminal,
// Alt+1..9, Alt+0, Alt+- and Alt+= are F1..F12, and Ctrl+S is Pause/Break; Alt with another
// key is that key with `altDown` (AltGr, which the console reports as Ctrl+Alt, is none).
std::optional<KeyEvent> keyEventOf(const ConsoleKeyRecord& record);

// A rectangle of cells, its edges included; empty when `right` < `left`.
struct CellRegion {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool operator==(const CellRegion&) const = default;
};
inline bool isEmpty(const CellRegion& region) { return region.right < region.left; }

// The smallest rectangle that holds every cell in which `screen` differs from `shown`; the
// whole screen when `shown` holds no screen yet.
CellRegion changedRegion(const std::vector<Cell>& shown, const ConsoleScreen& screen);

}  // namespace vireo
