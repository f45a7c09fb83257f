/*
 * Tests of the views that the run loop draws, driven through RunFixture. Each test picks a view,
 * either by queuing its function key before the run or by setting currentView. It then sets
 * machine state or runs a short program for some iterations, calls look, and compares console
 * rows, attributes and the cursor. Register, message, memory, split, terminal and log views are
 * covered, along with the screens left at stop, step and pause waits.
 */
#include "frontend/views.h"

#include <gtest/gtest.h>

#include <string>

#include "common/identity.h"
#include "core/io_channels.h"
#include "run_fixture.h"
#include "terminal/terminal.h"

namespace vireo {
namespace {

using test::trimmed;

// What a line with tabs looks like on the console (tab stops every eight columns).
std::string expandTabs(const std::string& text) {
    // Each tab pads out to the next multiple of 8 counted from the start of text; for "Index
    // X\t\t\t" that takes 7 to 8, then 16, then 24. This holds only for text that starts at column
    // 0.
    std::string out;
    for (char c : text) {
        if (c == '\t') {
            out.append(8 - out.size() % 8, ' ');
        } else {
            out += c;
        }
    }
    return out;
}

// A fixture with a view selected before the run starts, no sleeping in the log view and
// stops that let the run go on.
struct ViewFixture : RunFixture {
    // The wait of slow mode is set to 0 so that the log view does not sleep. A view other than the
    // terminal view is chosen by pressing its key, which is queued for the run.
    explicit ViewFixture(ViewKind view = ViewKind::TerminalView) {
        e().settings.slowModeWaitMs = 0;
        if (view != ViewKind::TerminalView) press(functionKey(fKeyFor(view)));
    }
    // F5 to F10 pick the other views, and the terminal view falls out of the switch to F4.
    static int fKeyFor(ViewKind view) {
        switch (view) {
            case ViewKind::RegisterView: return 5;
            case ViewKind::PeripheralView: return 6;
            case ViewKind::MemoryView: return 7;
            case ViewKind::DisassemblyLogView: return 8;
            case ViewKind::SplitView: return 9;
            case ViewKind::GraphicsView: return 10;
            case ViewKind::TerminalView: break;
        }
        return 4;
    }
    std::string text(int row) { return trimmed(this->row(row)); }
};

// Every register and vector is set, and the expected lines are written with tabs, which expandTabs
// turns into console columns. The status word $f105 is the four 1s under CPUID ($f000) plus Z
// ($0100), C ($0004) and R ($0001). The reset vector gives the start address, and a count past the
// range of a signed 32-bit int prints whole. Nineteen lines leave the cursor at column 0, row 19.
TEST(RegisterView, ShowsEveryRegisterAndVector) {
    ViewFixture f;
    f.e().run.currentView = ViewKind::RegisterView;
    MachineState& cpu = f.e().machine.cpu;
    cpu.PC = 0x0123;
    cpu.RTS = 0x0456;
    cpu.IRS = 0x0789;
    cpu.SP = 0x00ff;
    cpu.A = 0x1234;
    cpu.B = 0xBEEF;
    cpu.X = 0x0001;
    cpu.Y = 0xFFFF;
    cpu.I1 = 0x0005;
    cpu.I2 = 0x0006;
    cpu.IV = 0x0007;
    cpu.TA = 0x0A0A;
    setTimerControl(f.e().machine, 0x0042);
    cpu.TB = 0x0B0B;
    cpu.Z = cpu.C = cpu.R = 1;
    cpu.totalCycles = 4000000000u;
    f.e().machine.bus.memory[kResetVector] = 0x0400;
    f.look();
    const std::string expected[] = {
        "Current CPU Status Display",
        "",
        "Program Counter\t\t$0123 [00291]\tStart address\t$0400 [01024]",
        "Return Register\t\t$0456 [01110]\tSoftware INT Vc\t$0000 [00000]",
        "Interrupt Return\t$0789 [01929]\tFirst INT Vc\t$0000 [00000]",
        "Stack Pointer\t\t$00ff [00255]\tSecond INT Vc\t$0000 [00000]",
        "Stack configuration\t$41ff [16895]",
        "",
        "Status Register      $f105 [61701]",
        "1 1 1 1 0 0 0 1 0 0 0 0 0 1 0 1",
        " CPUID        Z D S G L E C r R",
        "",
        "Accumulator\t\t$1234 [04660]\tInstruction 1\t$0005 [00005]",
        "B Register\t\t$beef [48879]\tInstruction 2\t$0006 [00006]",
        "Index X\t\t\t$0001 [00001]\tInstruction V\t$0007 [00007]",
        "Index Y\t\t\t$ffff [65535]\tMC counter\t$0 [00]",
        "Timer A\t\t\t$0a0a [02570]\tTimer Control\t$0042 [00066]",
        "Timer B\t\t\t$0b0b [02827]",
        "Total cycle count: 4000000000",
    };
    for (int row = 0; row < 19; ++row) EXPECT_EQ(f.text(row), expandTabs(expected[row])) << row;
    EXPECT_EQ(f.console().screen.cursorY, 19);
    EXPECT_EQ(f.console().screen.cursorX, 0);
}

// MC prints in hex without padding and in decimal with at least two digits; 0x1ab needs three,
// 427.
TEST(RegisterView, MachineCounterHasNoLeadingZerosAndTwoDecimalDigits) {
    ViewFixture f;
    f.e().run.currentView = ViewKind::RegisterView;
    for (auto [mc, shown] : {std::pair{0, "$0 [00]"}, {7, "$7 [07]"}, {0x1ab, "$1ab [427]"}}) {
        f.e().machine.cpu.MC = static_cast<Word>(mc);
        f.look();
        EXPECT_EQ(f.text(15),
                  expandTabs(std::string("Index Y\t\t\t$0000 [00000]\tMC counter\t") + shown));
    }
}

// Both message pages run a one-word JMP loop and show their text in attribute 12. The console then
// returns to attribute 15, with the cursor on row 21.
TEST(MessagePages, PeripheralAndGraphicsViews) {
    for (auto [view, message] : {std::pair{ViewKind::PeripheralView, "No peripherals connected"},
                                 {ViewKind::GraphicsView, "Graphics page not configured"}}) {
        ViewFixture f(view);
        loadProgram(f.e(), 0, {Op::JMP, 0});
        f.start();
        ASSERT_TRUE(f.iterate(2));
        f.look();
        EXPECT_EQ(f.text(0), message);
        EXPECT_EQ(f.attributeAt(0, 0), 12);
        EXPECT_EQ(f.console().screen.cursorY, 21);
        EXPECT_EQ(f.console().screen.attribute, 15);
    }
}

// Rows 1 to 23 hold 8 words each, 184 = 0xB8 words, so the window ends at 0xFF50 + 0xB7 = 0x10007,
// past $ffff. Row 22 starts at 0xFF50 + 21 * 8 = 0xFFF8. Row 23 wraps and is labelled $0000, and
// it shows the stored 0x4142 at $0003 as "AB".
TEST(MemoryView, WindowNearTheTopOfMemoryEndsPastFfffAndWrapsItsRows) {
    ViewFixture f;
    f.e().run.currentView = ViewKind::MemoryView;
    f.e().run.memoryWindowBase = 0xFF50;
    f.e().machine.bus.memory[0x0003] = 0x4142;
    f.look();
    EXPECT_EQ(f.text(0), "Live RAM view from $ff50 [65360] to $10007 [65543]");
    // Nothing is present at $ff50: each word reads $ffff, shown as ffff and two 0xFF bytes.
    EXPECT_EQ(f.text(1), "$ff50 [65360] :: ffff ffff ffff ffff  ffff ffff ffff ffff :: " +
                             std::string(8, '\xFF') + " " + std::string(8, '\xFF'));
    EXPECT_EQ(f.text(22),
              "$fff8 [65528] :: ffff ffff 0000 0000  0000 41ff 0100 0000 :: "
              "\xFF\xFF\xFF\xFF.... ..A\xFF....");
    EXPECT_EQ(f.text(23),
              "$0000 [00000] :: 0000 0000 0000 4142  0000 0000 0000 0000 :: "
              "......AB ........");
    EXPECT_EQ(f.console().screen.cursorY, 21);
}

// PageUp moves the window down by 0x20, from $ff60 to $ff40, whose end is 0xFF40 + 0xB7 = 0xFFF7.
// The second title is two characters shorter than the first, and the trimmed row must end where it
// does.
TEST(MemoryView, ShorterTitleLeavesNoCharacterOfALongerOne) {
    ViewFixture f(ViewKind::MemoryView);
    loadProgram(f.e(), 0, {Op::JMP, 0});
    f.e().run.memoryWindowBase = 0xFF60;  // kept across Runs
    f.start();
    f.press(VkPageUp);
    ASSERT_TRUE(f.iterate(1));
    f.look();
    EXPECT_EQ(f.text(0), "Live RAM view from $ff60 [65376] to $10017 [65559]");
    ASSERT_TRUE(f.iterate(1));
    f.look();
    EXPECT_EQ(f.text(0), "Live RAM view from $ff40 [65344] to $fff7 [65527]");
}

// The compact panel fills rows 0 to 8, row 9 is a rule of '=', and the terminal window starts on
// row 10 in attribute 10. It shows kTerminalName there and the bare cursor on row 11.
TEST(SplitView, PanelRuleAndTerminalWindow) {
    ViewFixture f(ViewKind::SplitView);
    loadProgram(f.e(), 0, {Op::JMP, 0});
    f.start();
    ASSERT_TRUE(f.iterate(2));
    f.look();
    EXPECT_EQ(f.text(0), "Current CPU Status Display");
    EXPECT_EQ(f.text(2), expandTabs(" A\t$0000\t PC\t$0000\tINTS\t$0000"));
    EXPECT_EQ(f.row(9), std::string(80, '='));
    // The window is drawn at once, although the terminal has not changed since the switch.
    EXPECT_EQ(f.text(10), kTerminalName);
    EXPECT_EQ(f.text(11), "|");
    EXPECT_EQ(f.attributeAt(0, 10), 10);
    EXPECT_EQ(f.console().screen.cursorY, 21);
}

// Each case sets some flags and compares the eight columns of row 6 that start at column 9,
// trimmed, with the glyphs expected.
TEST(SplitView, FlagGlyphsOfTheCompactPanel) {
    struct Case {
        void (*set)(MachineState&);
        const char* glyphs;
    };
    const Case cases[] = {
        {[](MachineState&) {}, "\xDB\xDB"},
        {[](MachineState& cpu) { cpu.U2 = 1; }, "\xDB\xDB\xDE"},
        {[](MachineState& cpu) { cpu.D = cpu.E = 1; }, "\xDB\xDB  \xDD \xDD"},
        {[](MachineState& cpu) { cpu.G = cpu.L = cpu.R = 1; }, "\xDB\xDB   \xDB \xDE"},
    };
    for (const Case& c : cases) {
        ViewFixture f;
        f.e().run.currentView = ViewKind::SplitView;
        c.set(f.e().machine.cpu);
        f.look();
        EXPECT_EQ(trimmed(f.row(6).substr(9, 8)), c.glyphs);
    }
}

// Fills terminal row n with the letter 'a' + n.
void fillTerminalWithLetters(TerminalDevice& terminal) {
    for (int row = 0; row < kTerminalRows; ++row)
        terminal.cells[static_cast<std::size_t>(row)].fill(static_cast<std::uint8_t>('a' + row));
    terminal.cursorRow = 0;
    terminal.cursorColumn = kTerminalColumns;  // no cursor mark on a shown row
}

// Three PageDowns queued before the run set splitOffset to 3. The window's eleven rows, console
// rows 10 to 20, then show terminal rows 3 to 13, the letters d to n.
TEST(SplitView, PageDownByThreeShowsTerminalRowsThreeToThirteen) {
    ViewFixture f(ViewKind::SplitView);
    loadProgram(f.e(), 0, {Op::JMP, 0});
    for (int i = 0; i < 3; ++i) f.press(VkPageDown);
    f.start();
    fillTerminalWithLetters(f.e().terminal);
    ASSERT_TRUE(f.iterate(5));
    f.look();
    for (int row = 0; row < 11; ++row)
        EXPECT_EQ(f.row(10 + row), std::string(80, static_cast<char>('d' + row))) << row;
    EXPECT_EQ(f.e().run.splitOffset, 3);
}

// At offset 13, console rows 10 to 20 show terminal rows 13 to 23, so row 20 holds x. Seven more
// PageDowns make the offset 20: terminal rows 20 to 23 (u to x) fill console rows 10 to 13, and
// the rest of the window is blank.
TEST(SplitView, RowsPastTheLastTerminalRowAreBlank) {
    ViewFixture f(ViewKind::SplitView);
    loadProgram(f.e(), 0, {Op::JMP, 0});
    f.start();
    fillTerminalWithLetters(f.e().terminal);
    f.e().run.splitOffset = 13;
    ASSERT_TRUE(f.iterate(2));
    f.look();  // terminal rows 13 to 23 fill the window
    EXPECT_EQ(f.row(20), std::string(80, 'x'));
    for (int i = 0; i < 7; ++i) f.press(VkPageDown);
    ASSERT_TRUE(f.iterate(8));
    f.look();
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(f.row(10 + row), std::string(80, static_cast<char>('u' + row))) << row;
    for (int row = 14; row <= 20; ++row) EXPECT_EQ(f.text(row), "") << row;
}

// F5 switches to the register view and F4 back to the terminal view. The terminal has not changed
// since 'A' was sent, yet it must appear again with its cursor after the letter.
TEST(TerminalView, F4RedrawsTheUnchangedTerminalAfterAClear) {
    ViewFixture f;
    loadProgram(f.e(), 0, {Op::SNDN, 'A', Op::JMP, 2});
    f.idle(2);
    f.press(functionKey(5));
    f.press(functionKey(4));
    f.start();
    ASSERT_TRUE(f.iterate(3));
    f.look();
    EXPECT_EQ(f.text(0), "Current CPU Status Display");
    ASSERT_TRUE(f.iterate(2));
    EXPECT_EQ(f.text(0), kTerminalName);
    EXPECT_EQ(f.text(1), "A|");
}

// The typed key ends the stop wait. The screen saved at that wait must already hold the 'Z' sent
// just before HLT, with the halt message on row 22.
TEST(TerminalView, LastCharacterBeforeAHaltIsOnTheScreen) {
    ViewFixture f;
    loadProgram(f.e(), 0, {Op::SNDN, 'Z', Op::HLT});
    f.idle(2);
    f.type("k");
    f.start();
    EXPECT_FALSE(f.iterate(3));
    const ConsoleScreen& stop = f.lastWaitScreen();
    EXPECT_EQ(trimmed(consoleRowText(stop, 1)), "Z|");
    EXPECT_EQ(trimmed(consoleRowText(stop, 22)), "Software halt at address $0003 [00003]");
}

// At the halt wait the register view shows the state after the last instruction: PC $0003, A $0007
// and 3 cycles. The report is on rows 20 and 21.
TEST(Views, StopMessageAppearsUnderTheUpToDateRegisterView) {
    ViewFixture f(ViewKind::RegisterView);
    loadProgram(f.e(), 0, {Op::LDAN, 7, Op::HLT});
    f.idle(1);
    f.type("k");
    f.start();
    EXPECT_FALSE(f.iterate(3));
    const ConsoleScreen& stop = f.lastWaitScreen();
    EXPECT_EQ(trimmed(consoleRowText(stop, 2)),
              expandTabs("Program Counter\t\t$0003 [00003]\tStart address\t$0000 [00000]"));
    EXPECT_EQ(trimmed(consoleRowText(stop, 12)),
              expandTabs("Accumulator\t\t$0007 [00007]\tInstruction 1\t$00ff [00255]"));
    EXPECT_EQ(trimmed(consoleRowText(stop, 18)), "Total cycle count: 3");
    EXPECT_EQ(trimmed(consoleRowText(stop, 20)), "Software halt at address $0003 [00003]");
    EXPECT_EQ(trimmed(consoleRowText(stop, 21)), "System halted.");
    // The report stays when the run ends.
    endRun(f.e());
    EXPECT_EQ(f.text(21), "System halted.");
}

// Step mode waits for a key after each step, and each saved screen shows A as that step left it,
// first 1 and then 2.
TEST(Views, EachStepWaitsUnderTheRegistersItLeft) {
    ViewFixture f(ViewKind::RegisterView);
    f.e().front.stepMode = true;
    loadProgram(f.e(), 0, {Op::LDAN, 1, Op::LDAN, 2});
    f.type("k");  // ends the first step's wait
    f.idle(1);
    f.type("k");
    f.start();
    ASSERT_TRUE(f.iterate(2));
    ASSERT_EQ(f.input.screensAtKeyWaits.size(), 2u);
    for (int step = 0; step < 2; ++step) {
        const ConsoleScreen& wait = f.input.screensAtKeyWaits[static_cast<std::size_t>(step)];
        EXPECT_EQ(trimmed(consoleRowText(wait, 12)).substr(0, 37),
                  expandTabs("Accumulator\t\t$000" + std::to_string(step + 1) + " [0000" +
                             std::to_string(step + 1) + "]"));
    }
}

// The window starts at $0000, so row 3 shows $0010, where STA stored 0x1234. The PAUSED box sits
// at columns 35 to 40 of row 10 of the same screen.
TEST(Views, PauseBoxAppearsOverTheUpToDateMemoryView) {
    ViewFixture f(ViewKind::MemoryView);
    loadProgram(f.e(), 0, {Op::LDAN, 0x1234, Op::STA, 0x0010, Op::JMP, 4});
    f.idle(1);
    f.press(VkPause);
    f.type("k");
    f.start();
    ASSERT_TRUE(f.iterate(3));
    const ConsoleScreen& pause = f.lastWaitScreen();
    EXPECT_EQ(consoleRowText(pause, 3).substr(0, 22), "$0010 [00016] :: 1234 ");
    EXPECT_EQ(consoleRowText(pause, 10).substr(35, 6), "PAUSED");
}

// The two header rows are in attribute 10 and the trace lines in 15. Three iterations give three
// lines, the compare's line taking two rows, so everything above row 18 except the header is
// blank, and rows 22 to 24 are empty under the cursor on row 21.
TEST(LogView, HeaderOverTheScrollingTrace) {
    ViewFixture f(ViewKind::DisassemblyLogView);
    loadProgram(f.e(), 0, {Op::LDAN, 5, Op::CPAN, 5, Op::NOP, Op::JMP, 0});
    f.start();
    ASSERT_TRUE(f.iterate(3));
    f.look();
    EXPECT_EQ(f.row(0),
              "  Cycle  |   Address   | Ins | Opr |ASCII| Instr. | Opr |   Message  / Result   ");
    EXPECT_EQ(f.row(1),
              "---------+-------------+-----+-----+-----+--------+-----+-----------------------");
    EXPECT_EQ(f.attributeAt(0, 0), 10);
    EXPECT_EQ(f.text(18), expandTabs("$00000002 $0000 [00000] $0005 $0005 ....  LDAN\t   $0005"));
    // The compare's line is 84 columns long: it wraps, and scrolls the console twice.
    const std::string compare = expandTabs(
        "$00000004 $0002 [00002] $004b $0005 .K..  CPAN\t   $0005\t   RSLT. :: G0 L0 E1");
    EXPECT_EQ(f.row(19), compare.substr(0, 80));
    EXPECT_EQ(f.text(20), compare.substr(80));
    EXPECT_EQ(f.text(21), "$00000005 $0004 [00004] $0000       ..    NOP");
    EXPECT_EQ(f.attributeAt(0, 21), 15);
    for (int row = 22; row < 25; ++row) EXPECT_EQ(f.text(row), "") << row;
    EXPECT_EQ(f.text(17), "");
    EXPECT_EQ(f.console().screen.cursorY, 21);
}

// After 1000 iterations the buffer holds exactly kCapacity lines, and look drains it to 0. Row 2,
// just under the header, also holds a trace line, so the kept lines fill the window.
TEST(LogView, OnlyTheLastScreenfulOfLinesIsKept) {
    ViewFixture f(ViewKind::DisassemblyLogView);
    loadProgram(f.e(), 0, {Op::NOP, Op::JMP, 0});
    f.start();
    ASSERT_TRUE(f.iterate(1000));
    EXPECT_EQ(f.e().run.logViewLines.count, LogViewLines::kCapacity);
    f.look();
    EXPECT_EQ(f.e().run.logViewLines.count, 0);
    EXPECT_EQ(f.text(21).substr(0, 9), "$000005dc");  // 500 NOPs and 500 JMPs
    EXPECT_EQ(f.text(2).substr(0, 1), "$");
}

}  // namespace
}  // namespace vireo
