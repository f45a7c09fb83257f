// The debugger in a Run, driven by scripted keys: F2 and the stops that open it, the view,
// the commands and the run control (step, step over, finish, continue, go).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/identity.h"
#include "debugger_fixture.h"
#include "frontend/debugger_command.h"
#include "frontend/debugger_view.h"
#include "support/reference_pass.h"

namespace vireo {
namespace {

using test::trimmed;

// Marks drawn in the code pane: kCurrentMark in the first column of the row holding the
// instruction at PC, kBreakMark in the second column of a row whose address has a breakpoint.
constexpr char kCurrentMark = '\x10';
constexpr char kBreakMark = '\xFE';

// The reasons the debugger showed, in order (a reason shown twice in a row counts once).
std::vector<std::string> reasonsSeen(DebuggerRunFixture& f) {
    // Only screens with the debugger's title on row 0 count; run views and halt reports are
    // skipped. Each key waited for at the prompt records another screen with the same reason, so f
    // then Enter gives two screens and one reason. Dropping repeats leaves one entry a stop,
    // though two stops in a row with the same reason also merge into one.
    std::vector<std::string> reasons;
    for (const ConsoleScreen& screen : f.input.screensAtKeyWaits) {
        if (!consoleRowText(screen, 0).starts_with("Vireo debugger")) continue;
        std::string reason = trimmed(consoleRowText(screen, 1));
        if (reasons.empty() || reasons.back() != reason) reasons.push_back(std::move(reason));
    }
    return reasons;
}

// F2 is taken by the first iteration's key poll, after that iteration's NOP, so the debugger opens
// with PC at $0001 and switches instruction history on. With no answers and nothing left in the
// script, the debugger's wait finds no key and ends the Run, so drive returns false after one key
// wait.
TEST(DebuggerSession, F2StopsBetweenTwoInstructionsAndShowsTheView) {
    DebuggerRunFixture f;
    f.press(functionKey(2));
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(5));  // the debugger finds no more keys: the input ends
    ASSERT_EQ(f.input.screensAtKeyWaits.size(), 1u);
    EXPECT_EQ(f.machine().cpu.PC, 0x0001);  // the NOP of the first iteration ran
    EXPECT_TRUE(f.machine().debug.historyOn);
    EXPECT_TRUE(f.waitRow(0).starts_with("Vireo debugger "));
    // From column 59 the title row shows the count of loaded names, four in kTestSymbols, and the
    // path useSymbols set.
    EXPECT_EQ(f.waitRow(0).substr(59), "4 names from test.sym");
    EXPECT_EQ(f.reasonShown(), "Stopped by F2");
    EXPECT_TRUE(f.waitRow(2).starts_with(" A      $0000    PC     $0001   INTS    $0000"));
    EXPECT_NE(f.waitRow(2).find("Stack  SP $0100"), std::string::npos);
    EXPECT_EQ(trimmed(f.waitRow(7)).substr(50), "U2 U1 Z D S G L E C r R");
    EXPECT_NE(f.waitRow(9).find(" Code "), std::string::npos);
    EXPECT_EQ(trimmed(f.waitRow(10)), "   start:");
    EXPECT_EQ(trimmed(f.waitRow(11)), "   $0000 [00000]  NOP");
    // The current row has kCurrentMark in place of the leading blank; the label row start: comes
    // before the instruction at its address, and a JSR target is followed by its name.
    EXPECT_EQ(trimmed(f.waitRow(12)),
              std::string(1, kCurrentMark) + "  $0001 [00001]  LDAN   $0005");
    EXPECT_EQ(trimmed(f.waitRow(13)), "   $0003 [00003]  JSR    $0010 sub");
    // The title bar's colours at its first cell; the current instruction's row is LightYellow,
    // checked at column 3, past the mark.
    EXPECT_EQ(f.attributeAt(0, 0), attribute(Color::Black, Color::LightAqua));
    EXPECT_EQ(cellAt(f.lastWaitScreen(), 3, 12).attribute,
              attribute(Color::Black, Color::LightYellow));
    // The empty prompt: '> ', one marker character, then underscores for the rest, 2 + 1 + 77 = 80
    // columns.
    EXPECT_EQ(trimmed(f.waitRow(kBarRow)), "> \xBA" + std::string(77, '_'));
    EXPECT_TRUE(f.waitRow(24).starts_with("s step  n over  f finish"));
}

// One way of opening the debugger, and where the machine must stand when it opens.
struct HitCase {
    const char* name;
    std::function<void(DebuggerRunFixture&)> setUp;
    const char* reason;
    Word pc;
    bool waiting;  // a breakpoint: the instruction at PC has not run
};

class DebuggerSessionHit : public ::testing::TestWithParam<HitCase> {};

// Each setup stops the program after LDAN 5 has run, so A is 5 in every case; the single key wait
// shows that no run view or halt report waited before or after the stop.
TEST_P(DebuggerSessionHit, OpensTheViewWithTheReasonAtTheInstruction) {
    const HitCase& c = GetParam();
    DebuggerRunFixture f;
    c.setUp(f);
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(50));
    ASSERT_EQ(f.input.screensAtKeyWaits.size(), 1u) << "the debugger's wait, and no other";
    EXPECT_EQ(f.reasonShown(), c.reason);
    EXPECT_EQ(f.machine().cpu.PC, c.pc);
    EXPECT_EQ(f.machine().debug.passWaiting, c.waiting);
    EXPECT_EQ(f.machine().cpu.A, 5);
}

