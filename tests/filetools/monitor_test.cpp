/*
 * Tests the monitor tool by queueing key entries on a scripted console, running it against a
 * freshly initialised machine, and then checking the console's rows, cursor, colours and the
 * machine's memory. MonitorBench pairs the scripted console with that machine, and all keys must
 * be queued with typeLines or type before run, because runMonitor reads them from the script while
 * it runs. Each entry in kMonitorCases lists what is typed and the rows expected to end at the
 * cursor's row, written with tabs that are expanded before comparing. The single tests cover the
 * first screen, stored values, list counts, clearing, scrolling, exit and re-entry.
 */
#include "filetools/monitor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/number_format.h"
#include "core/opcode_table.h"
#include "support/scripted_console.h"
#include "support/titles.h"

namespace vireo {
namespace {

using test::trimmed;

// Tabs as the console shows them: spaces up to the next multiple of eight.
std::string expandTabs(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The padding runs to the next multiple of eight: after 5 characters a tab adds 3 spaces,
        // and after 8 characters it adds a full 8, because 8 - 8 % 8 is 8.
        if (c == '\t') out.append(8 - out.size() % 8, ' ');
        else out += c;
    }
    return out;
}

// run can be called more than once on the same console and settings, which the re-entry test
// relies on.
struct MonitorBench : test::ScriptedConsole {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    MonitorBench() { initialiseMachine(*machine); }
    MemoryBus& bus() { return machine->bus; }
    void typeLines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            type(line);
            press(VkEnter);
        }
    }
    void run() { runMonitor(console, bus(), settings); }
    // The last `count` rows up to the cursor's, trimmed.
    std::vector<std::string> tail(std::size_t count) const {
        std::vector<std::string> rows;
        const int last = console.screen.cursorY;
        // When count is larger than the cursor's row plus one, the first rows get a placeholder
        // instead of an out-of-range row, so the comparison fails in a readable way.
        for (int y = last - static_cast<int>(count) + 1; y <= last; ++y)
            rows.push_back(y < 0 ? "<above the screen>" : trimmed(row(y)));
        return rows;
    }
};

// The help as shown with default settings: start address 0 and auto-newline enabled.
const std::vector<std::string> kHelp = {
    "Start address $0000 [00000]",
    "Use +/- to change addresses manually",
    "Type C to clear the screen",
    "Type N to toggle auto-newline [ENABLED]",
    "Type L and an address to List",
    "Type J and an address to Jump",
    "Type D and an address to Disassemble",
    "Type H to show this screen",
    "Type X to exit",
    "Use $ to denote hex.",
};

TEST(Monitor, FirstScreenShowsTheHelpAndThePromptAtTheStartAddress) {
    MonitorBench m;
    m.run();
    // Rows 0 and 1 hold the banner and a blank line, rows 2 to 11 the ten help lines, row 12 the
    // prompt, and row 13 the "-" that the cursor waits after.
    std::vector<std::string> expected = {kBannerTitleRow, ""};
    expected.insert(expected.end(), kHelp.begin(), kHelp.end());
    expected.push_back("$0000 [00000] :: $0000 [00000]");
    expected.push_back("-");
    for (std::size_t y = 0; y < expected.size(); ++y)
        EXPECT_EQ(trimmed(m.row(static_cast<int>(y))), expected[y]) << "row " << y;
    EXPECT_EQ(m.console.screen.cursorY, 13);
    EXPECT_EQ(m.console.screen.cursorX, 1);  // the entry is typed after the "-"
    EXPECT_EQ(m.attributeAt(31, 5), 10);     // ENABLED in light green
    EXPECT_EQ(m.attributeAt(38, 5), 15);     // "]" in the normal colour
}

TEST(Monitor, HelpShowsTheEditorStartAddress) {
    MonitorBench m;
    m.settings.editorStartAddress = 0x1FFF;
    // 0x1FFF is 8191 in decimal and 0xBEEF is 48879; the prompt on row 12 shows the word stored at
    // the start address.
    m.bus().memory[0x1FFF] = 0xBEEF;
    m.run();
    EXPECT_EQ(trimmed(m.row(2)), "Start address $1fff [08191]");
    EXPECT_EQ(trimmed(m.row(12)), "$1fff [08191] :: $beef [48879]");
}

struct MonitorCase {
    const char* name;
    std::vector<std::string> typed;  // each entry ends with Enter
    std::vector<std::string> tail;   // the screen's last rows, tabs as typed
};

