#include <gtest/gtest.h>

#include "setup_test_support.h"
#include "support/titles.h"

namespace vireo {
namespace {

using test::attributeOf;
using test::lastScreen;
using test::rowOf;
using test::rowsOf;
using test::runKeys;
using test::ScriptedEmulator;

// The screens of the About pages in order (the first key opens About from the main menu).
std::vector<ConsoleScreen> aboutScreens(ScriptedEmulator& h, const std::string& keys) {
    runKeys(h, "a" + keys);
    const auto& screens = h.input.screensAtKeyWaits;
    return {screens.begin() + 1, screens.end()};
}

TEST(AboutPages, SevenPagesThenTheMainMenu) {
    ScriptedEmulator h;
    std::vector<ConsoleScreen> pages = aboutScreens(h, "1234567");
    ASSERT_EQ(pages.size(), 8u);
    for (int page = 1; page <= 7; ++page) {
        const ConsoleScreen& screen = pages[page - 1];
        const std::string counter = "Page " + std::to_string(page) + "/7";
        EXPECT_EQ(consoleRowText(screen, 0).substr(72), counter);
        EXPECT_EQ(rowOf(screen, 0), std::string(kBannerTitleRow).append(40, ' ').append(counter));
        EXPECT_EQ(attributeOf(screen, 72, 0), 15);
        EXPECT_EQ(rowOf(screen, 1), std::string(80, '='));
        EXPECT_EQ(rowOf(screen, 24), "Waiting for user...");
    }
    EXPECT_EQ(rowOf(pages[7], 4), "Select a function to continue.");
    EXPECT_EQ(h.e().front.menuSelection, MenuSelection::Menu);
}

TEST(AboutPages, IdentityPage) {
    ScriptedEmulator h;
    const ConsoleScreen page = aboutScreens(h, "")[0];
    const std::vector<std::string> expected = {
        "This is an emulator for the Kyt Vireo 16-bit microprocessor.",
        "",
        "WIN32 version " + std::string(kVersion),
        "The Vireo emulator is open-source software written in C++ by its contributors.",
        "For technical support, updates, and more projects by Kyt Quillmark:",
        "  Source code:  this project's repository; its README says how to build it",
        "  Issues:       the issue tracker of the same repository",
        "  License:      MIT, the full text is in the LICENSE file",
        "",
    };
    EXPECT_EQ(rowsOf(page, 3, 9), expected);
    EXPECT_EQ(attributeOf(page, 0, 3), 15);
    EXPECT_EQ(attributeOf(page, 28, 3), 10) << "the banner letters in a sentence";
    EXPECT_EQ(attributeOf(page, 29, 3), 11);
    EXPECT_EQ(attributeOf(page, 30, 3), 12);
    EXPECT_EQ(attributeOf(page, 31, 3), 15);
    EXPECT_EQ(attributeOf(page, 57, 7), 14) << "the maker word";
    EXPECT_EQ(attributeOf(page, 66, 7), 15) << "the colon";
    for (int y = 8; y <= 10; ++y) {
        EXPECT_EQ(attributeOf(page, 2, y), 15) << "label, row " << y;
        EXPECT_EQ(attributeOf(page, 16, y), 13) << "value, row " << y;
    }
}

TEST(AboutPages, HotKeyPage) {
    ScriptedEmulator h;
    const ConsoleScreen page = aboutScreens(h, "1")[1];
    struct Line {
        const char* text;
        std::uint8_t keyAttribute;
    };
    const Line lines[] = {
        {"  F1 Display the help menu", 10}, {"  F3 Reset the emulated hardware", 10},
        {"  F4 Terminal view", 11},         {"  F5 Register view", 11},
        {"  F6 Peripheral view", 11},       {"  F7 Memory window view", 11},
        {"  F8 Disassembly log view", 11},  {"  F9 Split view (Default)", 11},
        {" F10 Graphics page view", 11},    {" F11 Clear terminal screen", 10},
        {" F12 Toggle step mode", 10},      {" BRK Pauses emulation until a key is struck", 10},
        {" ESC Exit to menu", 12},
    };
    EXPECT_EQ(rowOf(page, 3), "Emulator hot keys:");
    EXPECT_EQ(attributeOf(page, 0, 3), 11);
    EXPECT_EQ(rowOf(page, 4), "");
    int y = 5;
    for (const Line& line : lines) {
        EXPECT_EQ(rowOf(page, y), line.text);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(attributeOf(page, x, y), line.keyAttribute) << y;
        EXPECT_EQ(attributeOf(page, 4, y), 15) << y;
        ++y;
    }
    EXPECT_EQ(rowOf(page, y), "");
}

TEST(AboutPages, ProcessorPage) {
    ScriptedEmulator h;
    const ConsoleScreen page = aboutScreens(h, "12")[2];
    // The 80-character second line and the line without an end show the console's wrap.
    const std::vector<std::string> expected = {
        "Information about the CPU:",
        "A small 16-bit processor with a word-addressed memory, the Vireo is equipped",
        "with a 16-bit data path and 16-bit address bus, nicknamed the 16x16 architecture",
        "",
        "It uses several internal pathways and non-latched registers where possible to",
        "decrease the total number of cycles per instruction, and thus increasing",
        "operating efficiency.",
        "The Vireo supports 197 valid opcodes covering dozens of unique operations in ord",
        "erto keep both the core complexity and programming complexity to a minimum.",
        "A full manual is included with this emulator.",
        "",
        "There are two internal interrupt signals and two external interrupt signals as",
        "standard, but as an example this emulator includes support for an external",
        "4-bit interrupt controller attached to INT2 and I/O5, which allows greater",
        "expansion of the system bus.",
        "",
        "Up to 64KB of address space is available to the CPU, as well as a 4-bit",
        "external I/O bus useful for small transfers to other peripherals. A stack",
        "structure is provided, 512 bytes in size starting at $0100 in memory, as",
        "well as internal subroutine registers for limited memory applications.",
    };
    EXPECT_EQ(rowsOf(page, 3, 20), expected);
    EXPECT_EQ(attributeOf(page, 0, 3), 11);
    EXPECT_EQ(attributeOf(page, 0, 4), 15);
}

TEST(AboutPages, MemoryMapPage) {
    ScriptedEmulator h;
    const ConsoleScreen page = aboutScreens(h, "123")[3];
    const std::vector<std::string> expected = {
        "Information about the memory mapped registers:",
        "",
        "The reset vector is loaded from $FFFF [65535]",
        "Addresses $FFFE [65534] and $FFFD [65533] are reserved for future expansion",
        "External Interrupt 2's vector is stored at $FFFC [65532]",
        "External Interrupt 1's vector is stored at $FFFB [65531]",
        "The software interrupt vector is stored at $FFFA [65530]",
        "In hardware, the software interrupt vector is shared with the NMI.",
        "A processor wait state also exists to alleviate bus timing issues.",
        "",
        "Estimated available RAM to programs: 8192 Bytes [~8KB]",
        "",
        "Terminal I/O port is    I/O channel 0   8-bit, 256 bytes FIFO",
        "Interrupt controller is I/O channel 1   4-bit",
        "Buzzer timer is         I/O channel 6   16-bit",
        "Interrupt timer is      I/O channel 7   16-bit",
        "",
    };
    EXPECT_EQ(rowsOf(page, 3, 17), expected);
}

// The RAM estimate follows the memory-range dialog: its size leaves out one end.
TEST(AboutPages, RamEstimateFollowsTheMemoryRange) {
    struct Case {
        const char* setupKeys;
        const char* line;
    };
    const Case cases[] = {
        {"", "Estimated available RAM to programs: 8192 Bytes [~8KB]"},
        {"s2~~r", "Estimated available RAM to programs: 8191 Bytes [~7KB]"},
        {"s2~$3ff~r", "Estimated available RAM to programs: 1023 Bytes [~0KB]"},
        {"s2$100~$ff~r", "Estimated available RAM to programs: 65535 Bytes [~63KB]"},
    };
    for (const Case& c : cases) {
        ScriptedEmulator h;
        runKeys(h, std::string(c.setupKeys) + "a123");
        EXPECT_EQ(rowOf(lastScreen(h), 13), c.line) << c.setupKeys;
    }
}

TEST(AboutPages, TerminalPageShowsEachCodeInItsEffect) {
    ScriptedEmulator h;
    // Yellow on blue, so that the effects that use the pair can be told apart.
    runKeys(h, "s116yra1234");
    const ConsoleScreen& page = lastScreen(h);
    const std::vector<std::string> expected = {
        "Information about the terminal:",
        "",
        "The built-in serial terminal supports a few special operations.",
        "All special control codes are listed in the table below:",
        " $FA [250]      SBG             Set background color",
        " $FB [251]      SFG             Set foreground color",
        " $FC [252]      TCM             Toggle color mode",
        " $FD [253]      TIC             Toggle inverse colors",
        " $FE [254]      RES             Reset terminal to defaults",
        " $FF [255]      CLS             Clear the screen",
        "",
        "When writing to the terminal, the upper 8 bits are ignored.",
        "When receiving from the terminal, the upper 8 bits are always 0.",
    };
    EXPECT_EQ(rowsOf(page, 3, 13), expected);
    EXPECT_EQ(attributeOf(page, 0, 3), 0x1B) << "the title in light aqua";
    struct Effect {
        int row;
        int length;
        std::uint8_t attribute;
    };
    const Effect effects[] = {
        {7, 20, 0xA6},   // the foreground colour on light green
        {8, 20, 0x1A},   // light green on the background
        {9, 17, 0x17},   // grey on the background
        {10, 21, 0x61},  // the pair inverted
        {11, 26, 0x16},  // normal
        {12, 16, 0x16},
    };
    for (const Effect& effect : effects) {
        EXPECT_EQ(attributeOf(page, 0, effect.row), 0x16) << "code part, row " << effect.row;
        EXPECT_EQ(attributeOf(page, 31, effect.row), 0x16) << effect.row;
        for (int x = 32; x < 32 + effect.length; ++x)
            EXPECT_EQ(attributeOf(page, x, effect.row), effect.attribute) << x << "," << effect.row;
        EXPECT_EQ(attributeOf(page, 32 + effect.length, effect.row), 0x16) << effect.row;
    }
}

std::vector<std::string> legalPageRows() {
    return {
        "Legal information:",
        "",
        "The Vireo emulator is open-source software, distributed under the MIT license.",
        "Copyright (c) 2026 The Vireo emulator developers.",
        "",
        "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR",
        "IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,",
        "FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE",
        "AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER",
        "LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,",
        "OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE",
        "SOFTWARE.",
        "",
        "The full license text is in the LICENSE file at the root of the source tree.",
        "You use the emulator, and run programs in it, at your own risk.",
        "Press L for more information...",
        "",
    };
}

TEST(AboutPages, LegalPageAndItsContinuationOnlyWithLowerCaseL) {
    ScriptedEmulator h;
    std::vector<ConsoleScreen> pages = aboutScreens(h, "12345l6");
    ASSERT_EQ(pages.size(), 8u);
    const ConsoleScreen& legal = pages[5];
    EXPECT_EQ(rowsOf(legal, 3, 17), legalPageRows());
    EXPECT_EQ(attributeOf(legal, 0, 3), 11);
    EXPECT_EQ(attributeOf(legal, 0, 5), 15);
    EXPECT_EQ(attributeOf(legal, 0, 18), 7) << "the invitation in grey";
    EXPECT_EQ(attributeOf(legal, 30, 18), 7);

    const ConsoleScreen& continued = pages[6];
    EXPECT_EQ(consoleRowText(continued, 0).substr(72), "Page 6/7");
    const std::vector<std::string> expected = {
        "Legal information continued:",
        "",
        "The MIT license asks little of you. In plain words it allows and requires the",
        "following; where this summary and the LICENSE file differ, the file holds.",
        "",
        " * You may use the emulator for any purpose, private or commercial, free of",
        "   charge and without asking anyone for permission.",
        "",
        " * You may copy it and share it, as source or as a built program, as often as",
        "   you like.",
        "",
        " * You may change it and publish your changes under terms of your choice; the",
        "   parts that came from this project keep their notice.",
        "",
        " * Every copy, and every substantial portion of one, must carry the copyright",
        "   notice and the license text.",
        "",
        " * The emulator comes without warranty of any kind, and its developers are not",
        "   liable for any loss or damage that comes from using it.",
        "",
    };
    EXPECT_EQ(rowsOf(continued, 3, 20), expected);
    EXPECT_EQ(attributeOf(continued, 0, 3), 11);
    for (int y : {8, 11, 14, 17, 20}) {
        EXPECT_EQ(attributeOf(continued, 0, y), 10) << y;
        EXPECT_EQ(attributeOf(continued, 1, y), 10) << y;
        EXPECT_EQ(attributeOf(continued, 3, y), 15) << y;
    }
    EXPECT_EQ(rowOf(pages[7], 3), "A final word:");

    for (const char* key : {"L", "k"}) {
        ScriptedEmulator other;
        std::vector<ConsoleScreen> skipped = aboutScreens(other, std::string("12345") + key);
        ASSERT_EQ(skipped.size(), 7u);
        EXPECT_EQ(rowOf(skipped[6], 3), "A final word:") << key;
        EXPECT_EQ(consoleRowText(skipped[6], 0).substr(72), "Page 7/7") << key;
    }
}

TEST(AboutPages, FinalWordPage) {
    ScriptedEmulator h;
    const ConsoleScreen page = aboutScreens(h, "123456")[6];
    const std::vector<std::string> expected = {
        "A final word:",
        "",
        "A custom made assembler and several example programs are available.",
        "",
        "Hardware implementations are in the works, as well as several peripherals and",
        "",
        "even a custom BIOS which will be available soon.",
        "",
        "If you have interest in this architecture, please feel free to get in touch",
        "",
        "and find out what YOU can do with the Kyt Vireo microprocessor today!",
        "",
    };
    EXPECT_EQ(rowsOf(page, 3, 12), expected);
    EXPECT_EQ(attributeOf(page, 17, 13), 15);
    for (int x = 18; x < 21; ++x) EXPECT_EQ(attributeOf(page, x, 13), 11) << "YOU";
    EXPECT_EQ(attributeOf(page, 21, 13), 15);
    EXPECT_EQ(attributeOf(page, 38, 13), 10);
    EXPECT_EQ(attributeOf(page, 39, 13), 11);
    EXPECT_EQ(attributeOf(page, 40, 13), 12);
    EXPECT_EQ(attributeOf(page, 41, 13), 15);
}

TEST(AboutPages, EndOfInputLeavesAtOnce) {
    ScriptedEmulator h;
    runKeys(h, "a12");
    EXPECT_EQ(h.input.screensAtKeyWaits.size(), 4u);
    EXPECT_EQ(consoleRowText(lastScreen(h), 0).substr(72), "Page 3/7");
}

}  // namespace
}  // namespace vireo