Condition condition(DebuggerRunFixture& f, const char* text) {
    Condition parsed;
    std::string error;
    EXPECT_TRUE(parseConditionText(text, f.e().debugger.symbols.table, parsed, error)) << error;
    return parsed;
}

// A watch stop comes after the instruction that touched the word, so PC is past it: STA at $0005
// is two words, so the write stops at $0007, and LDB at $0007 stops at $0009. A breakpoint stops
// before its instruction, with passWaiting set.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DebuggerSessionHit,
    ::testing::Values(
        HitCase{"Breakpoint",
                [](DebuggerRunFixture& f) { addBreakpoint(f.e().debugger, f.machine(), 0x0010); },
                "Breakpoint 1 at $0010 [00016] sub", 0x0010, true},
        HitCase{"BreakpointWhoseConditionHolds",
                [](DebuggerRunFixture& f) {
                    addBreakpoint(f.e().debugger, f.machine(), 0x0010, condition(f, "A == 5"),
                                  "A == 5");
                },
                "Breakpoint 1 at $0010 [00016] sub", 0x0010, true},
        HitCase{"WatchedWrite",
                [](DebuggerRunFixture& f) {
                    addWatchpoint(f.e().debugger, f.machine(), 0x0200, 0x0200, false, true);
                },
                "Watchpoint 1: $0200 written by the instruction at $0005: $0000 -> $0005", 0x0007,
                false},
        HitCase{"WatchedRead",
                [](DebuggerRunFixture& f) {
                    // The range $01FF to $0201 holds $0200, and the reason names the word read,
                    // not the range.
                    addWatchpoint(f.e().debugger, f.machine(), 0x01FF, 0x0201, true, false);
                },
                "Watchpoint 1: $0200 read by the instruction at $0007: $0005", 0x0009, false},
        HitCase{"F2",
                [](DebuggerRunFixture& f) {
                    // F2 behind two idle entries in the script is taken once NOP, LDAN and JSR
                    // have run, so the stop is at $0010 as for the breakpoint there, but with no
                    // instruction waiting.
                    f.idle(2);
                    f.press(functionKey(2));
                },
                "Stopped by F2", 0x0010, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A == 4 is false at $0010 (A is 5), so the breakpoint never stops the Run and its hit count stays
// 0. The program goes on to HLT, whose report, with $000a just past the HLT at $0009, is the only
// key wait; B is 5 from LDB result, so STA and LDB ran.
TEST(DebuggerSession, ABreakpointWhoseConditionDoesNotHoldIsPassedOver) {
    DebuggerRunFixture f;
    addBreakpoint(f.e().debugger, f.machine(), 0x0010, condition(f, "A == 4"), "A == 4");
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(50));  // to the halt, whose report ends the run
    ASSERT_EQ(f.input.screensAtKeyWaits.size(), 1u);
    EXPECT_EQ(trimmed(f.waitRow(22)), "Software halt at address $000a [00010]");
    EXPECT_EQ(f.e().debugger.breakpoints[0].hits, 0);
    EXPECT_EQ(f.machine().cpu.B, 5);
}

// --- Commands ---

struct CommandCase {
    const char* name;
    std::vector<const char*> lines;  // typed after F2 opened the debugger
    const char* message;             // on the message row after the last line
    std::function<void(DebuggerRunFixture&)> check;
};

class DebuggerSessionCommand : public ::testing::TestWithParam<CommandCase> {};

// F2 opens the debugger at the first poll, and the lines, each with Enter, are already in the
// script behind it, so the debugger takes them all; then it finds no key and ends the Run, leaving
// the last screen with the final command's effect. A message, when there is one, is drawn in
// LightGreen on row 22; the commands that change the pane leave it empty.
TEST_P(DebuggerSessionCommand, HasItsEffectAndSaysSo) {
    const CommandCase& c = GetParam();
    DebuggerRunFixture f;
    f.press(functionKey(2));
    for (const char* line : c.lines) f.command(line);
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(5));
    EXPECT_TRUE(f.waitRow(0).starts_with("Vireo debugger")) << "the debugger stays open";
    EXPECT_EQ(f.messageShown(), c.message);
    if (*c.message) {
        EXPECT_EQ(f.attributeAt(0, 22), attribute(Color::Black, Color::LightGreen));
    }
    c.check(f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DebuggerSessionCommand,
    ::testing::Values(
        CommandCase{"Break",
                    {"b sub"},
                    "Breakpoint 1 at $0010 [00016] sub",
                    [](DebuggerRunFixture& f) {
                        // breakAt is the table in the machine's debug state that the breakpoint
                        // also marks; the list of points is drawn under its heading on row 20.
                        ASSERT_EQ(f.e().debugger.breakpoints.size(), 1u);
                        EXPECT_TRUE(f.machine().debug.breakAt[0x0010]);
                        EXPECT_EQ(trimmed(f.waitRow(21)), "  1  break $0010 [00016] sub  hits 0");
                        EXPECT_NE(f.waitRow(20).find("Breakpoints and watchpoints"),
                                  std::string::npos);
                    }},
        CommandCase{"BreakOnACondition",
                    {"b inner+2 if X == 9 && [result] == 0"},
                    "Breakpoint 1 at $0022 [00034] inner+2 if X == 9 && [result] == 0",
                    [](DebuggerRunFixture& f) {
                        // The parsed condition is kept with the breakpoint.
                        ASSERT_EQ(f.e().debugger.breakpoints.size(), 1u);
                        EXPECT_TRUE(f.e().debugger.breakpoints[0].condition.has_value());
                    }},
        CommandCase{"BreakpointMarkedInTheCode",
                    {"b start+3"},
                    "Breakpoint 1 at $0003 [00003] start+3",
                    [](DebuggerRunFixture& f) {
                        // start+3 is $0003, so the JSR row gets kBreakMark in column 1, drawn in
                        // LightRed.
                        const int row = f.waitRowWith("$0003 [00003]  JSR");
                        ASSERT_GE(row, 0);
                        EXPECT_EQ(f.waitRow(row)[1], kBreakMark);
                        EXPECT_EQ(cellAt(f.lastWaitScreen(), 1, row).attribute,
                                  attribute(Color::Black, Color::LightRed));
                    }},
        CommandCase{"WatchWrites",
                    {"w result"},
                    "Watchpoint 1: $0200, writes",
                    [](DebuggerRunFixture& f) {
                        // watchAt keeps kind bits for each address; w with no kind sets only
                        // kWatchWrite.
                        EXPECT_EQ(f.machine().debug.watchAt[0x0200], kWatchWrite);
                        EXPECT_GE(f.waitRowWith("1  watch $0200 w result  hits 0"), 0);
                    }},
        CommandCase{"WatchARangeForReadsAndWrites",
                    {"w $0200..$0203 rw"},
                    "Watchpoint 1: $0200..$0203, reads and writes",
                    [](DebuggerRunFixture& f) {
                        // The end of a range is included: $0203 is watched and $0204 is not.
                        EXPECT_EQ(f.machine().debug.watchAt[0x0203], kWatchRead | kWatchWrite);
                        EXPECT_EQ(f.machine().debug.watchAt[0x0204], 0);
                    }},
        CommandCase{"WatchReads",
                    {"w result r"},
                    "Watchpoint 1: $0200, reads",
                    [](DebuggerRunFixture& f) {
                        EXPECT_EQ(f.machine().debug.watchAt[0x0200], kWatchRead);
                    }},
        CommandCase{"DeleteOne",
                    {"b sub", "w result", "d 1"},
                    "Deleted 1",
                    [](DebuggerRunFixture& f) {
                        // d 1 removes only breakpoint 1 and clears its address in breakAt; the
                        // watchpoint stays.
                        EXPECT_TRUE(f.e().debugger.breakpoints.empty());
                        EXPECT_FALSE(f.machine().debug.breakAt[0x0010]);
                        EXPECT_EQ(f.e().debugger.watchpoints.size(), 1u);
                    }},
        CommandCase{"DeleteAll",
                    {"b sub", "w result", "d *"},
                    "Deleted every breakpoint and watchpoint",
                    [](DebuggerRunFixture& f) {
                        // d * empties both lists and the machine's tables, and with no points left
                        // the list and its heading are no longer drawn.
                        EXPECT_TRUE(f.e().debugger.breakpoints.empty());
                        EXPECT_TRUE(f.e().debugger.watchpoints.empty());
                        EXPECT_FALSE(f.machine().debug.watchAt[0x0200]);
                        EXPECT_LT(f.waitRowWith("Breakpoints and watchpoints"), 0);
                    }},
        CommandCase{"SetARegister",
                    {"r A=$1234"},
                    "A = $1234",
                    [](DebuggerRunFixture& f) {
                        // The new value shows in the register rows at once.
                        EXPECT_EQ(f.machine().cpu.A, 0x1234);
                        EXPECT_NE(f.waitRow(2).find("$1234"), std::string::npos);
                    }},
        CommandCase{"SetAFlag",
                    {"r Z=1"},
                    "Z = 1",
                    [](DebuggerRunFixture& f) { EXPECT_EQ(f.machine().cpu.Z, 1); }},
        CommandCase{"SetPcMovesTheMark",
                    {"r PC=inner"},
                    "PC = $0020",
                    [](DebuggerRunFixture& f) {
                        // Setting PC moves kCurrentMark to the row at $0020, with the label inner:
                        // on the row above.
                        const int row = f.waitRowWith("$0020 [00032]  LDXN");
                        ASSERT_GE(row, 0);
                        EXPECT_EQ(f.waitRow(row)[0], kCurrentMark);
                        EXPECT_EQ(trimmed(f.waitRow(row - 1)), "   inner:");
                    }},
        CommandCase{"Memory",
                    {"m result"},
                    "",
                    [](DebuggerRunFixture& f) {
                        // m switches to the Memory pane from result at $0200. Each row shows eight
                        // words in two groups of four and then eight characters; rows 10 to 21 are
                        // 12 rows, so the last starts at $0200 + 11 × 8 = $0258.
                        EXPECT_EQ(f.e().run.debuggerRun.pane, DebuggerPane::Memory);
                        EXPECT_NE(f.waitRow(9).find(" Memory from $0200 [00512] "),
                                  std::string::npos);
                        EXPECT_EQ(trimmed(f.waitRow(10)),
                                  "$0200 [00512] :: 0000 0000 0000 0000  0000 0000 0000 0000 :: "
                                  "........ ........");
                        EXPECT_TRUE(f.waitRow(21).starts_with("$0258 [00600] :: "));
                    }},
        CommandCase{"History",
                    {"s", "s", "h 5"},
                    "",
                    [](DebuggerRunFixture& f) {
                        // History was switched on when F2 opened the debugger, after NOP had run,
                        // so the two steps, LDAN and JSR, are all it holds; asking for 5 shows
                        // those 2.
                        EXPECT_NE(f.waitRow(9).find(" History: the last 2 instructions, oldest "
                                                    "first "),
                                  std::string::npos);
                        EXPECT_EQ(trimmed(f.waitRow(10)), "   $0001 [00001]  LDAN   $0005");
                        EXPECT_EQ(trimmed(f.waitRow(11)), "   $0003 [00003]  JSR    $0010 sub");
                    }},
        CommandCase{"Help",
                    {"?"},
                    "",
                    [](DebuggerRunFixture& f) {
                        // ? fills the pane with the help, one command a row.
                        EXPECT_NE(f.waitRow(9).find(" Help "), std::string::npos);
                        EXPECT_TRUE(f.waitRow(10).starts_with("s, Enter     step one instruction"));
                        EXPECT_GE(f.waitRowWith("b ADDR [if COND]"), 0);
                        EXPECT_GE(f.waitRowWith("w ADDR[..END] [r|w|rw]"), 0);
                    }},
        CommandCase{"AnyOtherCommandBringsTheCodeBack",
                    {"m result", "b sub"},
                    "Breakpoint 1 at $0010 [00016] sub",
                    [](DebuggerRunFixture& f) {
                        // m result switched to the Memory pane; the next command, b sub, brings
                        // the Code pane back.
                        EXPECT_EQ(f.e().run.debuggerRun.pane, DebuggerPane::Code);
                        EXPECT_NE(f.waitRow(9).find(" Code "), std::string::npos);
                    }}),
    [](const auto& tested) { return std::string(tested.param.name); });

// An empty message means the expected text is the parser's own error for the line; the last two
// cases pass the parser and are refused by the session, which knows which points exist.
struct BadCase {
    const char* name;
    const char* line;
    const char* message;  // "" : the parser's own text
};

class DebuggerSessionBadCommand : public ::testing::TestWithParam<BadCase> {};

// With one breakpoint and one watchpoint already set, d 3 names no point, and b sub repeats
// breakpoint 1 at $0010.
TEST_P(DebuggerSessionBadCommand, SaysWhatIsWrongAndChangesNothing) {
    const BadCase& c = GetParam();
    DebuggerRunFixture f;
    addBreakpoint(f.e().debugger, f.machine(), 0x0010);
    addWatchpoint(f.e().debugger, f.machine(), 0x0200, 0x0201, false, true);
    f.press(functionKey(2));
    f.command("m result");  // a page that a bad command leaves as it is
    f.command(c.line);
    ASSERT_TRUE(f.start());
    // The iterations run until F2 opens the debugger; only then are the machine and the point list
    // copied, so the comparison covers just what the two typed lines did.
    ASSERT_TRUE(f.runUntilDebugger());
    const auto before = std::make_unique<Machine>(f.machine());
    const std::vector<std::string> pointsBefore = pointListLines(f.e().debugger);
    // runDebugger takes m result and the bad line, then finds no key and returns false.
    EXPECT_FALSE(runDebugger(f.e()));  // the input ends after the commands
    const std::string expected =
        *c.message ? std::string(c.message)
                   : parseDebugCommand(c.line, f.e().debugger.symbols.table).error;
    ASSERT_FALSE(expected.empty());
    // The error takes the place of the prompt's text on the bar row, in LightRed from column 2,
    // and the message row stays empty.
    EXPECT_EQ(trimmed(f.waitRow(kBarRow)), "> " + expected) << "in the prompt's place";
    EXPECT_EQ(f.attributeAt(2, kBarRow), attribute(Color::Black, Color::LightRed));
    EXPECT_EQ(f.messageShown(), "");
    // The machine, breakAt, watchAt and the listed points are as before, and the Memory pane from
    // m result is still shown with the debugger open.
    EXPECT_EQ(reference::difference(*before, f.machine(), true), "");
    EXPECT_EQ(f.machine().debug.breakAt, before->debug.breakAt);
    EXPECT_EQ(f.machine().debug.watchAt, before->debug.watchAt);
    EXPECT_EQ(pointListLines(f.e().debugger), pointsBefore);
    EXPECT_EQ(f.e().run.debuggerRun.pane, DebuggerPane::Memory);
    EXPECT_TRUE(f.e().run.debuggerRun.open);
}

// The first key typed after a bad line, m, starts a fresh prompt in place of the error, so the bar
// shows '> m', the marker and 76 underscores, one fewer than for an empty prompt.
TEST(DebuggerSession, TheNextKeyAfterABadCommandBringsThePromptBack) {
    DebuggerRunFixture f;
    f.press(functionKey(2));
    f.command("b nowhere");
    f.type("m");
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.runUntilDebugger());
    EXPECT_FALSE(runDebugger(f.e()));
    EXPECT_EQ(trimmed(f.waitRow(kBarRow)), "> m\xBA" + std::string(76, '_'));
    EXPECT_EQ(f.messageShown(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, DebuggerSessionBadCommand,
    ::testing::Values(BadCase{"Unknown", "x", ""}, BadCase{"NoAddress", "b", ""},
                      BadCase{"UnknownName", "b nowhere", ""},
                      BadCase{"RangeBackwards", "w $10..$5", ""},
                      BadCase{"BadCondition", "b sub if A ==", ""},
                      BadCase{"UnknownRegister", "r Q=1", ""}, BadCase{"TooBig", "r A=$12345", ""},
                      BadCase{"HistoryOfNone", "h 0", ""}, BadCase{"GoNowhere", "g", ""},
                      BadCase{"NoSuchPoint", "d 3", "There is no breakpoint or watchpoint 3"},
                      BadCase{"BreakpointTwice", "b sub",
                              "Breakpoint 1 is at $0010 already (d 1 deletes it)"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// --- Run control ---

TEST(DebuggerSession, StepRunsOneInstructionAndStepOverRunsTheCallWhole) {
    // Four openings, three with answers; the fourth finds no key and ends the Run. A step reports
    // Stepped from the address it left, a step over Reached the address where it stopped.
    DebuggerRunFixture f;
    f.press(functionKey(2));
    f.answer("s\r");  // LDAN 5
    f.answer("n\r");  // JSR sub: sub and inner run, and the stop is after the call
    f.answer("n\r");  // STA: not a call, a step
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(50));
    EXPECT_EQ(reasonsSeen(f),
              (std::vector<std::string>{"Stopped by F2", "Stepped from $0001 [00001] start+1",
                                        "Reached $0005 [00005] start+5",
                                        "Stepped from $0005 [00005] start+5"}));
    const MachineState& cpu = f.machine().cpu;
    // PC $0007 is past STA; B 7 and X 9 show that sub and inner ran inside the step over.
    EXPECT_EQ(cpu.PC, 0x0007);
    EXPECT_EQ(cpu.B, 7);
    EXPECT_EQ(cpu.X, 9);
    EXPECT_EQ(f.machine().bus.memory[0x0200], 5);
    EXPECT_FALSE(f.e().debugger.runTo.has_value()) << "the debugger's own stop is forgotten";
    // The step over's stop at $0005 leaves no mark in breakAt either.
    EXPECT_FALSE(f.machine().debug.breakAt[0x0005]);
}

// A step over a recursive call stops when that call returns, not when the deepest one
// reaches the same address.
TEST(DebuggerSession, StepOverARecursiveCallStopsInTheCallersFrame) {
    // A JMP at $0000 moves the program to $0030. rec subtracts 1 from A before each deeper call,
    // and the calls with A at 1 and 0 run inside the step over. The deepest returns to $0048 of
    // the level above before the outer call returns, and only the return of the call made with A
    // at 2 ends the step. The reason counts from inner because no name lies between: $0048 - $0020
    // = $28 = 40.
    DebuggerRunFixture f;
    //   $0030        LDAN 3
    //   $0032        JSPH rec
    //   $0034        HLT
    //   $0040 rec:   CPAN 0
    //   $0042        BEQ back       ; the deepest call goes straight to the return
    //   $0044        SUN 1
    //   $0046        JSPH rec
    //   $0048 back:  RSPOP
    f.put(0x0000, {Op::JMP, 0x0030});
    f.put(0x0030, {Op::LDAN, 3, Op::JSPH, 0x0040, Op::HLT});
    f.put(0x0040, {Op::CPAN, 0, Op::BEQ, 0x0048, Op::SUN, 1, Op::JSPH, 0x0040, Op::RSPOP});
    // A is 2 at $0046 only on the outermost level, so the breakpoint stops there and not in the
    // deeper calls.
    addBreakpoint(f.e().debugger, f.machine(), 0x0046, condition(f, "A == 2"), "A == 2");
    f.answer("n\r");
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(100));
    const std::vector<std::string> reasons = reasonsSeen(f);
    ASSERT_EQ(reasons.size(), 2u);
    EXPECT_EQ(reasons[1], "Reached $0048 [00072] inner+40");
    const MachineState& cpu = f.machine().cpu;
    EXPECT_EQ(cpu.PC, 0x0048);
    EXPECT_EQ(cpu.SP, 0x0101) << "the first call's frame: its own way back still on the stack";
    EXPECT_EQ(cpu.A, 0);
}

// g inner runs to $0020. At that opening b start+7 sets a breakpoint at $0007 and g $0009 runs on,
// but sub's return, STA and then $0007 come first, so the breakpoint is the stop.
TEST(DebuggerSession, GoRunsToTheAddressAndABreakpointOnTheWayWins) {
    DebuggerRunFixture f;
    f.press(functionKey(2));
    f.answer("g inner\r");
    f.answer("b start+7\rg $0009\r");  // the breakpoint at $0007 comes first
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(50));
    EXPECT_EQ(reasonsSeen(f),
              (std::vector<std::string>{"Stopped by F2", "Reached $0020 [00032] inner",
                                        "Breakpoint 1 at $0007 [00007] start+7"}));
    EXPECT_EQ(f.machine().cpu.PC, 0x0007);
    EXPECT_FALSE(f.e().debugger.runTo.has_value()) << "a stop ends the run to an address";
    // The target $0009, never reached, leaves no mark in breakAt.
    EXPECT_FALSE(f.machine().debug.breakAt[0x0009]);
}

// The breakpoint stops the Run before LDAN at $0001. The first step must run LDAN rather than stop
// again at the breakpoint it stands on, and the second steps the JSR to $0010; the breakpoint
// counts one hit.
TEST(DebuggerSession, AStepFromABreakpointRunsItsInstructionOnce) {
    DebuggerRunFixture f;
    addBreakpoint(f.e().debugger, f.machine(), 0x0001);
    f.answer("s\r");
    f.answer("s\r");
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(50));
    EXPECT_EQ(reasonsSeen(f), (std::vector<std::string>{"Breakpoint 1 at $0001 [00001] start+1",
                                                        "Stepped from $0001 [00001] start+1",
                                                        "Stepped from $0003 [00003] start+3"}));
    EXPECT_EQ(f.machine().cpu.PC, 0x0010);  // LDAN, then JSR sub
    EXPECT_EQ(f.e().debugger.breakpoints[0].hits, 1);
}

struct FinishCase {
    const char* name;
    std::function<void(DebuggerRunFixture&)> setUp;  // points, keys before f
    const char* reason;                              // of the finish
    Word pc;
    bool keyDuringFinish = false;  // typed at the finish's second pass
};

class DebuggerSessionFinish : public ::testing::TestWithParam<FinishCase> {};

// f runs until the subroutine (or handler) the machine is in returns: calls and interrupts
// in between come back before it does, an RTS with its flag clear returns nowhere.
TEST_P(DebuggerSessionFinish, RunsUntilTheCurrentLevelReturns) {
    // f is answered at the first opening, brought about by each setup's breakpoint or key. Each
    // run must show two reasons, the opening stop and the finish's Returned to, end with PC at
    // that address and leave finishing cleared.
    const FinishCase& c = GetParam();
    DebuggerRunFixture f;
    c.setUp(f);
    f.answer("f\r");
    if (c.keyDuringFinish) {
        f.idle(1);
        f.type("k");
    }
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(200));
    if (c.keyDuringFinish) {
        EXPECT_EQ(f.machine().bus.memory[0x0300], 'k') << "the handler ran";
    }
    const std::vector<std::string> reasons = reasonsSeen(f);
    ASSERT_EQ(reasons.size(), 2u);
    EXPECT_EQ(reasons[1], c.reason);
    EXPECT_EQ(f.machine().cpu.PC, c.pc);
    EXPECT_FALSE(f.e().run.debuggerRun.finishing);
}