class MonitorCycle : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(MonitorCycle, ShowsTheLines) {
    const MonitorCase& c = GetParam();
    MonitorBench m;
    MemoryBus& bus = m.bus();
    // Something to list and disassemble: "AB" at $0000, LDA $0200 at $0001, JIA at $0003,
    // NOP from $0004 on; an LDA at $FFFF whose operand is the word at $0000.
    bus.memory[0x0000] = 0x4142;
    // kRow0 shows these words as 4142 0001 0200 0043, which is how the opcodes appear in the list
    // and disassembly rows.
    bus.memory[0x0001] = Op::LDA;
    bus.memory[0x0002] = 0x0200;
    bus.memory[0x0003] = Op::JIA;
    bus.memory[0xFFFF] = Op::LDA;
    // Keys are queued before run; the monitor takes them from the script as it reads entries.
    m.typeLines(c.typed);
    m.run();
    std::vector<std::string> expected;
    // Case rows are written with tabs, so they are expanded here to match the cells the console
    // actually shows.
    for (const std::string& line : c.tail) expected.push_back(expandTabs(line));
    EXPECT_EQ(m.tail(expected.size()), expected);
}

// Each word gives two characters, high byte first, with non-printing bytes shown as dots. So 4142
// 0001 0200 0043 gives "AB", "..", "..", ".C", which is "AB.....C", and the sixteen characters are
// split into two groups of eight.
const std::string kRow0 =
    "$0000 [00000] :: 4142 0001 0200 0043 0000 0000 0000 0000 :: AB.....C ........";
const std::string kRow8 =
    "$0008 [00008] :: 0000 0000 0000 0000 0000 0000 0000 0000 :: ........"
    " ........";
// Words with nothing behind them list as a5a5 and show the raw 0xA5 byte, while the prompt shows
// such a word as $ffff.
const std::string kAbsentRow =
    "$2000 [08192] :: a5a5 a5a5 a5a5 a5a5 a5a5 a5a5 a5a5 a5a5 :: " + std::string(8, '\xA5') + " " +
    std::string(8, '\xA5');
// The first two top words list as a5a5, like absent words; the rest come from the start-up map and
// the LDA stored at $FFFF.
const std::string kTopRow =
    std::string("$fff8 [65528] :: a5a5 a5a5 0000 0000 0000 41ff 0100 0001 ") +
    ":: \xA5\xA5\xA5\xA5.... ..A\xFF....";
const std::string kAt0 = "$0000 [00000] :: $4142 [16706]";

