// Key events as the program sees them: Windows virtual-key codes with the typed character.
#pragma once

#include <cstdint>

namespace vireo {

enum VirtualKey : int {
    VkNone = 0,
    VkBackspace = 8,
    VkTab = 9,
    VkEnter = 13,
    VkShift = 16,
    VkControl = 17,
    VkPause = 19,
    VkEscape = 27,
    VkSpace = 32,
    VkPageUp = 33,
    VkPageDown = 34,
    VkEnd = 35,
    VkHome = 36,
    VkLeft = 37,
    VkUp = 38,
    VkRight = 39,
    VkDown = 40,
    VkInsert = 45,
    VkDelete = 46,
    VkF1 = 112,  // F1..F12 are 112..123
    VkF12 = 123,
};

inline constexpr int functionKey(int n) { return VkF1 + n - 1; }
// The function key that Alt with `character` stands for (terminals often keep function keys
// for themselves): Alt+1..9, Alt+0, Alt+-, Alt+= are F1..F12. VkNone for other characters.
inline constexpr int altFunctionKey(std::uint8_t character) {
    if (character >= '1' && character <= '9') return functionKey(character - '0');
    if (character == '0') return functionKey(10);
    if (character == '-') return functionKey(11);
    if (character == '=') return functionKey(12);
    return VkNone;
}

struct KeyEvent {
    bool keyDown = true;
    int virtualKey = VkNone;
    std::uint8_t asciiChar = 0;
    bool inputClosed = false;  // end of input: the terminal is gone or the script ran out
    bool altDown = false;      // pressed with Alt; the key and its character are as without
    bool operator==(const KeyEvent&) const = default;
};

// The event for a typed character (letters get their upper-case virtual key, digits their
// own, others a best-effort code; control characters keep their character).
KeyEvent characterKey(std::uint8_t character);
inline KeyEvent specialKey(int virtualKey) { return KeyEvent{true, virtualKey, 0, false}; }
inline KeyEvent closedEvent() { return KeyEvent{true, VkNone, 0, true}; }

}  // namespace vireo