// A handler at $0040 for the keyboard: takes the key and keeps it at $0300.
void installKeyHandler(DebuggerRunFixture& f) {
    // RCVA takes the key, STA stores it at $0300 and RTI returns; the vector makes $0040 the
    // handler, and the names gain on_key there.
    f.put(0x0040, {Op::RCVA, 0, Op::STA, 0x0300, Op::RTI});
    f.machine().bus.memory[kInterrupt2Vector] = 0x0040;
    f.useSymbols(std::string(kTestSymbols) + "$0040 on_key\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DebuggerSessionFinish,
    ::testing::Values(FinishCase{"OverANestedCallAndAnRtsThatDoesNotReturn",
                                 [](DebuggerRunFixture& f) {
                                     // The finish starts at sub, $0010: its RTS at $0011 runs with
                                     // r clear and does not return, the nested JSR inner comes
                                     // back, and the second RTS returns to $0005 after the JSR at
                                     // $0003.
                                     addBreakpoint(f.e().debugger, f.machine(), 0x0010);
                                 },
                                 "Returned to $0005 [00005] start+5", 0x0005},
                      FinishCase{"FromTheInnerCall",
                                 [](DebuggerRunFixture& f) {
                                     // From inner, the RTS at $0022 returns into sub at $0016 =
                                     // sub + 6.
                                     addBreakpoint(f.e().debugger, f.machine(), 0x0020);
                                 },
                                 "Returned to $0016 [00022] sub+6", 0x0016},
                      FinishCase{"WithAnInterruptOnTheWay",
                                 [](DebuggerRunFixture& f) {
                                     installKeyHandler(f);
                                     // CID in place of the NOP comes before the breakpoint at sub,
                                     // so the key typed during the finish enters the handler, and
                                     // the finish goes on past it to the same return at $0005.
                                     f.put(0x0000, {Op::CID});  // interrupts on
                                     addBreakpoint(f.e().debugger, f.machine(), 0x0010);
                                 },
                                 "Returned to $0005 [00005] start+5", 0x0005, true},
                      FinishCase{"OutOfAnInterruptHandler",
                                 [](DebuggerRunFixture& f) {
                                     installKeyHandler(f);
                                     f.put(0x0000, {Op::CID});
                                     // The handler itself holds the breakpoint; the finish ends at
                                     // its RTI, back at $0001 after CID.
                                     addBreakpoint(f.e().debugger, f.machine(), 0x0040);
                                     f.type("k");  // taken by the first poll: the handler at once
                                 },
                                 "Returned to $0001 [00001] start+1", 0x0001},
                      FinishCase{"OfAStackCall",
                                 [](DebuggerRunFixture& f) {
                                     // JSPH sub2 at $0003; sub2: JSPH sub3, RSPOP; sub3: RSPOP.
                                     f.put(0x0003, {Op::JSPH, 0x0030});
                                     // JSPH at $0003 is two words like the JSR it replaces, so the
                                     // return address stays $0005; the inner stack call to sub3
                                     // comes back to sub2 before sub2's RSPOP returns.
                                     f.put(0x0030, {Op::JSPH, 0x0038, Op::RSPOP});
                                     f.put(0x0038, {Op::RSPOP});
                                     f.useSymbols(std::string(kTestSymbols) + "$0030 sub2\r\n");
                                     addBreakpoint(f.e().debugger, f.machine(), 0x0030);
                                 },
                                 "Returned to $0005 [00005] start+5", 0x0005}),
    [](const auto& tested) { return std::string(tested.param.name); });

// JMP $0000 jumps to itself, so the finish never returns. After f and Enter the Run goes on
// through 30 idle entries until the second F2 stops the finish. Both stops show Stopped by F2, so
// reasonsSeen merges them into one while the key waits are counted directly.
TEST(DebuggerSession, F2StopsAFinishThatNeverReturns) {
    DebuggerRunFixture f;
    f.put(0x0000, {Op::JMP, 0x0000});
    f.press(functionKey(2));
    f.answer("f\r");
    f.idle(30);
    f.press(functionKey(2));
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(100));
    EXPECT_EQ(reasonsSeen(f), (std::vector<std::string>{"Stopped by F2"}));
    EXPECT_EQ(f.input.screensAtKeyWaits.size(), 3u);  // "f", Enter, and after the second F2
    EXPECT_FALSE(f.e().run.debuggerRun.finishing);
}

