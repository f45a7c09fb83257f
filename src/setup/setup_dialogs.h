// The dialogs of the Setup menu, each a screen of its own that returns to the Setup screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/settings.h"
#include "console/console.h"
#include "core/machine.h"

namespace vireo {

// An address entry: "$" and hexadecimal digits, or decimal digits; the low 16 bits count.
// Nothing when the entry is empty, starts with anything else, or holds no number that fits
// a signed 32-bit integer ("$" alone, "$x", 99999999999): the old value stays.
std::optional<std::uint16_t> addressEntry(std::string_view text);
// A decimal entry ("$" not accepted): the digits up to the first non-digit.
std::optional<std::int32_t> decimalEntry(std::string_view text);

// The color a typed character names: 0-9 and a-f (either case); nothing for others.
std::optional<Color> colorForCharacter(std::uint8_t character);

void runColorDialog(Console& console, Settings& settings);
void runMemoryRangeDialog(Console& console, Settings& settings, MemoryBus& bus, bool& fileLoaded);
void runEditorStartDialog(Console& console, Settings& settings);
void runSlowModeWaitDialog(Console& console, Settings& settings);
void runTabWidthDialog(Console& console, Settings& settings);
void runTabHeightDialog(Console& console, Settings& settings);

}  // namespace vireo
