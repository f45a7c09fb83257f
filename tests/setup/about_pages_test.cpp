/*
 * Drives the emulator's About pages with scripted keystrokes and checks the screens they leave
 * behind. ScriptedEmulator records a console screen each time the program waits for a key;
 * aboutScreens and lastScreen pick out those screens, and rowOf, rowsOf and attributeOf read text
 * and colours from them. Each page builder describes one page: its key path, its rows from row 3
 * on, and the colour runs to check, sometimes after Setup keys that change the colours or the
 * memory range. Separate tests cover the page counter, the branch from the legal page to its
 * continuation, the RAM estimate and leaving when the keys run out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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
    // The main menu waits first, then each page waits for the key that leaves it.
    runKeys(h, "a" + keys);
    const auto& screens = h.input.screensAtKeyWaits;
    // Dropping the main menu's screen leaves only the pages; "1234567" gives seven pages plus the
    // main menu that the last key returns to, eight in all.
    return {screens.begin() + 1, screens.end()};
}

TEST(AboutPages, SevenPagesThenTheMainMenu) {
    ScriptedEmulator h;
    std::vector<ConsoleScreen> pages = aboutScreens(h, "1234567");
    ASSERT_EQ(pages.size(), 8u);
    for (int page = 1; page <= 7; ++page) {
        const ConsoleScreen& screen = pages[page - 1];
        const std::string counter = "Page " + std::to_string(page) + "/7";
        // The counter "Page N/7" is eight characters long and fills columns 72 to 79.
        EXPECT_EQ(consoleRowText(screen, 0).substr(72), counter);
        // With 40 spaces before the counter, the title row has to fill the 32 columns before them
        // for the counter to land at column 72.
        EXPECT_EQ(rowOf(screen, 0), std::string(kBannerTitleRow).append(40, ' ').append(counter));
        EXPECT_EQ(attributeOf(screen, 72, 0), 15);
        EXPECT_EQ(rowOf(screen, 1), std::string(80, '='));
        // The bottom row is the prompt shown while a page waits.
        EXPECT_EQ(rowOf(screen, 24), "Waiting for user...");
    }
    // pages[7] is the main menu, shown again after the seventh key.
    EXPECT_EQ(rowOf(pages[7], 4), "Select a function to continue.");
    EXPECT_EQ(h.e().front.menuSelection, MenuSelection::Menu);
}

// A stretch of one row in one attribute: the cells `first` to `last` of row `y`.
struct Colored {
    // Row, then first and last column (both inclusive); attribute is expected on every one of
    // those cells.
    int y;
    int first;
    int last;
    std::uint8_t attribute;
    // Used only in failure messages, to tell which part of the page has the wrong colour.
    const char* what = "";
};

// A page's text from row 3 on, each row trimmed, and the colours of its parts. The page is
// the screen that waits after `keys`, typed after the Setup keys (`setupKeys`) and the "a"
// that opens About from the main menu.
struct AboutPage {
    const char* name;
    std::string keys;
    std::vector<std::string> rows;
    std::vector<Colored> colors;
    // Typed before the "a"; empty for pages that need no Setup change.
    std::string setupKeys{};
};

AboutPage identityPage() {
    // rows[0] lands on row 3, so row 7 is the support line and rows 8 to 10 hold the three
    // indented lines. On row 3, columns 28 to 30 are the three letters after "the ", each in its
    // own attribute, and column 31 is white again.
    AboutPage page{
        .name = "Identity",
        .keys = "",
        .rows =
            {
                "This is an emulator for the Kyt Vireo 16-bit microprocessor.",
                "",
                "WIN32 version " + std::string(kVersion),
                "The Vireo emulator is open-source software written in C++ by its contributors.",
                "For technical support, updates, and more projects by Kyt Quillmark:",
                "  Source code:  this project's repository; its README says how to build it",
                "  Issues:       the issue tracker of the same repository",
                "  License:      MIT, the full text is in the LICENSE file",
                "",
            },
        .colors =
            {
                {3, 0, 0, 15},
                {3, 28, 28, 10, "the banner letters in a sentence"},
                {3, 29, 29, 11},
                {3, 30, 30, 12},
                {3, 31, 31, 15},
                {7, 57, 57, 14, "the maker word"},
                {7, 66, 66, 15, "the colon"},
            },
    };
    // In the indented lines the label starts at column 2 and the value at column 16: "  Source
    // code:" fills columns 0 to 13, followed by two spaces.
    for (int y = 8; y <= 10; ++y) {
        page.colors.push_back({y, 2, 2, 15, "label"});
        page.colors.push_back({y, 16, 16, 13, "value"});
    }
    return page;
}

// Each hot key in the colour of its kind, the rest of its line in white.
AboutPage hotKeyPage() {
    // keyAttribute is the colour of the key's kind, as listed in the table below.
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
    AboutPage page{.name = "HotKeys",
                   .keys = "1",
                   .rows = {"Emulator hot keys:", ""},
                   .colors = {{3, 0, 0, 11}}};
    // The heading and the blank row take rows 3 and 4, so the key lines start at row 5.
    int y = 5;
    for (const Line& line : lines) {
        page.rows.emplace_back(line.text);
        // Columns 0 to 3 hold the right-aligned key name, such as "  F1" or " BRK"; column 4, the
        // space after it, is already white.
        page.colors.push_back({y, 0, 3, line.keyAttribute, "the key"});
        page.colors.push_back({y, 4, 4, 15, "after the key"});
        ++y;
    }
    page.rows.emplace_back("");
    return page;
}

// The 80-character second line and the line without an end show the console's wrap.
AboutPage processorPage() {
    // Row 3 is the heading and row 4 the first text row in white; the opcode row has 80
    // characters, so the next row carries on mid-word.
    return {
        .name = "Processor",
        .keys = "12",
        .rows =
            {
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
            },
        .colors = {{3, 0, 0, 11}, {4, 0, 0, 15}},
    };
}

AboutPage memoryMapPage() {
    // No colours are checked here; the RAM line is rows[10], so it sits on row 13, the row
    // RamEstimateFollowsTheMemoryRange reads.
    return {
        .name = "MemoryMap",
        .keys = "123",
        .rows =
            {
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
            },
        .colors = {},
    };
}

// Each control code's name in its effect. Yellow on blue (set in Setup first), so that the
// effects that use the pair can be told apart.
AboutPage terminalPage() {
    // setupKeys sets the colours in Setup before About opens, so every expected attribute here
    // follows that choice, with 0x16 as the page's normal text.
    AboutPage page{
        .name = "Terminal",
        .keys = "1234",
        .rows =
            {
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
            },
        .colors = {{3, 0, 0, 0x1B, "the title in light aqua"}},
        .setupKeys = "s116yr",
    };
    // row is the screen row, length the number of characters in the effect's description, and
    // attribute the colour it is drawn in.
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
    // Descriptions start at column 32, so end is the first column after one: row 7's 20 characters
    // fill columns 32 to 51, and column 52 is normal again.
    for (const Effect& effect : effects) {
        const int end = 32 + effect.length;
        // Column 0 starts the code part, and column 31 is the last space before the description;
        // both are in normal colours.
        page.colors.push_back({effect.row, 0, 0, 0x16, "code part"});
        page.colors.push_back({effect.row, 31, 31, 0x16, "before the effect"});
        page.colors.push_back({effect.row, 32, end - 1, effect.attribute, "the effect"});
        page.colors.push_back({effect.row, end, end, 0x16, "after the effect"});
    }
    return page;
}

// Shared by the Legal page case and by the continuation test, which checks the legal page's rows
// on the way to the l branch.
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

AboutPage legalPage() {
    // The invitation is rows[15], which lands on row 18; it is 31 characters long, so columns 0
    // and 30 are its first and last.
    return {
        .name = "Legal",
        .keys = "12345",
        .rows = legalPageRows(),
        .colors =
            {
                {3, 0, 0, 11},
                {5, 0, 0, 15},
                {18, 0, 0, 7, "the invitation in grey"},
                {18, 30, 30, 7, "the invitation in grey"},
            },
    };
}

// Each point's star in light green, its text in white.
AboutPage legalContinuedPage() {
    AboutPage page{
        .name = "LegalContinued",
        .keys = "12345l",
        .rows =
            {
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
            },
        .colors = {{3, 0, 0, 11}},
    };
    // The points start at rows[5], which is row 8, and come every three rows; columns 0 and 1 hold
    // " *" and column 3 is the point's first letter.
    for (int y : {8, 11, 14, 17, 20}) {
        page.colors.push_back({y, 0, 1, 10, "the star"});
        page.colors.push_back({y, 3, 3, 15, "the point"});
    }
    return page;
}

AboutPage finalWordPage() {
    // Row 13 holds rows[10]. "YOU" fills columns 18 to 20, between white spaces at 17 and 21.
    // Columns 38 to 40 are three letters, each in its own attribute, and column 41 is white again.
    return {
        .name = "FinalWord",
        .keys = "123456",
        .rows =
            {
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
            },
        .colors =
            {
                {13, 17, 17, 15},
                {13, 18, 20, 11, "YOU"},
                {13, 21, 21, 15},
                {13, 38, 38, 10, "the banner letters"},
                {13, 39, 39, 11},
                {13, 40, 40, 12},
                {13, 41, 41, 15},
            },
    };
}

class AboutPageText : public ::testing::TestWithParam<AboutPage> {};

TEST_P(AboutPageText, RowsAndTheirColors) {
    const AboutPage& expected = GetParam();
    ScriptedEmulator h;
    // Setup keys come first, then "a" for About, then the keys that reach the page; when the
    // script ends, the last screen is that page waiting for its next key.
    runKeys(h, expected.setupKeys + "a" + expected.keys);
    const ConsoleScreen& page = lastScreen(h);
    // rowsOf reads rows.size() trimmed rows from row 3, so a trailing empty entry checks that the
    // row below the text is blank.
    EXPECT_EQ(rowsOf(page, 3, static_cast<int>(expected.rows.size())), expected.rows);
    for (const Colored& part : expected.colors) {
        // Both ends are inclusive, so a run of one column has first equal to last.
        for (int x = part.first; x <= part.last; ++x)
            EXPECT_EQ(attributeOf(page, x, part.y), part.attribute)
                << part.what << " at " << x << "," << part.y;
    }
}

// The builders run once when the suite is set up, and each test is named after its page.
INSTANTIATE_TEST_SUITE_P(Pages, AboutPageText,
                         ::testing::Values(identityPage(), hotKeyPage(), processorPage(),
                                           memoryMapPage(), terminalPage(), legalPage(),
                                           legalContinuedPage(), finalWordPage()),
                         [](const auto& page) { return std::string(page.param.name); });

// The RAM estimate follows the memory-range dialog: its size leaves out one end.
TEST(AboutPages, RamEstimateFollowsTheMemoryRange) {
    struct Case {
        const char* setupKeys;
        const char* line;
    };
    // The KB figure is the byte count divided by 1024, rounded down: 8191 gives 7, 1023 gives 0
    // and 65535 gives 63.
    const Case cases[] = {
        {"", "Estimated available RAM to programs: 8192 Bytes [~8KB]"},
        {"s2~~r", "Estimated available RAM to programs: 8191 Bytes [~7KB]"},
        {"s2~$3ff~r", "Estimated available RAM to programs: 1023 Bytes [~0KB]"},
        {"s2$100~$ff~r", "Estimated available RAM to programs: 65535 Bytes [~63KB]"},
    };
    for (const Case& c : cases) {
        ScriptedEmulator h;
        // "a123" reaches the memory map page, where the estimate sits on row 13.
        runKeys(h, std::string(c.setupKeys) + "a123");
        EXPECT_EQ(rowOf(lastScreen(h), 13), c.line) << c.setupKeys;
    }
}

// Lower-case l on the legal page shows its continuation, which counts as page 6 too; any
// other key goes on to the final word.
TEST(AboutPages, LegalPageContinuesOnlyWithLowerCaseL) {
    ScriptedEmulator h;
    // pages[5] is the legal page, pages[6] its continuation waiting for 6, and pages[7] the final
    // word.
    std::vector<ConsoleScreen> pages = aboutScreens(h, "12345l6");
    ASSERT_EQ(pages.size(), 8u);
    EXPECT_EQ(rowsOf(pages[5], 3, 17), legalPageRows());
    EXPECT_EQ(rowOf(pages[6], 3), "Legal information continued:");
    EXPECT_EQ(consoleRowText(pages[6], 0).substr(72), "Page 6/7");
    EXPECT_EQ(rowOf(pages[7], 3), "A final word:");

    // Upper-case L and any other key skip the continuation: there is one screen fewer, and the
    // final word carries the counter 7/7.
    for (const char* key : {"L", "k"}) {
        ScriptedEmulator other;
        std::vector<ConsoleScreen> skipped = aboutScreens(other, std::string("12345") + key);
        ASSERT_EQ(skipped.size(), 7u);
        EXPECT_EQ(rowOf(skipped[6], 3), "A final word:") << key;
        EXPECT_EQ(consoleRowText(skipped[6], 0).substr(72), "Page 7/7") << key;
    }
}

TEST(AboutPages, EndOfInputLeavesAtOnce) {
    ScriptedEmulator h;
    // The recorded screens are the main menu and pages 1, 2 and 3. After "2" the script is empty,
    // and no screen is recorded after page 3's wait.
    runKeys(h, "a12");
    EXPECT_EQ(h.input.screensAtKeyWaits.size(), 4u);
    EXPECT_EQ(consoleRowText(lastScreen(h), 0).substr(72), "Page 3/7");
}

}  // namespace
}  // namespace vireo