// Esc closes the prompt with b sub typed but not entered, so no breakpoint is added and the Run
// goes on to HLT; the last wait is the halt report, row 0 back to the terminal's name.
TEST(DebuggerSession, EscLeavesAndTheRunGoesOnAsContinue) {
    DebuggerRunFixture f;
    f.press(functionKey(2));
    f.answer("b sub\x1b");  // typed, never entered
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(50));  // on to the halt, whose report ends the run
    EXPECT_TRUE(f.e().debugger.breakpoints.empty());
    EXPECT_EQ(trimmed(consoleRowText(f.lastWaitScreen(), 22)),
              "Software halt at address $000a [00010]");
    EXPECT_EQ(trimmed(consoleRowText(f.lastWaitScreen(), 0)), kTerminalName);
}

// The run's view after the debugger closes is drawn in full, exactly as in a run that
// never opened it.
class DebuggerSessionLeaving : public ::testing::TestWithParam<int> {};

// Both fixtures run the same program and open the same view first. One then opens the debugger
// with F2 and leaves with Esc; the other has an idle entry in the F2's place, so both scripts are
// the same length. After ten passes both Runs must go on, and every row and every cell, attributes
// included, must match.
TEST_P(DebuggerSessionLeaving, TheViewIsDrawnAfreshAsIfTheDebuggerNeverOpened) {
    const int viewKey = GetParam();
    DebuggerRunFixture with;
    DebuggerRunFixture without;
    for (DebuggerRunFixture* f : {&with, &without}) {
        // SNDN 'H' and SNDN 'i' put text on the screen; JMP $0004 then loops on LDAN 5, so the Run
        // never halts.
        f->put(0x0000, {Op::SNDN, 'H', Op::SNDN, 'i', Op::LDAN, 5, Op::JMP, 0x0004});
        f->press(viewKey);
    }
    with.press(functionKey(2));
    with.answer("\x1b");
    without.idle(1);
    ASSERT_TRUE(with.start());
    ASSERT_TRUE(without.start());
    EXPECT_TRUE(with.drive(10));
    EXPECT_TRUE(without.drive(10));
    with.look();
    without.look();
    for (int y = 0; y < kConsoleRows; ++y) EXPECT_EQ(with.row(y), without.row(y)) << "row " << y;
    EXPECT_TRUE(with.console().screen.cells == without.console().screen.cells);
}

