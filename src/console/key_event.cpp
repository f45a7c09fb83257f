#include "console/key_event.h"

#include <string_view>

namespace vireo {

namespace {

// The US-layout key that types each punctuation character (Windows OEM key codes), so that
// no typed character is mistaken for a navigation or function key.
int punctuationKey(std::uint8_t character) {
    constexpr std::string_view shiftedDigits = ")!@#$%^&*(";
    if (auto at = shiftedDigits.find(static_cast<char>(character)); at != std::string_view::npos)
        return '0' + static_cast<int>(at);
    switch (character) {
        // clang-format off
        case ';': case ':': return 0xBA;
        case '=': case '+': return 0xBB;
        case ',': case '<': return 0xBC;
        case '-': case '_': return 0xBD;
        case '.': case '>': return 0xBE;
        case '/': case '?': return 0xBF;
        case '`': case '~': return 0xC0;
        case '[': case '{': return 0xDB;
        case '\\': case '|': return 0xDC;
        case ']': case '}': return 0xDD;
        case '\'': case '"': return 0xDE;
        // clang-format on
        default: return 0xDF;  // anything else that types a character
    }
}

}  // namespace

KeyEvent characterKey(std::uint8_t character) {
    int virtualKey;
    if (character >= 'a' && character <= 'z') virtualKey = character - 'a' + 'A';
    else if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9'))
        virtualKey = character;
    else if (character == ' ') virtualKey = VkSpace;
    else if (character == 8 || character == 127) virtualKey = VkBackspace;
    else if (character == 9) virtualKey = VkTab;
    else if (character == 13 || character == 10) virtualKey = VkEnter;
    else if (character == 27) virtualKey = VkEscape;
    else if (character >= 1 && character <= 26) virtualKey = 'A' + character - 1;  // Ctrl+letter
    else if (character == 0) virtualKey = '2';  // Ctrl+Space / Ctrl+@
    else if (character < 32) virtualKey = 0xDF;
    else virtualKey = punctuationKey(character);
    return KeyEvent{true, virtualKey, character, false};
}

}  // namespace vireo
