// The debugger's points in the machine: setting them arms the machine, and the cases where
// a stop must come exactly so (interrupt handlers, RESET, an open bus, ACCURATE mode, the
// stack, read-modify-writes, protected words, JSR, the words around $FFFF), each run in
// batches and in single passes.
#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "core/debug_points.h"
#include "core/engine.h"
#include "core/io_channels.h"
#include "core/opcode_table.h"
#include "core_test_support.h"
#include "support/reference_pass.h"

namespace vireo {
namespace {

void load(Machine& machine, Word address, std::initializer_list<Word> words) {
    for (Word word : words) machine.bus.memory[address++] = word;
}

struct Outcome {
    int passes = 0;
    BatchStop stop = BatchStop::Budget;
    TraceText text;
};

// Up to `maxPasses` passes in one batch, or in single passes ended by the same rule.
Outcome run(Machine& m, int maxPasses, bool singlePasses, const Settings& settings = Settings{}) {
    if (!singlePasses) {
        const BatchResult result =
            runMachinePasses(m, settings, TraceText{}, PassBatch{maxPasses, false});
        return {result.passes, result.stop, result.text};
    }
    Outcome out;
    while (out.passes < maxPasses) {
        const int pulses = m.events.buzzerPulses;
        out.text = runMachinePass(m, settings, out.text);
        ++out.passes;
        if (m.debug.hit.kind != DebugStopKind::None) {
            out.stop = BatchStop::DebugStop;
            return out;
        }
        if (const auto stop = reference::batchStopAfterPass(m, pulses, false)) {
            out.stop = *stop;
            return out;
        }
    }
    return out;
}

std::string hitText(const DebugHit& hit) {
    const char* kinds[] = {"none", "break", "watch"};
    std::string text = kinds[static_cast<int>(hit.kind)];
    text += " $" + std::to_string(hit.address);
    if (hit.kind == DebugStopKind::Watch) {
        text += hit.write ? " write " : " read ";
        text += std::to_string(hit.oldValue) + " -> " + std::to_string(hit.newValue);
    }
    return text + " by $" + std::to_string(hit.instructionAddress);
}

DebugHit watchHit(Word address, bool write, Word before, Word after, Word instruction) {
    return DebugHit{DebugStopKind::Watch, address, write, before, after, instruction};
}
DebugHit breakHit(Word address) {
    return DebugHit{DebugStopKind::Breakpoint, address, false, 0, 0, address};
}

TEST(DebugPoints, SettingAndClearingPointsArmsAndDisarms) {
    auto machine = test::startedMachine();
    DebugPoints& debug = machine->debug;
    EXPECT_FALSE(debug.armed);
    setBreak(*machine, 0x0010, true);
    setBreak(*machine, 0x0010, true);  // once is enough
    EXPECT_TRUE(debug.armed);
    EXPECT_EQ(debug.breakCount, 1);
    EXPECT_TRUE(machine->slowPassNeeds & kNeedDebug);
    setBreak(*machine, 0x0010, false);
    EXPECT_FALSE(debug.armed);
    EXPECT_EQ(machine->slowPassNeeds & kNeedDebug, 0);

    // A range whose last word is below its first wraps past $FFFF.
    addWatch(*machine, 0xFFFE, 0x0001, kWatchWrite);
    addWatch(*machine, 0x0001, 0x0002, kWatchRead);
    EXPECT_EQ(debug.watchCount, 5);
    for (Word a : {Word{0xFFFE}, Word{0xFFFF}, Word{0x0000}})
        EXPECT_EQ(debug.watchAt[a], kWatchWrite) << a;
    EXPECT_EQ(debug.watchAt[0x0001], kWatchRead | kWatchWrite);
    EXPECT_EQ(debug.watchAt[0x0002], kWatchRead);
    EXPECT_EQ(debug.watchAt[0xFFFD], 0);
    clearBreaksAndWatches(*machine);
    EXPECT_FALSE(debug.armed);
    EXPECT_EQ(debug.watchCount, 0);

    setHistory(*machine, true);
    EXPECT_TRUE(debug.armed);
    clearDebugPoints(*machine);
    EXPECT_FALSE(debug.armed);
    EXPECT_FALSE(debug.historyOn);
    EXPECT_EQ(machine->slowPassNeeds, 0);
}

TEST(DebugPoints, HistoryListsTheLastInstructionsOldestFirst) {
    for (bool single : {false, true}) {
        auto machine = test::startedMachine();
        // A slow instruction (WAIT, with the line low) among fast ones is recorded once.
        load(*machine, 0x0000, {Op::INX, Op::WAIT, Op::JMP, 0x0000});
        Settings settings;
        settings.waitLine = WaitLine::Low;
        setHistory(*machine, true);
        run(*machine, 3000, single, settings);
        const std::vector<Word> last = recentInstructions(machine->debug, 6);
        const std::vector<Word> expected = {0x0000, 0x0001, 0x0002, 0x0000, 0x0001, 0x0002};
        EXPECT_EQ(last, expected) << (single ? "single passes" : "batch");
        EXPECT_EQ(machine->debug.historyCount, 3000u);
        EXPECT_EQ(recentInstructions(machine->debug, 5000).size(), 1024u);
        EXPECT_TRUE(recentInstructions(machine->debug, 0).empty());

        // Armed again after a time unarmed, the history starts anew.
        setHistory(*machine, false);
        run(*machine, 10, single, settings);
        setHistory(*machine, true);
        run(*machine, 2, single, settings);
        EXPECT_EQ(recentInstructions(machine->debug, 10).size(), 2u);
    }
}

TEST(DebugPoints, ABreakpointStopsBeforeItsInstructionAndGoingOnRunsIt) {
    for (bool single : {false, true}) {
        const char* way = single ? "single passes" : "batch";
        auto machine = test::startedMachine();
        load(*machine, 0x0000, {Op::LDAN, 5, Op::INX, Op::STX, 0x0300, Op::JMP, 0x0002});
        setBreak(*machine, 0x0002, true);
        Outcome r = run(*machine, 100, single);
        EXPECT_EQ(r.stop, BatchStop::DebugStop) << way;
        EXPECT_EQ(r.passes, 2) << way;  // LDAN, and the pass that stopped
        EXPECT_STREQ(r.text.mnemonic, "LDAN") << way;
        EXPECT_EQ(hitText(machine->debug.hit), hitText(breakHit(0x0002))) << way;
        EXPECT_EQ(machine->cpu.PC, 0x0002) << way;
        EXPECT_EQ(machine->cpu.X, 0) << way;
        EXPECT_EQ(machine->cpu.totalCycles, kOpcodeTable[Op::LDAN].baseCycles) << way;

        // Without going on, it stops again and nothing happens.
        r = run(*machine, 100, single);
        EXPECT_EQ(r.stop, BatchStop::DebugStop) << way;
        EXPECT_EQ(machine->cpu.X, 0) << way;

        // Going on runs the instruction and stops again one round later.
        machine->debug.resumeAtBreak = true;
        r = run(*machine, 100, single);
        EXPECT_EQ(r.stop, BatchStop::DebugStop) << way;
        EXPECT_EQ(r.passes, 4) << way;  // INX, STX, JMP, the stop
        EXPECT_EQ(machine->cpu.X, 1) << way;
        EXPECT_FALSE(machine->debug.resumeAtBreak) << way;
    }
}

// Going on is spent by the next pass even where it meets no breakpoint.
TEST(DebugPoints, GoingOnIsSpentByTheNextPass) {
    for (bool single : {false, true}) {
        auto machine = test::startedMachine();
        load(*machine, 0x0000, {Op::NOP, Op::NOP, Op::NOP});
        setBreak(*machine, 0x0001, true);
        machine->debug.resumeAtBreak = true;
        const Outcome r = run(*machine, 10, single);
        EXPECT_EQ(r.stop, BatchStop::DebugStop);
        EXPECT_EQ(machine->cpu.PC, 0x0001);
    }
}

// The pass enters the receive interrupt and would execute the handler's first
// instruction, where the breakpoint is: it stops with the interrupt entered, and going on
// counts the entry's cycle with that instruction's.
TEST(DebugPoints, ABreakpointAtAnInterruptHandlerStopsWithTheInterruptEntered) {
    for (bool single : {false, true}) {
        const char* way = single ? "single passes" : "batch";
        auto machine = test::startedMachine();
        load(*machine, 0x0000, {Op::INX, Op::JMP, 0x0000});
        load(*machine, 0x0100, {Op::RCVA, 0, Op::RTI});
        machine->bus.memory[kInterrupt2Vector] = 0x0100;
        run(*machine, 2, single);  // an instruction has completed
        auto plain = std::make_unique<Machine>(*machine);
        setBreak(*machine, 0x0100, true);
        pushTypedByte(*machine, 'k');
        pushTypedByte(*plain, 'k');

        Outcome r = run(*machine, 100, single);
        EXPECT_EQ(r.stop, BatchStop::DebugStop) << way;
        EXPECT_EQ(r.passes, 1) << way;
        EXPECT_EQ(hitText(machine->debug.hit), hitText(breakHit(0x0100))) << way;
        const MachineState& cpu = machine->cpu;
        EXPECT_EQ(cpu.PC, 0x0100) << way;
        EXPECT_EQ(cpu.IRS, 0x0000) << way;
        EXPECT_EQ(cpu.D, 1) << way;
        EXPECT_EQ(cpu.R, 1) << way;
        EXPECT_EQ(machine->io.channelValue[kInterruptControllerChannel], 1) << way;
        EXPECT_EQ(machine->events.interruptCount, 1) << way;
        EXPECT_EQ(cpu.A, 0) << way;

        // Going on: the handler's RCVA takes the key, with the entry's cycle; the events of
        // the pass are those of the pass run through.
        machine->debug.resumeAtBreak = true;
        r = run(*machine, 1, single);
        runMachinePass(*plain, Settings{}, TraceText{});
        EXPECT_EQ(r.stop, BatchStop::Budget) << way;
        EXPECT_EQ(cpu.A, 'k') << way;
        EXPECT_EQ(cpu.instructionCycles, kOpcodeTable[Op::RCVA].baseCycles + 1u) << way;
        EXPECT_EQ(machine->events.interruptCount, 1) << way;
        EXPECT_EQ(reference::difference(*machine, *plain, true), "") << way;
    }
}

TEST(DebugPoints, ABreakpointAtTheResetTargetStopsAfterReset) {
    for (bool single : {false, true}) {
        auto machine = test::startedMachine();
        load(*machine, 0x0000, {Op::INX, Op::RESET});
        machine->bus.memory[kResetVector] = 0x0040;
        load(*machine, 0x0040, {Op::INY});
        setBreak(*machine, 0x0040, true);
        const Outcome r = run(*machine, 100, single);
        EXPECT_EQ(r.stop, BatchStop::DebugStop);
        EXPECT_EQ(r.passes, 3);  // INX, RESET, the stop
        EXPECT_STREQ(r.text.mnemonic, "RESET");
        EXPECT_EQ(machine->cpu.PC, 0x0040);
        EXPECT_EQ(machine->cpu.X, 0);  // the reset cleared it
        EXPECT_EQ(machine->cpu.Y, 0);
    }
}

// Nothing is executed where nothing is present: the open bus stops the machine, and no
// breakpoint there is met. In ACCURATE mode no instruction runs at all.
TEST(DebugPoints, NoBreakpointWhereNoInstructionRuns) {
    for (bool single : {false, true}) {
        auto machine = test::startedMachine();
        load(*machine, 0x0000, {Op::JMP, 0x3000});  // $3000 is absent
        setBreak(*machine, 0x3000, true);
        Outcome r = run(*machine, 100, single);
        EXPECT_EQ(r.stop, BatchStop::Halted);
        EXPECT_EQ(machine->cpu.stopReason, StopReason::OpenBus);
        EXPECT_EQ(machine->debug.hit.kind, DebugStopKind::None);

        auto accurate = test::startedMachine();
        setBreak(*accurate, accurate->cpu.PC, true);
        Settings settings;
        settings.emulationMode = EmulationMode::Accurate;
        r = run(*accurate, 50, single, settings);
        EXPECT_EQ(r.stop, BatchStop::Budget);
        EXPECT_EQ(accurate->debug.hit.kind, DebugStopKind::None);
        EXPECT_EQ(accurate->debug.historyCount, 0u);
    }
}

// Watches: what each instruction reads and writes, and what the report says.
struct WatchCase {
    const char* name;
    std::vector<Word> program;  // at $0000
    Word first, last;           // the watched words
    std::uint8_t kinds;
    int passes;  // to the stop, or the budget when `stops` is false
    bool stops;
    DebugHit hit;
};

class WatchCases : public ::testing::TestWithParam<WatchCase> {};

TEST_P(WatchCases, StopAfterTheInstructionThatAccessedTheWord) {
    const WatchCase& c = GetParam();
    for (bool single : {false, true}) {
        auto machine = test::startedMachine();
        Word at = 0;
        for (Word word : c.program) machine->bus.memory[at++] = word;
        machine->bus.memory[0x0200] = 0x1234;
        machine->bus.memory[0x0201] = 0x0200;  // a pointer to $0200
        machine->cpu.SP = 0x0100;
        auto plain = std::make_unique<Machine>(*machine);
        addWatch(*machine, c.first, c.last, c.kinds);
        const Outcome r = run(*machine, c.passes, single);
        const Outcome p = run(*plain, c.passes, single);
        EXPECT_EQ(r.passes, c.passes) << c.name;
        EXPECT_EQ(p.passes, c.passes) << c.name;
        EXPECT_EQ(r.stop, c.stops ? BatchStop::DebugStop : BatchStop::Budget) << c.name;
        EXPECT_EQ(hitText(machine->debug.hit), hitText(c.stops ? c.hit : DebugHit{})) << c.name;
        // The instruction ran whole: the machine is the one that ran without the watch.
        EXPECT_EQ(reference::difference(*machine, *plain, true), "") << c.name;
    }
}

constexpr auto R = kWatchRead;
constexpr auto W = kWatchWrite;
constexpr auto RW = kWatchRead | kWatchWrite;

INSTANTIATE_TEST_SUITE_P(
    Debugger, WatchCases,
    ::testing::Values(
        WatchCase{"a load reads",
                  {Op::NOP, Op::LDA, 0x0200},
                  0x0200,
                  0x0200,
                  R,
                  2,
                  true,
                  watchHit(0x0200, false, 0x1234, 0x1234, 0x0001)},
        WatchCase{
            "a load is no write", {Op::LDA, 0x0200, Op::NOP}, 0x0200, 0x0200, W, 2, false, {}},
        WatchCase{"a store writes",
                  {Op::LDAN, 7, Op::STA, 0x0200},
                  0x01FF,
                  0x0208,
                  W,
                  2,
                  true,
                  watchHit(0x0200, true, 0x1234, 7, 0x0002)},
        WatchCase{"the pointer of an indirect load is read",
                  {Op::LDAI, 0x0201},
                  0x0201,
                  0x0201,
                  R,
                  1,
                  true,
                  watchHit(0x0201, false, 0x0200, 0x0200, 0x0000)},
        WatchCase{"a stack push writes at SP",
                  {Op::LDAN, 9, Op::PSH},
                  0x0100,
                  0x0100,
                  W,
                  2,
                  true,
                  watchHit(0x0100, true, 0x0000, 9, 0x0002)},
        WatchCase{"a stack pop reads below SP",
                  {Op::POP},
                  0x00FF,
                  0x00FF,
                  R,
                  1,
                  true,
                  watchHit(0x00FF, false, 0x0000, 0x0000, 0x0000)},
        WatchCase{"a read-modify-write reports its write",
                  {Op::INM, 0x0200},
                  0x0200,
                  0x0200,
                  RW,
                  1,
                  true,
                  watchHit(0x0200, true, 0x1234, 0x1235, 0x0000)},
        WatchCase{"a read-modify-write reads",
                  {Op::DEM, 0x0200},
                  0x0200,
                  0x0200,
                  R,
                  1,
                  true,
                  watchHit(0x0200, false, 0x1234, 0x1234, 0x0000)},
        WatchCase{"a refused write to a protected word is a write",
                  {Op::LDAN, 1, Op::STA, 0xFFFA},
                  0xFFFA,
                  0xFFFA,
                  W,
                  2,
                  true,
                  watchHit(0xFFFA, true, 0x0000, 0x0000, 0x0002)},
        WatchCase{"a refused write to an absent word is a write",
                  {Op::MOVA, 0x3000},
                  0x3000,
                  0x3000,
                  W,
                  1,
                  true,
                  watchHit(0x3000, true, 0xFFFF, 0xFFFF, 0x0000)},
        WatchCase{"JSR keeps its return address in a register",
                  {Op::JSR, 0x0004, Op::NOP, Op::NOP, Op::RTS},
                  0x0000,
                  0x01FF,
                  RW,
                  3,
                  false,
                  {}},
        WatchCase{"JSPH pushes its return address",
                  {Op::JSPH, 0x0004, Op::NOP, Op::NOP, Op::RSPOP},
                  0x0100,
                  0x0100,
                  W,
                  1,
                  true,
                  watchHit(0x0100, true, 0x0000, 0x0002, 0x0000)},
        WatchCase{"fetching an instruction is no read",
                  {Op::LDAN, 0x0200, Op::JMP, 0x0000},
                  0x0000,
                  0x0003,
                  R,
                  20,
                  false,
                  {}},
        WatchCase{"the range $FFFE..$0001 takes $0000",
                  {Op::LDAN, 3, Op::STA, 0x0000},
                  0xFFFE,
                  0x0001,
                  W,
                  2,
                  true,
                  watchHit(0x0000, true, Op::LDAN, 3, 0x0002)}),
    [](const ::testing::TestParamInfo<WatchCase>& param) {
        std::string name;
        for (const char* p = param.param.name; *p != '\0'; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// The stack wraps at $FFFF: a push with SP at $FFFF writes there (a protected word: old and
// new alike) and leaves SP at $0000; the next push writes at $0000.
TEST(DebugPoints, PushesAroundTheTopOfMemory) {
    for (bool single : {false, true}) {
        auto machine = test::startedMachine();
        load(*machine, 0x0010, {Op::LDAN, 0x55, Op::PSH, Op::PSH});
        machine->cpu.PC = 0x0010;
        machine->cpu.SP = 0xFFFF;
        addWatch(*machine, 0xFFFF, 0x0000, kWatchWrite);
        Outcome r = run(*machine, 100, single);
        EXPECT_EQ(hitText(machine->debug.hit), hitText(watchHit(0xFFFF, true, 0, 0, 0x0012)));
        EXPECT_EQ(r.passes, 2);
        EXPECT_EQ(machine->cpu.SP, 0x0000);
        r = run(*machine, 100, single);
        EXPECT_EQ(hitText(machine->debug.hit),
                  hitText(watchHit(0x0000, true, Op::NOP, 0x55, 0x0013)));
        EXPECT_EQ(r.passes, 1);
    }
}

// An instruction at $FFFF takes its operand from $0000: a fetch, not a read.
TEST(DebugPoints, AnInstructionAtTheTopTakesItsOperandFromTheBottom) {
    for (bool single : {false, true}) {
        auto machine = test::startedMachine();
        machine->bus.writeProtect[0xFFFF] = false;
        machine->bus.memory[0xFFFF] = Op::LDAN;
        machine->bus.memory[0x0000] = 0x0042;
        load(*machine, 0x0001, {Op::HLT});
        machine->cpu.PC = 0xFFFF;
        setBreak(*machine, 0xFFFF, true);
        addWatch(*machine, 0x0000, 0x0000, kWatchRead);
        Outcome r = run(*machine, 100, single);
        EXPECT_EQ(hitText(machine->debug.hit), hitText(breakHit(0xFFFF)));
        machine->debug.resumeAtBreak = true;
        r = run(*machine, 100, single);
        EXPECT_EQ(r.stop, BatchStop::Halted);
        EXPECT_EQ(machine->cpu.A, 0x0042);
        EXPECT_EQ(machine->debug.hit.kind, DebugStopKind::None);
    }
}

// A new Run (resetCpu) drops a pass left waiting at a breakpoint; the points stay.
TEST(DebugPoints, AResetDropsTheWaitingPassAndKeepsThePoints) {
    auto machine = test::startedMachine();
    load(*machine, 0x0000, {Op::INX});
    setBreak(*machine, 0x0000, true);
    EXPECT_EQ(run(*machine, 10, false).stop, BatchStop::DebugStop);
    EXPECT_TRUE(machine->debug.passWaiting);
    resetCpu(*machine);
    EXPECT_FALSE(machine->debug.passWaiting);
    EXPECT_EQ(machine->debug.hit.kind, DebugStopKind::None);
    EXPECT_TRUE(machine->debug.armed);
    EXPECT_EQ(machine->debug.breakAt[0x0000], 1);
}

}  // namespace
}  // namespace vireo
