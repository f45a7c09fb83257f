// Code page 437: the glyph set of the console model. Each glyph byte has one Unicode
// character that a UTF-8 terminal shows for it, and typed Unicode characters map back to the
// glyph byte that shows them.
#pragma once

#include <cstdint>
#include <string_view>

namespace vireo {

// The UTF-8 text that shows glyph `glyph`: 0 is a blank, 1-31 and 127 are the symbols of
// the code page (smiley, card suits, arrows ...), 128-255 its accented letters, box lines,
// blocks and Greek letters.
std::string_view cp437ToUtf8(std::uint8_t glyph);

// The Unicode code point that glyph `glyph` shows (0 shows as a blank, U+0020).
char32_t cp437CodePoint(std::uint8_t glyph);

// The glyph byte 128-255 that shows `codePoint`, or -1 when the code page has no such
// character. ASCII (below 128) maps to itself.
int unicodeToCp437(char32_t codePoint);

}  // namespace vireo
