// The About pages: who made the emulator and where it lives, the hot keys, the processor,
// its memory-mapped registers and I/O channels, the terminal's control codes, the license
// and a final word.
#pragma once

#include "common/settings.h"
#include "console/console.h"

namespace vireo {

inline constexpr int kAboutPageCount = 7;

// Shows pages 1 to 7 in order, each until a key is struck; on the legal page (6) the key
// "l" opens its continuation. Changes nothing.
void showAboutPages(Console& console, const Settings& settings);

}  // namespace vireo
