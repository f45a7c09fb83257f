// The prompts the dump tools and exporters share: the file-name question and the entries
// read on the input bar, each followed by a move to the row where the tool writes next.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace vireo {

// "Filename? Press return to exit." and the warning that an existing file is overwritten.
void promptFileName(Console& console);

// Reads an entry on the bar, then restores the normal colour and moves the cursor to
// column 0 of `nextRow`. An empty entry (the user cancels) gives nothing.
std::optional<std::string> readEntry(Console& console, int nextRow);

// A number read as `parseNumber` does, or, with `decimalOnly`, without the "$" form.
// Text that is no number is reported at the cursor ("Not a number: ..."), with a key wait,
// and gives nothing, as does an empty entry.
std::optional<int> readNumberEntry(Console& console, int nextRow, bool decimalOnly = false);

}  // namespace vireo
