/*
 * Drives the Setup dialogs end to end through a scripted emulator. Each case queues keys, runs the
 * main loop until the keys run out, then checks the screens captured at every key wait, the
 * Settings fields and, for the memory-range dialog, the bus arrays. Colour checks read a cell
 * attribute as background times 16 plus foreground. Entry checks show which typed strings each
 * dialog accepts, cuts to 16 bits or rejects. The last test calls the entry parsers and the
 * colour-key lookup directly, and every case that runs keys builds its own ScriptedEmulator, so no
 * state passes between cases.
 */
#include "setup/setup_dialogs.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/identity.h"
#include "filetools/filetools.h"
#include "setup_test_support.h"

namespace vireo {
namespace {

using test::attributeOf;
using test::entry;
using test::kValueColumn;
using test::lastScreen;
using test::rowOf;
using test::rowsOf;
using test::runKeys;
using test::ScriptedEmulator;

// --- Colour dialog ---

TEST(ColorDialog, ScreensAndNewPair) {
    ScriptedEmulator h;
    // The keys open Setup, open the colour dialog with 1, pick 4 (red) as background and e (light
    // yellow) as foreground, then answer y; each key is consumed at one wait, which gives the six
    // captured screens.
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
    // screens[2] is the wait for the background key, so the list and its request fill rows 3 to
    // 14.
    EXPECT_EQ(rowsOf(screens[2], 3, 12), list);
    EXPECT_EQ(rowOf(screens[2], 24), "") << "no key prompt for the colour keys";
    // The typed key is not echoed: the next request follows the "-" at once.
    EXPECT_EQ(rowOf(screens[3], 14), "-Choose a foreground color.");
    EXPECT_EQ(rowOf(screens[3], 15), "-");

    // The question is asked in the new colours: light yellow on red.
    const ConsoleScreen& question = screens[4];
    EXPECT_EQ(rowOf(question, 3), "Are these colors okay?");
    EXPECT_EQ(rowOf(question, 4), "Y or N.");
    // 0x4E is red (4) times 16 plus light yellow (14), and it reaches from row 3 down to the
    // bottom right corner.
    EXPECT_EQ(attributeOf(question, 0, 3), 0x4E);
    EXPECT_EQ(attributeOf(question, 79, 20), 0x4E);
    EXPECT_EQ(attributeOf(question, 0, 0), 0x4A) << "banner letters keep the background";
    EXPECT_EQ(attributeOf(question, 0, 1), 0x74) << "the rule: grey on the background colour";
    // Row 24 keeps the red background with foreground 8, gray in the list.
    EXPECT_EQ(attributeOf(question, 0, 24), 0x48);

    // The pair stays in force after y, and the Setup screen drawn afterwards uses it.
    EXPECT_EQ(h.e().settings.backgroundColor, Color::Red);
    EXPECT_EQ(h.e().settings.foregroundColor, Color::LightYellow);
    const ConsoleScreen& setup = lastScreen(h);
    EXPECT_EQ(rowOf(setup, 3), " 1. Screen colors");
    // Column 1 holds the hot character, light green (A) on red; column 10 is label text in the new
    // foreground.
    EXPECT_EQ(attributeOf(setup, 1, 3), 0x4A);
    EXPECT_EQ(attributeOf(setup, 10, 3), 0x4E);
    EXPECT_EQ(attributeOf(setup, 70, 12), 0x4E);
    EXPECT_EQ(attributeOf(setup, kValueColumn, 6), 0x4C) << "DISABLED keeps the background";
}

TEST(ColorDialog, KeysAndAnswers) {
    struct Case {
        const char* keys;  // after "s1"
        int background;
        int foreground;
    };
    // Each colour is read from one key with no retry: an invalid key (z, g, space, -) leaves that
    // colour at its current value, here the start-up 0 or 15. Upper- and lower-case hex letters
    // both count. Any answer but lower-case n keeps the pair, even N or q, while n gives back
    // black on bright white.
    const Case cases[] = {
        {"4ey", 4, 14}, {"4eq", 4, 14},  {"4eN", 4, 14}, {"4en", 0, 15}, {"zey", 0, 14},
        {"4zy", 4, 15}, {"ABy", 10, 11}, {"f0y", 15, 0}, {"g y", 0, 15}, {"9-y", 9, 15},
    };
    for (const Case& c : cases) {
        ScriptedEmulator h;
        runKeys(h, std::string("s1") + c.keys);
        EXPECT_EQ(static_cast<int>(h.e().settings.backgroundColor), c.background) << c.keys;
        EXPECT_EQ(static_cast<int>(h.e().settings.foregroundColor), c.foreground) << c.keys;
        // Example: ABy gives 10*16 + 11 = 171 for a cleared cell in the middle of the final
        // screen.
        EXPECT_EQ(attributeOf(lastScreen(h), 40, 20), c.background * 16 + c.foreground);
    }
}

// A key that types nothing (Shift, an arrow) is passed over; the next typed key counts.
TEST(ColorDialog, KeysWithoutACharacterArePassedOver) {
    ScriptedEmulator h;
    h.type("s1");
    h.press(VkShift);
    h.type("1");
    h.press(VkLeft);
    h.type("ey");
    // An empty script only starts the loop, which consumes the keys queued above by type and
    // press.
    runKeys(h, "");
    EXPECT_EQ(h.e().settings.backgroundColor, Color::Blue);
    EXPECT_EQ(h.e().settings.foregroundColor, Color::LightYellow);
}

// A "n" restores the colours in force when the dialog opened, not the start-up ones.
TEST(ColorDialog, NoRestoresTheColorsOfThatOpening) {
    ScriptedEmulator h;
    // The first opening sets green on light green. The second changes nothing (z, z) and answers
    // n. The third picks purple on light red and answers n, which returns to green on light green
    // rather than to start-up black on bright white.
    runKeys(h,
            "s12ay"
            "1zzn"
            "15cn");
    EXPECT_EQ(h.e().settings.backgroundColor, Color::Green);
    EXPECT_EQ(h.e().settings.foregroundColor, Color::LightGreen);
}

TEST(ColorDialog, EveryLaterScreenUsesTheNewPair) {
    ScriptedEmulator h;
    // Blue (1) on bright white (f), then r leaves Setup, so the last screen is the main menu; 0x1F
    // is 1*16 + 15.
    runKeys(h, "s11fyr");
    const ConsoleScreen& menu = lastScreen(h);
    EXPECT_EQ(rowOf(menu, 4), "Select a function to continue.");
    EXPECT_EQ(attributeOf(menu, 79, 22), 0x1F) << "cleared in the new pair";
    EXPECT_EQ(attributeOf(menu, 0, 3), 0x1C) << "the warning on the new background";
    EXPECT_EQ(attributeOf(menu, 2, 6), 0x1F);
    EXPECT_EQ(attributeOf(menu, 1, 13), 0x17) << "Insert disk in grey";
}

// The Run's terminal view clears and draws on the new background too.
TEST(ColorDialog, TheRunUsesTheNewPair) {
    ScriptedEmulator h;
    // The second r, typed at the main menu, starts the Run; h.console().screen is the live console
    // rather than a captured screen.
    runKeys(h, "s14eyrr");
    const ConsoleScreen& run = h.console().screen;
    // rfind from position 0 can only match at the start, so this checks that row 0 begins with the
    // terminal name.
    EXPECT_EQ(rowOf(run, 0).rfind(kTerminalName, 0), 0u) << rowOf(run, 0);
    // Shifting right by 4 keeps the background nibble, 4 for red.
    EXPECT_EQ(attributeOf(run, 79, 24) >> 4, 4);
    EXPECT_EQ(attributeOf(run, 40, 12) >> 4, 4);
}

// --- Memory-range dialog ---

TEST(MemoryRangeDialog, ScreenTexts) {
    ScriptedEmulator h;
    // Enter keeps the start, then the input ends while the end entry waits, which leaves four
    // screens.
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
    // consoleRowText is untrimmed: one leading byte and 79 underscores fill all 80 columns of row
    // 23.
    EXPECT_EQ(consoleRowText(screens[2], 23), "\xBA" + std::string(79, '_')) << "the input bar";
    // The end request appears on row 14 while the start request stays on row 12.
    EXPECT_EQ(rowOf(screens[3], 14),
              "New end address? Press return to keep the current value. Use $ to denote hex.");
    EXPECT_EQ(rowOf(screens[3], 12), expected[9]);
}

// Enter twice keeps $0000-$1FFF, counts the size without one end, clears every word of the
// range (the write-protected ones loaded from a ROM file too) and forgets the loaded file.
TEST(MemoryRangeDialog, EnterTwiceClearsTheDefaultRange) {
    ScriptedEmulator h;
    MemoryBus& bus = h.e().machine.bus;
    // Three words lie inside the default range and one at $2000, just past its end.
    std::istringstream rom("M0000=1111\nM0010=2222\nM1fff=3333\nM2000=4444\n");
    loadRomStream(bus, rom);
    h.e().front.fileLoaded = true;
    // Since each key is one wait, screens[4] is the Setup menu after the second Enter, and the
    // last screen is the reopened dialog's start entry.
    runKeys(h, "s2~~2");  // and the dialog once more, to read its sizes
    const Settings& s = h.e().settings;
    EXPECT_EQ(s.memoryStart, 0x0000);
    EXPECT_EQ(s.memoryEnd, 0x1FFF);
    // The size is end minus start, $1FFF - $0000, so one end is not counted even though every word
    // from $0000 to $1FFF is cleared.
    EXPECT_EQ(s.memorySize, 0x1FFF);
    EXPECT_FALSE(h.e().front.fileLoaded);
    for (int address : {0x0000, 0x0010, 0x1FFF}) {
        EXPECT_EQ(bus.memory[address], 0) << address;
        EXPECT_TRUE(bus.present[address]) << address;
        EXPECT_FALSE(bus.writeProtect[address]) << address;
    }
    // The word at $2000 keeps both its value and its write protection.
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
    // Hex after $, or decimal, is cut to its low 16 bits: 70000 - 65536 = 4464 = $1170, and
    // 2147483647 gives $FFFF. Junk after the digits is dropped, so 12ab gives 12. An empty entry,
    // no digits, a leading space or sign, or a too large value such as 99999999999 keeps the
    // current $1FFF.
    const Case cases[] = {
        {"$800", 0x0800},       {"2048", 0x0800},       {"70000", 0x1170},
        {"$1F", 0x001F},        {"12ab", 12},           {"$ff", 0x00FF},
        {"$", 0x1FFF},          {"$x", 0x1FFF},         {"99999999999", 0x1FFF},
        {"$FFFFFFFFF", 0x1FFF}, {"2147483647", 0xFFFF}, {"abc", 0x1FFF},
        {" 12", 0x1FFF},        {"-5", 0x1FFF},         {"", 0x1FFF},
    };
    for (const Case& c : cases) {
        ScriptedEmulator h;
        runKeys(h, std::string("s2~") + c.entry + "~");
        EXPECT_EQ(h.e().settings.memoryEnd, c.end) << c.entry;
        // With the start at 0, the size equals the end.
        EXPECT_EQ(h.e().settings.memorySize, c.end) << c.entry;
        EXPECT_EQ(h.e().settings.memoryStart, 0) << c.entry;
    }
}

TEST(MemoryRangeDialog, EndBelowStartWrapsTheSizeAndClearsNothing) {
    ScriptedEmulator h;
    MemoryBus& bus = h.e().machine.bus;
    bus.memory[0x00FF] = 0xAAAA;
    bus.memory[0x0100] = 0xBBBB;
    h.e().front.fileLoaded = true;
    // Start $100 and end $FF: the 16-bit size $FF - $100 wraps to $FFFF.
    runKeys(h, "s2$100~$FF~");
    EXPECT_EQ(h.e().settings.memoryStart, 0x0100);
    EXPECT_EQ(h.e().settings.memoryEnd, 0x00FF);
    EXPECT_EQ(h.e().settings.memorySize, 0xFFFF);
    // With the end below the start no word is cleared, yet the loaded-file flag is still reset.
    EXPECT_EQ(bus.memory[0x00FF], 0xAAAA);
    EXPECT_EQ(bus.memory[0x0100], 0xBBBB);
    EXPECT_FALSE(h.e().front.fileLoaded);
}

// A range up to $FFFF maps the vectors as plain RAM and stops there, without wrapping.
TEST(MemoryRangeDialog, RangeToTheLastAddressDoesNotWrap) {
    ScriptedEmulator h;
    MemoryBus& bus = h.e().machine.bus;
    bus.memory[0x0000] = 0x5555;
    bus.writeProtect[0xFFFF] = true;
    bus.memory[0xFFFF] = 0x1234;
    // 65535 is decimal for $FFFF; the size is $FFFF - $FFF0 = 15.
    runKeys(h, "s2$fff0~65535~");
    EXPECT_EQ(h.e().settings.memorySize, 0x000F);
    for (int address = 0xFFF0; address <= 0xFFFF; ++address) {
        EXPECT_EQ(bus.memory[address], 0) << address;
        EXPECT_TRUE(bus.present[address]) << address;
        EXPECT_FALSE(bus.writeProtect[address]) << address;
    }
    // $0000 keeps its value, so clearing stopped at $FFFF without wrapping, and $FFEF just below
    // the range stays unmapped.
    EXPECT_EQ(bus.memory[0x0000], 0x5555);
    EXPECT_FALSE(bus.present[0xFFEF]);
}

// --- The number dialogs ---

TEST(EditorStartDialog, ScreenAndEntries) {
    ScriptedEmulator h;
    // Each character of an entry is its own key wait, so screens[8] is the Setup menu after the
    // six keys of $1234~. Then x, a bare Enter and a lone $ keep $1234, and 100000 ($186A0) keeps
    // its low 16 bits, $86A0. The final 3 reopens the dialog to show that value.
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
    ScriptedEmulator h;
    // Only the dialog opens, so the last screen is its entry wait.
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
    // Only decimal is accepted: $10, an empty entry, x, a leading space and 2147483648 (one past
    // the 32-bit maximum) keep the default 50. Trailing text such as ms is dropped.
    const Case cases[] = {
        {"250", 250}, {"100000", 100000},         {"12ms", 12},       {"$10", 50}, {"", 50},
        {"x", 50},    {"2147483647", 2147483647}, {"2147483648", 50}, {" 5", 50}};
    for (const Case& c : cases) {
        ScriptedEmulator each;
        runKeys(each, std::string("sa") + c.entry + "~");
        EXPECT_EQ(each.e().settings.slowModeWaitMs, c.wait) << c.entry;
    }
    ScriptedEmulator shown;
    runKeys(shown, "sa250~");
    EXPECT_EQ(rowOf(lastScreen(shown), 12), entry(" A. Set slow mode wait period", "[250ms]"));
}

TEST(TabDialogs, ScreensAndEntries) {
    ScriptedEmulator h;
    // Width 12, then height 0, then $9 for the height, which is rejected, and a bare Enter for the
    // width; screens[2], [5] and [6] are the width entry, the Setup menu after it and the height
    // entry.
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
    // Whitespace after $ is skipped here, though an entry beginning with a space, " 12", was
    // rejected in the dialog cases above.
    EXPECT_EQ(addressEntry("$ 1f"), std::optional<std::uint16_t>(0x1F));
    EXPECT_EQ(decimalEntry("$10"), std::nullopt);
    // Leading zeros are read as decimal, not octal.
    EXPECT_EQ(decimalEntry("007"), std::optional<std::int32_t>(7));
    EXPECT_EQ(colorForCharacter('F'), std::optional<Color>(Color::BrightWhite));
    EXPECT_EQ(colorForCharacter('g'), std::nullopt);
    // A byte above the ASCII range maps to no colour.
    EXPECT_EQ(colorForCharacter(0xC6), std::nullopt);
}

}  // namespace
}  // namespace vireo
