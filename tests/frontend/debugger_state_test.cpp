// The debugger's numbered breakpoints and watchpoints: the machine's maps follow the lists,
// a stop is turned into its reason line (or passed over when a condition does not hold),
// and the texts the view and the headless report show.
#include "frontend/debugger_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine.h"
#include "frontend/debugger_command.h"

namespace vireo {
namespace {

// The symbol text gives $0000 the name start, $0002 print and $1000 buffer; the "print+1",
// "print+3" and "buffer" parts of the expected texts come from these names. The CRLF line ends are
// expected to parse.
struct Fixture {
    Settings settings;
    Machine machine;
    DebuggerState debugger;

    Fixture() {
        initialiseMachine(machine);
        resetCpu(machine);
        std::string problem;
        EXPECT_TRUE(parseSymbolText("$0000 start\r\n$0002 print\r\n$1000 buffer\r\n",
                                    debugger.symbols.table, problem))
            << problem;
    }
    // Each word is both written and marked present on the bus.
    void load(Word address, std::initializer_list<Word> words) {
        for (Word word : words) {
            machine.bus.memory[address] = word;
            machine.bus.present[address] = true;
            ++address;
        }
    }
    // Runs batches until the debugger has a stop to report (or `passes` have run); returns
    // the reason, empty when none came.
    std::string runToStop(int passes = 1000) {
        // Text is carried from one batch into the next. A batch may run fewer passes than asked,
        // so the loop counts down by what each batch reports.
        TraceText text{};
        while (passes > 0) {
            const BatchResult batch = runMachinePasses(machine, settings, text, PassBatch{passes});
            text = batch.text;
            passes -= batch.passes;
            // A pending stop can still yield no reason, for example when a breakpoint's condition
            // is false. The loop then keeps running, which is how passed-over hits are skipped.
            if (debugStopPending(machine.debug))
                if (auto reason = takeDebugStop(debugger, machine)) return *reason;
        }
        return {};
    }
    // Parsing uses the fixture's symbol table, so "[buffer]" resolves to $1000.
    Condition condition(const char* text) {
        Condition parsed;
        std::string error;
        EXPECT_TRUE(parseConditionText(text, debugger.symbols.table, parsed, error)) << error;
        return parsed;
    }
};

// start: LDAN 0; print: INC; STA buffer; JMP print (at $0000..$0006)
void loadCounter(Fixture& f) {
    // LDAN and STA take an operand word and INC takes none, so print is at $0002, STA at $0003 and
    // JMP at $0005. Each loop stores the incremented A into buffer.
    f.load(0x0000, {Op::LDAN, 0x0000, Op::INC, Op::STA, 0x1000, Op::JMP, 0x0002});
}

// One counter numbers both kinds of point: breakpoint 1, watchpoint 2, breakpoint 3.
TEST(DebuggerPoints, BreakpointsAndWatchpointsShareOneNumberingAndTheMapsFollowTheLists) {
    Fixture f;
    EXPECT_EQ(addBreakpoint(f.debugger, f.machine, 0x0004), 1);
    // The last two flags are read, then write, so this is a write-only watch. Its inclusive range
    // reaches $100F.
    EXPECT_EQ(addWatchpoint(f.debugger, f.machine, 0x1000, 0x100F, false, true), 2);
    EXPECT_EQ(addBreakpoint(f.debugger, f.machine, 0x0010), 3);
    EXPECT_TRUE(f.machine.debug.armed);
    EXPECT_NE(f.machine.debug.breakAt[0x0004], 0);
    EXPECT_EQ(f.machine.debug.watchAt[0x100F], kWatchWrite);

    EXPECT_TRUE(deletePoint(f.debugger, f.machine, 1));
    // Deleting number 1 again fails because it is already gone.
    EXPECT_FALSE(deletePoint(f.debugger, f.machine, 1));
    EXPECT_EQ(f.machine.debug.breakAt[0x0004], 0);
    EXPECT_NE(f.machine.debug.breakAt[0x0010], 0);

    deleteAllPoints(f.debugger, f.machine);
    EXPECT_EQ(f.machine.debug.watchAt[0x1000], 0);
    EXPECT_EQ(f.machine.debug.breakAt[0x0010], 0);
    // Once no points remain, the machine is disarmed.
    EXPECT_FALSE(f.machine.debug.armed);
    EXPECT_EQ(addBreakpoint(f.debugger, f.machine, 0x0004), 4);  // numbers are not reused
}

TEST(DebuggerPoints, ABreakpointStopsBeforeItsInstructionAndGoesOnPastIt) {
    Fixture f;
    loadCounter(f);
    addBreakpoint(f.debugger, f.machine, 0x0003);
    // The stop comes before STA executes: A is 1 from INC and buffer still holds 0.
    EXPECT_EQ(f.runToStop(), "Breakpoint 1 at $0003 [00003] print+1");
    EXPECT_EQ(f.machine.cpu.PC, 0x0003);
    EXPECT_EQ(f.machine.cpu.A, 1);  // INC ran, STA not yet
    EXPECT_EQ(f.machine.bus.memory[0x1000], 0);
    // Resuming lets the instruction under the breakpoint run. The next stop is one loop later,
    // with A=2 and buffer=1.
    resumeAfterStop(f.machine);
    EXPECT_EQ(f.runToStop(), "Breakpoint 1 at $0003 [00003] print+1");
    EXPECT_EQ(f.machine.cpu.A, 2);
    EXPECT_EQ(f.machine.bus.memory[0x1000], 1);
    EXPECT_EQ(f.debugger.breakpoints[0].hits, 2);
}

TEST(DebuggerPoints, AConditionThatDoesNotHoldIsPassedOver) {
    Fixture f;
    loadCounter(f);
    // On the k-th arrival at $0003, A is k and buffer is k-1. The condition first holds on the
    // fifth arrival, and the four earlier arrivals are not counted as hits.
    addBreakpoint(f.debugger, f.machine, 0x0003, f.condition("A == 5 && [buffer] == 4"),
                  "A == 5 && [buffer] == 4");
    EXPECT_EQ(f.runToStop(), "Breakpoint 1 at $0003 [00003] print+1");
    EXPECT_EQ(f.machine.cpu.A, 5);
    EXPECT_EQ(f.debugger.breakpoints[0].hits, 1);
}

TEST(DebuggerPoints, AWatchpointReportsTheWordTheValuesAndTheInstruction) {
    Fixture f;
    loadCounter(f);
    addWatchpoint(f.debugger, f.machine, 0x1000, 0x1000, false, true);
    EXPECT_EQ(f.runToStop(),
              "Watchpoint 1: $1000 written by the instruction at $0003: $0000 -> $0001");
    // A watchpoint stops after its instruction, and the next run needs no resume call.
    EXPECT_EQ(f.machine.cpu.PC, 0x0005);  // after the store
    EXPECT_EQ(f.runToStop(),
              "Watchpoint 1: $1000 written by the instruction at $0003: $0001 -> $0002");
}

TEST(DebuggerPoints, AReadWatchNamesTheReadAndOnlyTheOldValue) {
    Fixture f;
    f.load(0x0000, {Op::LDA, 0x1000, Op::HLT});
    f.machine.bus.present[0x1000] = true;
    f.machine.bus.memory[0x1000] = 0x0041;
    // The watch covers $0FF0..$1000 for reads only. The reason names the word actually read,
    // $1000.
    addWatchpoint(f.debugger, f.machine, 0x0FF0, 0x1000, true, false);
    EXPECT_EQ(f.runToStop(), "Watchpoint 1: $1000 read by the instruction at $0000: $0041");
}

TEST(DebuggerPoints, TheDebuggersOwnStopComesFirstAndIsForgottenOnceReached) {
    Fixture f;
    loadCounter(f);
    addBreakpoint(f.debugger, f.machine, 0x0005);
    // The run-to target shares $0005 with a user breakpoint. The reason reports "Reached", and the
    // breakpoint's hit count stays 0.
    setRunTo(f.debugger, f.machine, Word{0x0005});
    EXPECT_EQ(f.runToStop(), "Reached $0005 [00005] print+3");
    EXPECT_FALSE(f.debugger.runTo);
    EXPECT_NE(f.machine.debug.breakAt[0x0005], 0);  // the user's breakpoint stays
    EXPECT_EQ(f.debugger.breakpoints[0].hits, 0);
}

TEST(DebuggerPoints, ANewProgramForgetsEverythingInTheMachineToo) {
    Fixture f;
    addBreakpoint(f.debugger, f.machine, 0x0004);
    setHistory(f.machine, true);
    // Unlike deleteAllPoints, clearing for a new program also resets numbering to 1.
    clearForNewProgram(f.debugger, f.machine);
    EXPECT_TRUE(f.debugger.breakpoints.empty());
    EXPECT_EQ(f.debugger.nextNumber, 1);
    EXPECT_FALSE(f.machine.debug.armed);
    EXPECT_EQ(f.machine.debug.breakAt[0x0004], 0);
}

TEST(DebuggerTexts, ThePointListShowsNumbersAddressesConditionsAndHits) {
    Fixture f;
    addBreakpoint(f.debugger, f.machine, 0x0004);
    addWatchpoint(f.debugger, f.machine, 0x1000, 0x100F, true, true);
    addBreakpoint(f.debugger, f.machine, 0x0003, f.condition("A > 2"), "A > 2");
    addWatchpoint(f.debugger, f.machine, 0x3000, 0x3000, true, false);
    // A watch range is printed in lower-case hex with r/w flags. A label appears only when the
    // start address has a name, so $3000 has none. The condition text is shown after "if" as
    // given.
    const std::vector<std::string> expected = {
        "1  break $0004 [00004] print+2  hits 0",
        "2  watch $1000..$100f rw buffer  hits 0",
        "3  break $0003 [00003] print+1  if A > 2  hits 0",
        "4  watch $3000 r  hits 0",
    };
    EXPECT_EQ(pointListLines(f.debugger), expected);
}

TEST(DebuggerTexts, HistoryShowsTheLastInstructionsWithTheirLabels) {
    Fixture f;
    loadCounter(f);
    setHistory(f.machine, true);
    addBreakpoint(f.debugger, f.machine, 0x0005);
    f.runToStop();
    // Only three instructions have run before the stop at $0005, so asking for 10 yields three.
    // Each named address gets a label line, and operands that match a symbol are followed by its
    // name.
    const std::vector<std::string> expected = {
        "start:",
        "  $0000 [00000]  LDAN   $0000 start",
        "print:",
        "  $0002 [00002]  INC",
        "  $0003 [00003]  STA    $1000 buffer",
    };
    EXPECT_EQ(historyLines(f.machine, f.debugger.symbols.table, 10), expected);
}

TEST(DebuggerTexts, RegistersAsNamedPairsOnOneLine) {
    Fixture f;
    f.machine.cpu.A = 0x1234;
    f.machine.cpu.Z = 1;
    const std::string text = registerPairsText(f.machine);
    // Finding the text at position 0 checks that the line starts with these pairs.
    EXPECT_EQ(text.rfind("A=$1234 B=$0000 X=$0000 Y=$0000 PC=$0000 ", 0), 0u) << text;
    EXPECT_NE(text.find(" Z=1 "), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace vireo
