/*
 * Runs the Setup menu's dialogs, each on a cleared screen under the banner: a prompt, then one
 * typed line or key whose parse decides whether a Settings field changes. Typed lines go through
 * addressEntry or decimalEntry, both built on parseNumber, and an empty or unparsable entry leaves
 * the field as it was. The colour dialog reads single keys and can roll its choice back. The
 * memory-range dialog also zeroes the chosen words in the MemoryBus and marks no program loaded,
 * whatever was typed.
 */
#include "setup/setup_dialogs.h"

#include <string>

#include "common/number_format.h"

namespace vireo {

namespace {

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Any parse error gives no value, whatever its kind, so callers can treat a bad entry like an
// empty one and keep the old setting.
std::optional<int> parsedValue(std::string_view text) {
    const ParsedNumber parsed = parseNumber(text);
    if (parsed.error != ParseError::None) return std::nullopt;
    return parsed.value;
}

// Every dialog starts here, so the previous screen never shows through and the title sits right
// under the banner.
void startDialog(Console& console, std::string_view title) {
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
    writeText(console, title);
}

// One typed character, not echoed, without the key prompt and without Enter. Keys that
// type nothing (Shift alone, arrows, function keys) are passed over; 0 once input ended.
std::uint8_t readTypedCharacter(Console& console) {
    for (;;) {
        const KeyEvent event = nextKeyEvent(console);
        if (event.inputClosed) return 0;
        // Key releases and events with no virtual key are skipped first; a key down whose
        // asciiChar is 0 loops on to the next event.
        if (!event.keyDown || event.virtualKey == VkNone) continue;
        if (event.asciiChar != 0) return event.asciiChar;
    }
}

// clang-format off
constexpr std::string_view kColorList[] = {
    " 0. Black\t8. Gray\n",
    " 1. Blue\t9. Light Blue\n",
    " 2. Green\tA. Light Green\n",
    " 3. Aqua\tB. Light Aqua\n",
    " 4. Red\t\tC. Light Red\n",
    " 5. Purple\tD. Light Purple\n",
    " 6. Yellow\tE. Light Yellow\n",
    " 7. White\tF. Bright White\n\n",
};
// clang-format on

// Fills the range with zero words that are present and writable; the walk stops after
// `end`, also when that is $FFFF. An end below the start clears nothing.
void mapAndClearRange(MemoryBus& bus, std::uint16_t start, std::uint16_t end) {
    for (int address = start; address <= end; ++address) {
        bus.memory[address] = 0;
        bus.present[address] = true;
        bus.writeProtect[address] = false;
    }
}

// The tab width and tab height dialogs differ only in their words and their field.
void runTabDialog(Console& console, std::string_view title, std::string_view defaultText,
                  std::int32_t& value) {
    startDialog(console, title);
    writeText(console, defaultText);
    writeText(console, std::to_string(value) + "\n");
    writeText(console, "Enter a new value or press return to keep the current setting.\n\n");
    writeText(console, "You may have to press return twice.\n");
    // An empty or non-decimal line leaves `value` alone; otherwise the new number goes through the
    // reference into the Settings field the caller passed.
    if (auto entered = decimalEntry(readLineOnBar(console))) value = *entered;
}

}  // namespace

std::optional<std::uint16_t> addressEntry(std::string_view text) {
    // An entry must open with a decimal digit or '$', so one that starts with a sign or a blank
    // gives nothing before parseNumber is even called.
    if (text.empty() || !(isDecimalDigit(text[0]) || text[0] == '$')) return std::nullopt;
    const std::optional<int> value = parsedValue(text);
    if (!value) return std::nullopt;
    // The cast keeps the low 16 bits: "70000" parses to 70000 and becomes 70000 - 65536 = 4464
    // ($1170).
    return static_cast<std::uint16_t>(*value);
}

std::optional<std::int32_t> decimalEntry(std::string_view text) {
    if (text.empty() || !isDecimalDigit(text[0])) return std::nullopt;
    return parsedValue(text);
}

std::optional<Color> colorForCharacter(std::uint8_t character) {
    // Adding 32 turns an ASCII capital into its small letter, so 'B' (66) becomes 'b' (98) and
    // then maps to 98 - 97 + 10 = 11, the B of the list shown.
    if (character >= 'A' && character <= 'Z') character = static_cast<std::uint8_t>(character + 32);
    if (character >= '0' && character <= '9') return static_cast<Color>(character - '0');
    if (character >= 'a' && character <= 'f') return static_cast<Color>(character - 'a' + 10);
    return std::nullopt;
}

void runColorDialog(Console& console, Settings& settings) {
    startDialog(console, "");
    // Both colours are saved before any key is read, so that a key naming no colour, or the answer
    // 'n', can put them back.
    const Color savedBackgroundColor = settings.backgroundColor;
    const Color savedForegroundColor = settings.foregroundColor;
    writeText(console, "Available colors:\n");
    for (std::string_view line : kColorList) writeText(console, line);

    writeText(console, "Choose a background color.\n-");
    // A key outside 0-9 and a-f gives no colour, and so does the 0 returned once input has ended;
    // either way the saved colour is kept.
    settings.backgroundColor =
        colorForCharacter(readTypedCharacter(console)).value_or(savedBackgroundColor);
    writeText(console, "Choose a foreground color.\n-");
    settings.foregroundColor =
        colorForCharacter(readTypedCharacter(console)).value_or(savedForegroundColor);

    startDialog(console, "Are these colors okay?\n");  // in the new colours
    writeText(console, "Y or N.\n");
    // Only a lowercase 'n' reverts; 'N', 'y' and any other key keep the new colours.
    if (waitForKey(console).asciiChar == 'n') {
        settings.backgroundColor = savedBackgroundColor;
        settings.foregroundColor = savedForegroundColor;
    }
}

void runMemoryRangeDialog(Console& console, Settings& settings, MemoryBus& bus, bool& fileLoaded) {
    startDialog(console, "Set the beginning and end of addressable memory\n\n");
    writeText(console, "Current start address:\t" + hexDec(settings.memoryStart) + "\n");
    writeText(console, "Default start address:\t$0000 [00000]\n");
    writeText(console, "Current end address\t" + hexDec(settings.memoryEnd) + "\n");
    writeText(console, "Default end address:\t$0800 [02048]\n");
    writeText(console, "Current clear memory:\t" + hexDec(settings.memorySize) + " bytes\n");
    writeText(console, "Default clear memory:\t$0800 [02048] bytes\n\n");

    writeText(console,
              "New start address? Press return to keep the current value. Use $ to denote hex.\n");
    // An empty or invalid entry keeps the old start, and the end prompt follows regardless.
    if (auto start = addressEntry(readLineOnBar(console))) settings.memoryStart = *start;
    restoreColor(console);
    // The second prompt is placed at row 14 in normal colours, whatever the first entry left on
    // the screen.
    moveCursor(console, 0, 14);
    writeText(console,
              "New end address? Press return to keep the current value. Use $ to denote hex.\n");
    if (auto end = addressEntry(readLineOnBar(console))) settings.memoryEnd = *end;

    // Whatever was entered: the range is remapped and cleared, and no program is loaded.
    fileLoaded = false;
    // The size is end minus start, cut to 16 bits: the defaults $0000 and $0800 give $0800, the
    // value the screen lists as the default.
    settings.memorySize = static_cast<std::uint16_t>(settings.memoryEnd - settings.memoryStart);
    // This runs even when both entries were kept, so leaving the dialog always zeroes the words of
    // the range and makes them present and writable.
    mapAndClearRange(bus, settings.memoryStart, settings.memoryEnd);
}

void runEditorStartDialog(Console& console, Settings& settings) {
    startDialog(console, "Set editor start address\n\n");
    writeText(console, "Current start address is: " + hexDec(settings.editorStartAddress) + "\n");
    writeText(console, "Default start address is: $0000 [00000]\n\n");
    writeText(console, "Enter a new start address or press enter to keep the current value.\n");
    writeText(console, "Use $ to denote hex.\n");
    if (auto address = addressEntry(readLineOnBar(console))) settings.editorStartAddress = *address;
}

void runSlowModeWaitDialog(Console& console, Settings& settings) {
    startDialog(console, "Set slow mode wait period\n\n");
    writeText(console,
              "When slow mode is enabled, the system will yield resources to other processes\n");
    writeText(console,
              " and sleep for a predetermined period of time. This can reduce emulation speed\n");
    writeText(console, " significantly but will free the host system's resources.\n");
    writeText(console,
              "The larger this number is, the longer the delay between execution frames.\n\n");
    writeText(console, "Current delay: " + std::to_string(settings.slowModeWaitMs) +
                           "ms\t\tDefault delay: 50ms\n\n");
    writeText(console,
              "Enter the number of milliseconds to wait between frames or press enter to keep\n");
    writeText(console, " the current value.\n");
    // Only an entry starting with a digit changes the wait; "$32" is refused because decimalEntry
    // takes no hex.
    if (auto wait = decimalEntry(readLineOnBar(console))) settings.slowModeWaitMs = *wait;
}

void runTabWidthDialog(Console& console, Settings& settings) {
    runTabDialog(console, "Set terminal tab width\n\n",
                 "The default value is 7, and the current value is ", settings.tabWidth);
}

void runTabHeightDialog(Console& console, Settings& settings) {
    runTabDialog(console, "Set terminal tab height\n\n",
                 "The default value is 4, and the current value is ", settings.tabHeight);
}

}  // namespace vireo
