// Helpers for the text pages of the About sequence.
#pragma once

#include <span>
#include <string_view>

#include "common/settings.h"
#include "console/console.h"

namespace vireo {

inline void printPageTitle(Console& console, std::string_view title) {
    setColor(console, Color::LightAqua);
    writeText(console, title);
    restoreColor(console);
}

inline void writeLines(Console& console, std::span<const std::string_view> lines) {
    for (std::string_view line : lines) writeText(console, line);
}

// The legal page (6) and its continuation, opened by "l".
void drawLegalPage(Console& console, const Settings& settings);
void drawLegalContinuation(Console& console);

}  // namespace vireo