INSTANTIATE_TEST_SUITE_P(Views, DebuggerSessionLeaving,
                         ::testing::Values(functionKey(4), functionKey(5), functionKey(6),
                                           functionKey(7), functionKey(9), functionKey(10)));

// In step mode the debugger's prompt is the one key wait of the instruction it stopped at.
TEST(DebuggerSession, InStepModeAStopAsksForOneKeyNotTwo) {
    DebuggerRunFixture f;
    // Step mode is set directly on the front state before the Run starts.
    f.e().front.stepMode = true;
    addBreakpoint(f.e().debugger, f.machine(), 0x0010);
    f.press(functionKey(5));  // the register view shows PC at every step wait
    f.type("s");
    for (int i = 0; i < 2; ++i) {  // a poll and a step wait per iteration
        f.idle(1);
        f.type("s");
    }
    f.idle(1);  // the fourth poll; then the breakpoint
    f.answer("c\r");
    f.idle(1);
    f.type("s");
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(10));
    const auto& screens = f.input.screensAtKeyWaits;
    // 3 step waits, 2 in the debugger ("c", Enter), 2 step waits (the last finds no key).
    ASSERT_EQ(screens.size(), 7u);
    // Waits 0 to 2 and 5 to 6 are step waits showing the register view F5 chose; 3 and 4 are the
    // debugger's prompt.
    for (int i : {0, 1, 2, 5, 6})
        EXPECT_TRUE(consoleRowText(screens[static_cast<std::size_t>(i)], 0)
                        .starts_with("Current CPU Status Display"))
            << i;
    EXPECT_TRUE(consoleRowText(screens[3], 0).starts_with("Vireo debugger"));
    EXPECT_TRUE(consoleRowText(screens[4], 0).starts_with("Vireo debugger"));
    // After the debugger: PSHRT ran in the stopped iteration, RTS (no return) in the next,
    // and only then came a step wait.
    EXPECT_TRUE(consoleRowText(screens[5], 2).starts_with("Program Counter         $0012"))
        << consoleRowText(screens[5], 2);
}

