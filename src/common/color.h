// The sixteen console colors and the attribute byte a pair of them makes.
#pragma once

#include <cstdint>

namespace vireo {

// In the console's order (1 blue, 2 green, 4 red; 8 bright).
enum class Color : std::uint8_t {
    Black,
    Blue,
    Green,
    Aqua,
    Red,
    Purple,
    Yellow,
    White,
    Gray,
    LightBlue,
    LightGreen,
    LightAqua,
    LightRed,
    LightPurple,
    LightYellow,
    BrightWhite
};

// A console attribute: background * 16 + foreground.
constexpr std::uint8_t attribute(Color background, Color foreground) {
    return static_cast<std::uint8_t>(static_cast<int>(background) * 16 +
                                     static_cast<int>(foreground));
}

}  // namespace vireo