// clang-format off
const MonitorCase kMonitorCases[] = {
    {"PlusAndMinusWrap", {"-", "+", "+"},
     {"-+", "$0000 [00000] :: $4142 [16706]", "-+", "$0001 [00001] :: $0001 [00001]", "-"}},
    {"MinusAtZeroGoesToTop", {"-"}, {"--", "$ffff [65535] :: $0001 [00001]", "-"}},
    {"RestOfPlusEntryIgnored", {"+junk"}, {"-+junk", "$0001 [00001] :: $0001 [00001]", "-"}},
    {"CapitalXIsAValueError", {"X"}, {"-X", "Value error", kAt0, "-"}},
    {"CapitalCIsAValueError", {"C"}, {"-C", "Value error", kAt0, "-"}},
    {"CapitalHIsAValueError", {"H"}, {"-H", "Value error", kAt0, "-"}},
    {"WordIsAValueError", {"hello"}, {"-hello", "Value error", kAt0, "-"}},
    {"LoneDollarIsAValueError", {"$"}, {"-$", "Value error", kAt0, "-"}},
    {"DollarWithoutDigitIsAValueError", {"$x"}, {"-$x", "Value error", kAt0, "-"}},
    {"OutOfRangeIsAValueError", {"99999999999"}, {"-99999999999", "Value error", kAt0, "-"}},
    {"EmptyEntryChangesNothing", {""}, {"-", kAt0, "-"}},
    {"HShowsTheHelpAgain", {"h"},
     {"-h", kHelp[0], kHelp[1], kHelp[2], kHelp[3], kHelp[4], kHelp[5], kHelp[6], kHelp[7],
      kHelp[8], kHelp[9], kAt0, "-"}},
    // Enter echoes no line end, so the report follows the entry on its row.
    {"NDisablesAutoNewline", {"n"}, {"-nAuto-newline disabled", "", kAt0, "-"}},
    {"NTwiceEnablesIt", {"n", "n"}, {"-nAuto-newline enabled", "", kAt0, "-"}},
    {"ShortJumpIsASyntaxError", {"J100"},
     {"-J100", "Syntax error: Too few characters", kAt0, "-"}},
    {"BlankAndThreeDigitsIsASyntaxError", {"J 100"},
     {"-J 100", "Syntax error: Too few characters", kAt0, "-"}},
    {"DollarAndThreeDigitsIsASyntaxError", {"J$100"},
     {"-J$100", "Syntax error: Too few characters", kAt0, "-"}},
    {"LoneLetterIsASyntaxError", {"d"}, {"-d", "Syntax error: Too few characters", kAt0, "-"}},
    {"JumpFourDigitsIsDecimal", {"J0100"}, {"-J0100", "$0064 [00100] :: $0000 [00000]", "-"}},
    {"JumpBlankThenHex", {"j $100"}, {"-j $100", "$0100 [00256] :: $0000 [00000]", "-"}},
    {"JumpDollarHex", {"J$0100"}, {"-J$0100", "$0100 [00256] :: $0000 [00000]", "-"}},
    {"JumpAddressKeepsLow16Bits", {"J$10003"}, {"-J$10003", "$0003 [00003] :: $0043 [00067]", "-"}},
    {"AddressAfterASecondBlankIsRead", {"J  0100"},
     {"-J  0100", "$0064 [00100] :: $0000 [00000]", "-"}},
    {"HexAfterASecondBlankIsAValueError", {"L  $100"}, {"-L  $100", "Value error", kAt0, "-"}},
    {"JumpToNoNumberIsAValueError", {"J$xyz0"}, {"-J$xyz0", "Value error", kAt0, "-"}},
    {"AbsentWordShowsFfffAtThePrompt", {"J$2000"},
     {"-J$2000", "$2000 [08192] :: $ffff [65535]", "-"}},
    {"ListTwoRows", {"L0000", "2"},
     {"-L0000", "Number of bytes x8?", "-2", kRow0, kRow8, "", kAt0, "-"}},
    {"ListZeroRows", {"L0000", "0"}, {"-0", "", kAt0, "-"}},
    {"ListTooMany", {"L0000", "21"}, {"-21", "", "Too many bytes", kAt0, "-"}},
    {"ListCountNotADigit", {"L0000", "2x"}, {"-2x", "", "Value error", kAt0, "-"}},
    {"ListCountLetterFirst", {"L0000", "x"}, {"-x", "", "Value error", kAt0, "-"}},
    {"ListCountEmpty", {"L0000", ""},
     {"-", "", "Syntax error: Too few characters", kAt0, "-"}},
    {"ListShowsRawAbsentWords", {"L$2000", "1"},
     {"-1", kAbsentRow, "", kAt0, "-"}},
    {"ListPastTopContinuesAtZero", {"L$fffc", "1"},
     {"-1", "$fffc [65532] :: 0000 41ff 0100 0001 4142 0001 0200 0043 :: ..A\xFF.... AB.....C",
      "", kAt0, "-"}},
    {"ListRowsPastTopContinueAtZero", {"L$fff8", "2"},
     {"-2", kTopRow, kRow0, "", kAt0, "-"}},
    {"DisassembleThreeInstructions", {"D0000", "3"},
     {"-D0000", "Number of instructions?", "-3", "$0000 :: $4142\t\tInvalid opcode [HI]",
      "$0001 :: $0001 $0200\tLDA\t$0200", "$0003 :: $0043\t\tJIA *", kAt0, "-"}},
    {"DisassembleZero", {"D0000", "0"}, {"-D0000", "Number of instructions?", "-0", kAt0, "-"}},
    {"DisassembleTooMany", {"D0000", "41"}, {"-41", "Too many bytes", kAt0, "-"}},
    {"DisassembleCountEmpty", {"D0000", ""}, {"-", "Syntax error: Too few characters", kAt0, "-"}},
    {"DisassemblePastTopContinuesAtZero", {"D$ffff", "2"},
     {"-2", "$ffff :: $0001 $4142\tLDA\t$4142", "$0001 :: $0001 $0200\tLDA\t$0200", kAt0, "-"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Entries, MonitorCycle, ::testing::ValuesIn(kMonitorCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// With auto-newline on, each value is stored at the current address and the address then advances.
// "$a" is hex 10, and "7abc" stores only the 7 because reading stops at the first non-digit.
TEST(Monitor, ValuesAdvanceWithAutoNewline) {
    MonitorBench m;
    m.typeLines({"5", "$a", "65535", "7abc"});
    m.run();
    EXPECT_EQ(m.bus().memory[0], 0x0005);
    EXPECT_EQ(m.bus().memory[1], 0x000A);
    EXPECT_EQ(m.bus().memory[2], 0xFFFF);
    EXPECT_EQ(m.bus().memory[3], 0x0007);  // the digits up to the first that is not one
    EXPECT_EQ(m.tail(3),
              (std::vector<std::string>{"-7abc", "$0004 [00004] :: $0000 [00000]", "-"}));
}

// Only the low 16 bits of $12345 are kept, 0x2345 or 9029. With auto-newline off, the address
// stays at 0.
TEST(Monitor, ValuesKeepTheirLow16BitsAndStayWithoutAutoNewline) {
    MonitorBench m;
    m.typeLines({"n", "$12345"});
    m.run();
    EXPECT_FALSE(m.settings.nextline);  // the record itself changed, as Setup shows it
    EXPECT_EQ(m.bus().memory[0], 0x2345);
    EXPECT_EQ(m.tail(2), (std::vector<std::string>{"$0000 [00000] :: $2345 [09029]", "-"}));
}

// Both stores are refused, one at the write-protected $FFFA and one at the absent $3000, yet the
// address still moves on to $3001, whose absent word reads as $ffff.
TEST(Monitor, RefusedStoresStillAdvance) {
    MonitorBench m;
    m.typeLines({"J$fffa", "5", "J$3000", "6"});
    m.run();
    EXPECT_EQ(m.bus().memory[0xFFFA], 0x0000);  // write-protected
    EXPECT_EQ(m.bus().memory[0x3000], 0xA5A5);  // nothing present
    EXPECT_EQ(m.tail(2), (std::vector<std::string>{"$3001 [12289] :: $ffff [65535]", "-"}));
}

// Only "12" is taken from "123", so 12 rows are listed from $0010 to $0068 in steps of 8. Listing
// leaves the current address at $0000.
TEST(Monitor, ListCountUsesTheFirstTwoDigits) {
    MonitorBench m;
    m.typeLines({"l $0010", "123"});
    m.run();
    std::vector<std::string> expected = {"-123"};
    for (int k = 0; k < 12; ++k) {
        expected.push_back(hexDec(static_cast<Word>(0x10 + 8 * k)) +
                           " :: 0000 0000 0000 0000 0000 0000 0000 0000 :: ........ ........");
    }
    // A blank row follows the listed rows, and then the prompt for the unchanged address.
    expected.insert(expected.end(), {"", "$0000 [00000] :: $0000 [00000]", "-"});
    EXPECT_EQ(m.tail(expected.size()), expected);
}

TEST(Monitor, ClearShowsTheHelpOnAClearedScreenWithoutBanner) {
    MonitorBench m;
    // Twenty list rows fill the screen first, so the clear has something to remove.
    m.typeLines({"L0000", "20", "c"});
    m.run();
    EXPECT_EQ(trimmed(m.row(0)), "");  // the line end after the entry
    for (std::size_t i = 0; i < kHelp.size(); ++i)
        EXPECT_EQ(trimmed(m.row(static_cast<int>(i) + 1)), kHelp[i]);
    EXPECT_EQ(trimmed(m.row(11)), "$0000 [00000] :: $0000 [00000]");
    EXPECT_EQ(trimmed(m.row(12)), "-");
    EXPECT_EQ(trimmed(m.row(13)), "");
}

TEST(Monitor, OutputScrollsLikeALineTerminal) {
    MonitorBench m;
    m.typeLines({"L0000", "20"});
    m.run();
    // The banner and the help scrolled away; the prompt is on the last row.
    EXPECT_EQ(m.console.screen.cursorY, 24);
    EXPECT_EQ(trimmed(m.row(24)), "-");
    EXPECT_EQ(trimmed(m.row(23)), "$0000 [00000] :: $0000 [00000]");
    // The twentieth row starts at 8 * 19 = 152, which is $0098. It sits on row 21, above the blank
    // row 22, the prompt on 23 and the "-" on 24.
    EXPECT_EQ(trimmed(m.row(21)).substr(0, 13), "$0098 [00152]");  // the twentieth row
}

TEST(Monitor, LowerXLeavesAfterTheCycle) {
    MonitorBench m;
    m.typeLines({"x"});
    // This key is queued after the x entry; it should still be in the script when run returns.
    m.type("q");
    m.run();
    EXPECT_EQ(m.input.script.size(), 1u);  // the key after x was not read
    EXPECT_EQ(trimmed(m.row(13)), "-x");
    EXPECT_EQ(m.console.screen.cursorY, 14);
}

TEST(Monitor, ReEntryStartsAgainAtTheStartAddressAndKeepsNextline) {
    MonitorBench m;
    m.typeLines({"J$0100", "n", "x"});
    m.run();
    // The second run reads no keys, since "x" ended the first and the script is then empty. It
    // redraws from the start address, $0000, rather than $0100.
    m.run();
    EXPECT_FALSE(m.settings.nextline);
    EXPECT_EQ(trimmed(m.row(5)), "Type N to toggle auto-newline [DISABLED]");
    // DISABLED is drawn in colour 12, where ENABLED uses 10.
    EXPECT_EQ(m.attributeAt(31, 5), 12);
    EXPECT_EQ(trimmed(m.row(12)), "$0000 [00000] :: $0000 [00000]");
}

}  // namespace
}  // namespace vireo