// Both command lines sit in the script behind F2, typed ahead of the stop. Once the debugger opens
// they are read at its prompt, each s stepping one instruction, so PC reaches $0010 after LDAN and
// JSR and the program's input FIFO stays empty.
TEST(DebuggerSession, KeysTypedAheadOfAStepGoToThePrompt) {
    DebuggerRunFixture f;
    f.press(functionKey(2));
    f.command("s");
    f.command("s");
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(10));
    EXPECT_EQ(f.machine().cpu.PC, 0x0010);
    EXPECT_TRUE(fifoEmpty(f.machine().input)) << "no key reached the program";
}

// At the first opening b inner sets a breakpoint and g sub runs to $0010; at the second Esc
// leaves, and the Run goes on until the breakpoint at inner opens the debugger a third time with
// no answer. The last three instructions before $0020 are RTS at $0011, LDBN at $0012 and JSR at
// $0014, oldest first. endRun and a new start switch history off and close the debugger, but the
// breakpoint and its breakAt mark remain.
TEST(DebuggerSession, HistoryIsKeptForTheRestOfTheRunAndPointsStayAcrossRuns) {
    DebuggerRunFixture f;
    f.press(functionKey(2));
    f.answer("b inner\rg sub\r");
    f.answer("\x1b");
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(50));  // the breakpoint at inner: no answer, the input ends
    ASSERT_EQ(reasonsSeen(f),
              (std::vector<std::string>{"Stopped by F2", "Reached $0010 [00016] sub",
                                        "Breakpoint 1 at $0020 [00032] inner"}));
    ASSERT_TRUE(f.e().machine.debug.historyOn);
    EXPECT_EQ(recentInstructions(f.machine().debug, 3),
              (std::vector<Word>{0x0011, 0x0012, 0x0014}));
    endRun(f.e());
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.machine().debug.historyOn);
    EXPECT_FALSE(f.e().run.debuggerRun.open);
    ASSERT_EQ(f.e().debugger.breakpoints.size(), 1u);
    EXPECT_TRUE(f.machine().debug.breakAt[0x0020]);
}

