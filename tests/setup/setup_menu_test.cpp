#include <gtest/gtest.h>

#include <sstream>

#include "filetools/filetools.h"
#include "setup/setup.h"
#include "setup/setup_dialogs.h"
#include "setup_test_support.h"

namespace vireo {
namespace {

using testing::attributeOf;
using testing::HeadlessEmulator;
using testing::lastScreen;
using testing::rowOf;
using testing::rowsOf;
using testing::runKeys;

// An entry row: the label and its text, then the value from column 64.
std::string entry(const std::string& text, const std::string& value) {
    return text + std::string(64 - text.size(), ' ') + value;
}

constexpr int kValueColumn = 65;  // the first character after "["

TEST(SetupMenu, StartUpScreenTextsAndColours) {
    HeadlessEmulator h;
    runKeys(h, "s");
    const ConsoleScreen& screen = lastScreen(h);
    const std::vector<std::string> expected = {
        "Kyt Vireo Emulator version 0.07w",
        std::string(80, '='),
        "",
        " 1. Screen colors",
        entry(" 2. Memory size", "[$2000]"),
        entry(" 3. Editor start address", "[$0000]"),
        entry(" 4. Toggle CPU execution logging", "[DISABLED]"),
        entry(" 5. Toggle nextline", "[ENABLED]"),
        entry(" 6. Change emulation mode", "[FAST]"),
        entry(" 7. Toggle WAIT line status", "[HIGH]"),
        entry(" 8. Toggle invalid operation behavior", "[HALT]"),
        entry(" 9. Toggle slow mode", "[DISABLED]"),
        entry(" A. Set slow mode wait period", "[50ms]"),
        entry(" B. Toggle terminal bell", "[ENABLED]"),
        entry(" C. Toggle bell alert flash", "[DISABLED]"),
        entry(" D. Toggle combined LF/CR", "[ENABLED]"),
        entry(" E. Set terminal horizontal tab width", "[7]"),
        entry(" F. Set terminal vertical tab height", "[4]"),
        "",
        " Undo changes",
        " Save configuration",
        " Load configuration",
        " Return to main menu",
        "",
        "Waiting for user...",
    };
    EXPECT_EQ(rowsOf(screen, 0, 25), expected);

    for (int y = 3; y <= 17; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(attributeOf(screen, x, y), 10) << x << "," << y;
        EXPECT_EQ(attributeOf(screen, 4, y), 15) << "row " << y;
        EXPECT_EQ(attributeOf(screen, 64, y), 15) << "the opening bracket, row " << y;
    }
    // The value words: colour, and the closing bracket back in normal colours.
    struct Word {
        int row;
        int length;
        std::uint8_t attribute;
    };
    for (const Word& word : {Word{4, 5, 15}, Word{6, 8, 12}, Word{7, 7, 10}, Word{8, 4, 10},
                             Word{9, 4, 12}, Word{10, 4, 12}, Word{11, 8, 10}, Word{12, 4, 15},
                             Word{13, 7, 10}, Word{14, 8, 10}, Word{15, 7, 10}}) {
        for (int x = kValueColumn; x < kValueColumn + word.length; ++x)
            EXPECT_EQ(attributeOf(screen, x, word.row), word.attribute) << "row " << word.row;
        EXPECT_EQ(attributeOf(screen, kValueColumn + word.length, word.row), 15)
            << "row " << word.row;
    }
    for (int y = 19; y <= 22; ++y) {
        EXPECT_EQ(attributeOf(screen, 0, y), 10);
        EXPECT_EQ(attributeOf(screen, 1, y), 10) << "hot letter, row " << y;
        EXPECT_EQ(attributeOf(screen, 2, y), 15) << "row " << y;
    }
}

// Each toggle flips its field and its word on the screen; a second press flips it back.
TEST(SetupMenu, TogglesFlipTheirFieldAndWord) {
    struct Toggle {
        char key;
        int row;
        const char* before;
        const char* after;
        std::uint8_t afterAttribute;
    };
    const Toggle toggles[] = {
        {'4', 6, "[DISABLED]", "[ENABLED]", 10},  {'5', 7, "[ENABLED]", "[DISABLED]", 12},
        {'6', 8, "[FAST]", "[ACCURATE]", 12},     {'7', 9, "[HIGH]", "[LOW]", 10},
        {'8', 10, "[HALT]", "[IGNORE]", 10},      {'9', 11, "[DISABLED]", "[ENABLED]", 12},
        {'b', 13, "[ENABLED]", "[DISABLED]", 12}, {'c', 14, "[DISABLED]", "[ENABLED]", 12},
        {'d', 15, "[ENABLED]", "[DISABLED]", 12},
    };
    for (const Toggle& toggle : toggles) {
        HeadlessEmulator h;
        runKeys(h, std::string("s") + toggle.key + toggle.key);
        const auto& screens = h.input.screensAtKeyWaits;
        ASSERT_EQ(screens.size(), 4u);
        const ConsoleScreen& flipped = screens[2];
        EXPECT_EQ(rowOf(screens[1], toggle.row).substr(64), toggle.before) << toggle.key;
        EXPECT_EQ(rowOf(flipped, toggle.row).substr(64), toggle.after) << toggle.key;
        EXPECT_EQ(attributeOf(flipped, kValueColumn, toggle.row), toggle.afterAttribute)
            << toggle.key;
        for (int y = 3; y <= 17; ++y) {
            if (y == toggle.row) continue;
            EXPECT_EQ(rowOf(flipped, y), rowOf(screens[1], y)) << toggle.key << " row " << y;
        }
        EXPECT_EQ(rowOf(screens[3], toggle.row), rowOf(screens[1], toggle.row)) << toggle.key;
    }
    HeadlessEmulator h;
    runKeys(h, "s456789bcd");
    const Settings& s = h.e().settings;
    EXPECT_TRUE(s.executionLogging);
    EXPECT_FALSE(s.nextline);
    EXPECT_EQ(s.emulationMode, EmulationMode::Accurate);
    EXPECT_EQ(s.waitLine, WaitLine::Low);
    EXPECT_EQ(s.invalidOpBehavior, InvalidOpBehavior::Ignore);
    EXPECT_TRUE(s.slowMode);
    EXPECT_FALSE(s.terminalBell);
    EXPECT_TRUE(s.bellAlertFlash);
    EXPECT_FALSE(s.combinedLfCr);
}

bool sameSettings(const Settings& a, const Settings& b) {
    return a.backgroundColor == b.backgroundColor && a.foregroundColor == b.foregroundColor &&
           a.memoryStart == b.memoryStart && a.memoryEnd == b.memoryEnd &&
           a.memorySize == b.memorySize && a.editorStartAddress == b.editorStartAddress &&
           a.executionLogging == b.executionLogging && a.nextline == b.nextline &&
           a.emulationMode == b.emulationMode && a.waitLine == b.waitLine &&
           a.invalidOpBehavior == b.invalidOpBehavior && a.slowMode == b.slowMode &&
           a.slowModeWaitMs == b.slowModeWaitMs && a.terminalBell == b.terminalBell &&
           a.bellAlertFlash == b.bellAlertFlash && a.combinedLfCr == b.combinedLfCr &&
           a.tabWidth == b.tabWidth && a.tabHeight == b.tabHeight;
}

TEST(SetupMenu, UndoRightAfterStartUpOnlyIgnoresInvalidOperations) {
    HeadlessEmulator h;
    runKeys(h, "su");
    const auto& screens = h.input.screensAtKeyWaits;
    ASSERT_EQ(screens.size(), 3u);
    for (int y = 0; y < 25; ++y) {
        if (y == 10) continue;
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(cellAt(screens[2], x, y), cellAt(screens[1], x, y)) << x << "," << y;
    }
    EXPECT_EQ(rowOf(screens[2], 10).substr(64), "[IGNORE]");
    EXPECT_EQ(attributeOf(screens[2], kValueColumn, 10), 10);
    Settings expected;
    expected.invalidOpBehavior = InvalidOpBehavior::Ignore;
    EXPECT_TRUE(sameSettings(h.e().settings, expected));
}

// Undo writes its fixed values over every option but leaves the memory range and memory.
TEST(SetupMenu, UndoRestoresEverythingButTheMemoryRange) {
    HeadlessEmulator h;
    h.e().machine.bus.memory[0x0100] = 0x1234;
    runKeys(h, "s14ey3$40~a9~e3~f2~456789bcd2$100~$1ff~u");
    Settings expected;
    expected.invalidOpBehavior = InvalidOpBehavior::Ignore;
    expected.memoryStart = 0x0100;
    expected.memoryEnd = 0x01FF;
    expected.memorySize = 0x00FF;
    EXPECT_TRUE(sameSettings(h.e().settings, expected));
    EXPECT_EQ(lastScreen(h).attribute, 15);
    for (int x = 0; x < 80; ++x) EXPECT_EQ(attributeOf(lastScreen(h), x, 2), 15);
    EXPECT_EQ(h.e().machine.bus.memory[0x0100], 0) << "cleared by the dialog, not by Undo";
}

TEST(SetupMenu, SaveAndLoadKeysOnlyRedraw) {
    for (const char* keys : {"ss", "sl", "sS", "sL", "sx", "sR"}) {
        HeadlessEmulator h;
        h.e().front.fileLoaded = true;
        runKeys(h, keys);
        const auto& screens = h.input.screensAtKeyWaits;
        ASSERT_EQ(screens.size(), 3u) << keys;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ(cellAt(screens[2], x, y), cellAt(screens[1], x, y)) << keys;
        EXPECT_TRUE(sameSettings(h.e().settings, Settings{})) << keys;
        EXPECT_TRUE(h.e().front.fileLoaded) << keys;
    }
}

TEST(SetupMenu, ReturnKeyGoesBackToTheMainMenu) {
    HeadlessEmulator h;
    runKeys(h, "s4r");
    EXPECT_EQ(rowOf(lastScreen(h), 4), "Select a function to continue.");
    EXPECT_EQ(h.e().front.menuSelection, MenuSelection::Menu);
    EXPECT_TRUE(h.e().settings.executionLogging);
}

// --- Colour dialog ---

TEST(ColourDialog, ScreensAndNewPair) {
    HeadlessEmulator h;
    runKeys(h, "s14ey");
    const auto& screens = h.input.screensAtKeyWaits;
    ASSERT_EQ(screens.size(), 6u);  // menu, Setup, two colour keys, the question, Setup
    const std::vector<std::string> list = {
        "Available colors:",
        " 0. Black       8. Gray",
        " 1. Blue        9. Light Blue",
        " 2. Green       A. Light Green",
        " 3. Aqua        B. Light Aqua",
        " 4. Red         C. Light Red",
        " 5. Purple      D. Light Purple",
        " 6. Yellow      E. Light Yellow",
        " 7. White       F. Bright White",
        "",
        "Choose a background color.",
        "-",
    };
    EXPECT_EQ(rowsOf(screens[2], 3, 12), list);
    EXPECT_EQ(rowOf(screens[2], 24), "") << "no key prompt for the colour keys";
    // The typed key is not echoed: the next request follows the "-" at once.
    EXPECT_EQ(rowOf(screens[3], 14), "-Choose a foreground color.");
    EXPECT_EQ(rowOf(screens[3], 15), "-");

    // The question is asked in the new colours: light yellow on red.
    const ConsoleScreen& question = screens[4];
    EXPECT_EQ(rowOf(question, 3), "Are these colors okay?");
    EXPECT_EQ(rowOf(question, 4), "Y or N.");
    EXPECT_EQ(attributeOf(question, 0, 3), 0x4E);
    EXPECT_EQ(attributeOf(question, 79, 20), 0x4E);
    EXPECT_EQ(attributeOf(question, 0, 0), 0x4A) << "banner letters keep the background";
    EXPECT_EQ(attributeOf(question, 0, 1), 0x74) << "the rule: grey on the background colour";
    EXPECT_EQ(attributeOf(question, 0, 24), 0x48);

    EXPECT_EQ(h.e().settings.backgroundColor, 4);
    EXPECT_EQ(h.e().settings.foregroundColor, 14);
    const ConsoleScreen& setup = lastScreen(h);
    EXPECT_EQ(rowOf(setup, 3), " 1. Screen colors");
    EXPECT_EQ(attributeOf(setup, 1, 3), 0x4A);
    EXPECT_EQ(attributeOf(setup, 10, 3), 0x4E);
    EXPECT_EQ(attributeOf(setup, 70, 12), 0x4E);
    EXPECT_EQ(attributeOf(setup, kValueColumn, 6), 0x4C) << "DISABLED keeps the background";
}

TEST(ColourDialog, KeysAndAnswers) {
    struct Case {
        const char* keys;  // after "s1"
        int background;
        int foreground;
    };
    const Case cases[] = {
        {"4ey", 4, 14}, {"4eq", 4, 14},  {"4eN", 4, 14}, {"4en", 0, 15}, {"zey", 0, 14},
        {"4zy", 4, 15}, {"ABy", 10, 11}, {"f0y", 15, 0}, {"g y", 0, 15}, {"9-y", 9, 15},
    };
    for (const Case& c : cases) {
        HeadlessEmulator h;
        runKeys(h, std::string("s1") + c.keys);
        EXPECT_EQ(h.e().settings.backgroundColor, c.background) << c.keys;
        EXPECT_EQ(h.e().settings.foregroundColor, c.foreground) << c.keys;
        EXPECT_EQ(attributeOf(lastScreen(h), 40, 20), c.background * 16 + c.foreground);
    }
}

// A key that types nothing (Shift, an arrow) is passed over; the next typed key counts.
TEST(ColourDialog, KeysWithoutACharacterArePassedOver) {
    HeadlessEmulator h;
    h.type("s1");
    h.press(VkShift);
    h.type("1");
    h.press(VkLeft);
    h.type("ey");
    runKeys(h, "");
    EXPECT_EQ(h.e().settings.backgroundColor, 1);
    EXPECT_EQ(h.e().settings.foregroundColor, 14);
}

// A "n" restores the colours in force when the dialog opened, not the start-up ones.
TEST(ColourDialog, NoRestoresTheColoursOfThatOpening) {
    HeadlessEmulator h;
    runKeys(h,
            "s12ay"
            "1zzn"
            "15cn");
    EXPECT_EQ(h.e().settings.backgroundColor, 2);
    EXPECT_EQ(h.e().settings.foregroundColor, 10);
}

TEST(ColourDialog, EveryLaterScreenUsesTheNewPair) {
    HeadlessEmulator h;
    runKeys(h, "s11fyr");
    const ConsoleScreen& menu = lastScreen(h);
    EXPECT_EQ(rowOf(menu, 4), "Select a function to continue.");
    EXPECT_EQ(attributeOf(menu, 79, 22), 0x1F) << "cleared in the new pair";
    EXPECT_EQ(attributeOf(menu, 0, 3), 0x1C) << "the warning on the new background";
    EXPECT_EQ(attributeOf(menu, 2, 6), 0x1F);
    EXPECT_EQ(attributeOf(menu, 1, 13), 0x17) << "Insert disk in grey";
}

// --- Memory-range dialog ---

TEST(MemoryRangeDialog, ScreenTexts) {
    HeadlessEmulator h;
    runKeys(h, "s2~");
    const auto& screens = h.input.screensAtKeyWaits;
    ASSERT_EQ(screens.size(), 4u);  // menu, Setup, the start entry, the end entry
    const std::vector<std::string> expected = {
        "Set the beginning and end of addressable memory",
        "",
        "Current start address:  $0000 [00000]",
        "Default start address:  $0000 [00000]",
        "Current end address     $1fff [08191]",
        "Default end address:    $0800 [02048]",
        "Current clear memory:   $2000 [08192] bytes",
        "Default clear memory:   $0800 [02048] bytes",
        "",
        "New start address? Press return to keep the current value. Use $ to denote hex.",
        "",
        "",
    };
    EXPECT_EQ(rowsOf(screens[2], 3, 12), expected);
    EXPECT_EQ(consoleRowText(screens[2], 23), "\xBA" + std::string(79, '_')) << "the input bar";
    EXPECT_EQ(rowOf(screens[3], 14),
              "New end address? Press return to keep the current value. Use $ to denote hex.");
    EXPECT_EQ(rowOf(screens[3], 12), expected[9]);
}

// Enter twice keeps $0000-$1FFF, counts the size without one end, clears every word of the
// range (the write-protected ones loaded from a ROM file too) and forgets the loaded file.
TEST(MemoryRangeDialog, EnterTwiceClearsTheDefaultRange) {
    HeadlessEmulator h;
    MemoryBus& bus = h.e().machine.bus;
    std::istringstream rom("M0000=1111\nM0010=2222\nM1fff=3333\nM2000=4444\n");
    loadRomStream(bus, rom);
    h.e().front.fileLoaded = true;
    runKeys(h, "s2~~2");  // and the dialog once more, to read its sizes
    const Settings& s = h.e().settings;
    EXPECT_EQ(s.memoryStart, 0x0000);
    EXPECT_EQ(s.memoryEnd, 0x1FFF);
    EXPECT_EQ(s.memorySize, 0x1FFF);
    EXPECT_FALSE(h.e().front.fileLoaded);
    for (int address : {0x0000, 0x0010, 0x1FFF}) {
        EXPECT_EQ(bus.memory[address], 0) << address;
        EXPECT_TRUE(bus.present[address]) << address;
        EXPECT_FALSE(bus.writeProtect[address]) << address;
    }
    EXPECT_EQ(bus.memory[0x2000], 0x4444) << "outside the range";
    EXPECT_TRUE(bus.writeProtect[0x2000]);
    const auto& screens = h.input.screensAtKeyWaits;
    EXPECT_EQ(rowOf(screens[4], 4), entry(" 2. Memory size", "[$1fff]"));
    EXPECT_EQ(rowOf(lastScreen(h), 9), "Current clear memory:   $1fff [08191] bytes");
}

TEST(MemoryRangeDialog, EndAddressEntries) {
    struct Case {
        const char* entry;
        std::uint16_t end;
    };
    const Case cases[] = {
        {"$800", 0x0800},       {"2048", 0x0800},       {"70000", 0x1170},
        {"$1F", 0x001F},        {"12ab", 12},           {"$ff", 0x00FF},
        {"$", 0x1FFF},          {"$x", 0x1FFF},         {"99999999999", 0x1FFF},
        {"$FFFFFFFFF", 0x1FFF}, {"2147483647", 0xFFFF}, {"abc", 0x1FFF},
        {" 12", 0x1FFF},        {"-5", 0x1FFF},         {"", 0x1FFF},
    };
    for (const Case& c : cases) {
        HeadlessEmulator h;
        runKeys(h, std::string("s2~") + c.entry + "~");
        EXPECT_EQ(h.e().settings.memoryEnd, c.end) << c.entry;
        EXPECT_EQ(h.e().settings.memorySize, c.end) << c.entry;
        EXPECT_EQ(h.e().settings.memoryStart, 0) << c.entry;
    }
}

TEST(MemoryRangeDialog, EndBelowStartWrapsTheSizeAndClearsNothing) {
    HeadlessEmulator h;
    MemoryBus& bus = h.e().machine.bus;
    bus.memory[0x00FF] = 0xAAAA;
    bus.memory[0x0100] = 0xBBBB;
    h.e().front.fileLoaded = true;
    runKeys(h, "s2$100~$FF~");
    EXPECT_EQ(h.e().settings.memoryStart, 0x0100);
    EXPECT_EQ(h.e().settings.memoryEnd, 0x00FF);
    EXPECT_EQ(h.e().settings.memorySize, 0xFFFF);
    EXPECT_EQ(bus.memory[0x00FF], 0xAAAA);
    EXPECT_EQ(bus.memory[0x0100], 0xBBBB);
    EXPECT_FALSE(h.e().front.fileLoaded);
}

// A range up to $FFFF maps the vectors as plain RAM and stops there, without wrapping.
TEST(MemoryRangeDialog, RangeToTheLastAddressDoesNotWrap) {
    HeadlessEmulator h;
    MemoryBus& bus = h.e().machine.bus;
    bus.memory[0x0000] = 0x5555;
    bus.writeProtect[0xFFFF] = true;
    bus.memory[0xFFFF] = 0x1234;
    runKeys(h, "s2$fff0~65535~");
    EXPECT_EQ(h.e().settings.memorySize, 0x000F);
    for (int address = 0xFFF0; address <= 0xFFFF; ++address) {
        EXPECT_EQ(bus.memory[address], 0) << address;
        EXPECT_TRUE(bus.present[address]) << address;
        EXPECT_FALSE(bus.writeProtect[address]) << address;
    }
    EXPECT_EQ(bus.memory[0x0000], 0x5555);
    EXPECT_FALSE(bus.present[0xFFEF]);
}

// --- The number dialogs ---

TEST(EditorStartDialog, ScreenAndEntries) {
    HeadlessEmulator h;
    runKeys(h,
            "s3$1234~"
            "3x~3~3$~3100000~3");
    const std::vector<std::string> expected = {
        "Set editor start address",
        "",
        "Current start address is: $0000 [00000]",
        "Default start address is: $0000 [00000]",
        "",
        "Enter a new start address or press enter to keep the current value.",
        "Use $ to denote hex.",
    };
    const auto& screens = h.input.screensAtKeyWaits;
    EXPECT_EQ(rowsOf(screens[2], 3, 7), expected);
    EXPECT_EQ(rowOf(screens[8], 5), entry(" 3. Editor start address", "[$1234]"));
    EXPECT_EQ(h.e().settings.editorStartAddress, 0x86A0) << "the last entry's low 16 bits";
    EXPECT_EQ(rowOf(lastScreen(h), 5), "Current start address is: $86a0 [34464]");
}

TEST(SlowModeWaitDialog, ScreenAndDecimalEntriesOnly) {
    HeadlessEmulator h;
    runKeys(h, "sa");
    const std::vector<std::string> expected = {
        "Set slow mode wait period",
        "",
        "When slow mode is enabled, the system will yield resources to other processes",
        " and sleep for a predetermined period of time. This can reduce emulation speed",
        " significantly but will free the host system's resources.",
        "The larger this number is, the longer the delay between execution frames.",
        "",
        "Current delay: 50ms             Default delay: 50ms",
        "",
        "Enter the number of milliseconds to wait between frames or press enter to keep",
        " the current value.",
    };
    EXPECT_EQ(rowsOf(lastScreen(h), 3, 11), expected);

    struct Case {
        const char* entry;
        std::int32_t wait;
    };
    const Case cases[] = {
        {"250", 250}, {"100000", 100000},         {"12ms", 12},       {"$10", 50}, {"", 50},
        {"x", 50},    {"2147483647", 2147483647}, {"2147483648", 50}, {" 5", 50}};
    for (const Case& c : cases) {
        HeadlessEmulator each;
        runKeys(each, std::string("sa") + c.entry + "~");
        EXPECT_EQ(each.e().settings.slowModeWaitMs, c.wait) << c.entry;
    }
    HeadlessEmulator shown;
    runKeys(shown, "sa250~");
    EXPECT_EQ(rowOf(lastScreen(shown), 12), entry(" A. Set slow mode wait period", "[250ms]"));
}

TEST(TabDialogs, ScreensAndEntries) {
    HeadlessEmulator h;
    runKeys(h,
            "se12~f"
            "0~f$9~e~");
    const auto& screens = h.input.screensAtKeyWaits;
    EXPECT_EQ(
        rowsOf(screens[2], 3, 6),
        (std::vector<std::string>{"Set terminal tab width", "",
                                  "The default value is 7, and the current value is 7",
                                  "Enter a new value or press return to keep the current setting.",
                                  "", "You may have to press return twice."}));
    EXPECT_EQ(rowOf(screens[5], 16), entry(" E. Set terminal horizontal tab width", "[12]"));
    EXPECT_EQ(
        rowsOf(screens[6], 3, 6),
        (std::vector<std::string>{"Set terminal tab height", "",
                                  "The default value is 4, and the current value is 4",
                                  "Enter a new value or press return to keep the current setting.",
                                  "", "You may have to press return twice."}));
    EXPECT_EQ(h.e().settings.tabWidth, 12);
    EXPECT_EQ(h.e().settings.tabHeight, 0);
    EXPECT_EQ(rowOf(lastScreen(h), 17), entry(" F. Set terminal vertical tab height", "[0]"));
}

TEST(SetupEntries, AddressAndDecimalParsing) {
    EXPECT_EQ(addressEntry("$800"), std::optional<std::uint16_t>(0x800));
    EXPECT_EQ(addressEntry("-1"), std::nullopt) << "a sign is not a digit";
    EXPECT_EQ(addressEntry("$-1"), std::optional<std::uint16_t>(0xFFFF)) << "as strtol reads it";
    EXPECT_EQ(addressEntry("$ 1f"), std::optional<std::uint16_t>(0x1F));
    EXPECT_EQ(decimalEntry("$10"), std::nullopt);
    EXPECT_EQ(decimalEntry("007"), std::optional<std::int32_t>(7));
    EXPECT_EQ(colourForCharacter('F'), std::optional<int>(15));
    EXPECT_EQ(colourForCharacter('g'), std::nullopt);
    EXPECT_EQ(colourForCharacter(0xC6), std::nullopt);
}

}  // namespace
}  // namespace vireo