// Backspace removes the x of b sux, so the line entered is b sub; F7 and character 1 add nothing,
// and Enter sets the breakpoint at $0010. Of the 100 x typed after that, only kLongestDebuggerLine
// are kept: 2 columns for '> ', 1 for the marker, and underscores for what remains of
// kConsoleColumns.
TEST(DebuggerSession, ThePromptTakesPrintableCharactersUpToItsLength) {
    DebuggerRunFixture f;
    f.press(functionKey(2));
    f.type("b sux");
    f.press(VkBackspace);
    f.type("b");
    f.press(functionKey(7));  // no character: ignored
    f.input.script.push_back(characterKey(1));
    f.press(VkEnter);
    f.type(std::string(100, 'x'));
    ASSERT_TRUE(f.start());
    EXPECT_FALSE(f.drive(5));
    EXPECT_EQ(f.e().debugger.breakpoints.size(), 1u);
    EXPECT_EQ(f.e().debugger.breakpoints[0].address, 0x0010);
    EXPECT_EQ(trimmed(f.waitRow(kBarRow)),
              "> " + std::string(kLongestDebuggerLine, 'x') + "\xBA" +
                  std::string(kConsoleColumns - 3 - kLongestDebuggerLine, '_'));
}

}  // namespace
}  // namespace vireo
