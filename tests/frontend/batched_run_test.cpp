// The run loop runs passes in batches whenever nothing needs it after each pass. Whatever a
// program does and whatever keys, timers and modes come, the batched loop must leave the
// same screens, terminal, keys taken, machine and LOG.TXT as a loop forced to one pass per
// iteration.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/number_format.h"
#include "core/io_channels.h"
#include "run_fixture.h"
#include "support/debug_reference.h"
#include "support/reference_pass.h"
#include "support/seed_groups.h"
#include "support/temp_dir.h"

namespace vireo {
namespace {

bool breakpointAt(const DebuggerState& debugger, Word address) {
    for (const Breakpoint& point : debugger.breakpoints)
        if (point.address == address) return true;
    return false;
}

constexpr Word kHandler = 0x0180;

// One side of the comparison: a Run whose LOG.TXT (when logging) goes to its own directory.
struct Side : RunFixture {
    TempDir directory;
    bool begin() {
        ScopedWorkingDirectory here(directory.path);
        return start();
    }
};

std::vector<Word> randomProgram(std::mt19937& random) {
    // Prints (letters and the terminal's control codes, its reset and clear among them),
    // keys read, interrupts allowed and barred, stores into the memory window, compares and
    // loops; now and then a stop or a software interrupt.
    const Word controls[] = {7, 8, 9, 10, 11, 12, 13, 127, 0xFA, 0xFE, 0xFF};
    std::vector<Word> program;
    while (program.size() < 0x160) {
        switch (random() % 16) {
            case 0:
            case 1:
            case 2:
                program.push_back(Op::SNDN);
                program.push_back(random() % 6 == 0 ? controls[random() % std::size(controls)]
                                                    : static_cast<Word>('A' + random() % 26));
                break;
            case 3:
                program.push_back(Op::SNDA);
                program.push_back(static_cast<Word>(random() % 3 == 0 ? random() % 16 : 0));
                break;
            case 4:
                program.push_back(Op::STA);
                program.push_back(static_cast<Word>(random() % 0x200));
                break;
            case 5:
                program.push_back(Op::CPAN);
                program.push_back(static_cast<Word>(random() % 4));
                break;
            case 6:
            case 7:
                program.push_back(Op::BNE);
                program.push_back(static_cast<Word>(random() % 0x160));
                break;
            case 8: program.push_back(random() % 2 ? Op::CID : Op::SID); break;
            case 9:
                program.push_back(Op::RCVA);
                program.push_back(0);
                break;
            case 10:
                if (random() % 8 == 0) program.push_back(random() % 3 == 0 ? Op::HLT : Op::WAIT);
                if (random() % 16 == 0) program.push_back(Op::BRK);
                break;
            case 11: program.push_back(static_cast<Word>(random() % 0xC4)); break;
            case 12: program.push_back(Op::INX); break;
            default:
                program.push_back(Op::LDAN);
                program.push_back(static_cast<Word>(random() % 128));
        }
    }
    program.push_back(Op::JMP);
    program.push_back(0);
    return program;
}

void setUp(Side& side, const std::vector<Word>& program, unsigned settingsSeed) {
    std::mt19937 random(settingsSeed);
    Emulator& e = side.e();
    e.settings.invalidOpBehavior =
        random() % 8 == 0 ? InvalidOpBehavior::Halt : InvalidOpBehavior::Ignore;
    e.settings.slowModeWaitMs = static_cast<int>(random() % 3);
    e.settings.waitLine = random() % 2 ? WaitLine::High : WaitLine::Low;
    e.settings.terminalBell = random() % 2 == 0;
    e.settings.executionLogging = random() % 6 == 0;
    e.settings.emulationMode = random() % 10 == 0 ? EmulationMode::Accurate : EmulationMode::Fast;
    e.run.memoryWindowBase = static_cast<Word>(random() % 0x200);
    loadProgram(e, 0, {});
    Word address = 0;
    for (Word word : program) e.machine.bus.memory[address++] = word;
    // The receive and timer B interrupts: echo the key, return.
    address = kHandler;
    for (Word word : std::initializer_list<Word>{Op::RCVA, 0, Op::SNDA, 0, Op::RTI})
        e.machine.bus.memory[address++] = word;
    e.machine.bus.memory[kInterrupt2Vector] = kHandler;
}

KeyEvent randomKey(std::mt19937& random) {
    const int hotKeys[] = {functionKey(3),  functionKey(4), functionKey(5), functionKey(6),
                           functionKey(7),  functionKey(8), functionKey(9), functionKey(10),
                           functionKey(11), VkPageUp,       VkPageDown,     VkPause};
    const auto pick = random() % 100;
    if (pick < 60) return KeyEvent{false, 'Q', 'q', false};  // a release: found, changes nothing
    if (pick < 80) return characterKey(static_cast<std::uint8_t>('a' + random() % 26));
    return specialKey(hotKeys[random() % std::size(hotKeys)]);
}

// What happens between two stretches of the run, alike on both sides.
void changeTheWorld(Side& batched, Side& single, std::mt19937& random, int stretch) {
    const auto keys = random() % 4;
    std::vector<KeyEvent> typed;
    for (unsigned i = 0; i < keys; ++i) typed.push_back(randomKey(random));
    const auto event = random() % 40;
    const bool buzzer = random() % 4 == 0;
    for (Side* side : {&batched, &single}) {
        Emulator& e = side->e();
        for (const KeyEvent& key : typed) side->input.script.push_back(key);
        e.console.inputClosed = false;  // a key wait that found no key closed the input
        if (event < 4) {
            const Word controls[] = {0, kTimerBInterrupt | kTimerBUp, kTimerAUp | kTimerBStop,
                                     buzzer ? Word{kBuzzer | kTimerAStop} : Word{0}};
            setTimerControl(e.machine, controls[event]);
        } else if (event == 4) {
            setTimerControl(e.machine, kTimerBInterrupt);
            e.machine.cpu.TB = 300;
        }
        // Slow mode and step mode for one stretch now and then.
        e.settings.slowMode = event == 5;
        e.front.stepMode = event == 6;
        // Step mode waits for a key in every iteration, after the poll has taken one.
        if (e.front.stepMode)
            for (int i = 0; i < 2 * stretch; ++i) side->input.script.push_back(characterKey('s'));
    }
}

void expectSameScreen(const ConsoleScreen& a, const ConsoleScreen& b, const std::string& where) {
    for (int row = 0; row < kConsoleRows; ++row)
        ASSERT_EQ(consoleRowText(a, row), consoleRowText(b, row)) << where << " row " << row;
    ASSERT_TRUE(a.cells == b.cells) << where << ": the attributes differ";
    ASSERT_EQ(a.cursorX, b.cursorX) << where;
    ASSERT_EQ(a.cursorY, b.cursorY) << where;
    ASSERT_EQ(a.attribute, b.attribute) << where;
    ASSERT_EQ(a.bellCount, b.bellCount) << where;
}

// Everything the two sides show or keep, looked at as a frame would.
void expectSameRun(Side& batched, Side& single, bool withMemory, const std::string& where) {
    auto& batchedWaits = batched.input.screensAtKeyWaits;
    auto& singleWaits = single.input.screensAtKeyWaits;
    ASSERT_EQ(batchedWaits.size(), singleWaits.size()) << where;
    for (std::size_t i = 0; i < batchedWaits.size(); ++i)
        expectSameScreen(batchedWaits[i], singleWaits[i], where + " key wait");
    batchedWaits.clear();
    singleWaits.clear();
    ASSERT_EQ(batched.input.script.size(), single.input.script.size()) << where << " keys taken";
    ASSERT_EQ(batched.input.sleeps, single.input.sleeps) << where;
    ASSERT_EQ(batched.input.sleptMilliseconds, single.input.sleptMilliseconds) << where;

    Emulator& a = batched.e();
    Emulator& b = single.e();
    ASSERT_EQ(a.run.currentView, b.run.currentView) << where;
    ASSERT_EQ(a.run.splitOffset, b.run.splitOffset) << where;
    ASSERT_EQ(a.run.memoryWindowBase, b.run.memoryWindowBase) << where;
    ASSERT_EQ(a.front.running, b.front.running) << where;
    ASSERT_EQ(a.front.pauseRequested, b.front.pauseRequested) << where;
    ASSERT_EQ(a.front.stepMode, b.front.stepMode) << where;
    ASSERT_TRUE(reference::sameText(a.run.traceText, b.run.traceText)) << where;
    batched.look();
    single.look();
    expectSameScreen(batched.console().screen, single.console().screen, where + " frame");
    ASSERT_EQ(a.terminal.cells, b.terminal.cells) << where;
    ASSERT_EQ(a.terminal.cursorRow, b.terminal.cursorRow) << where;
    ASSERT_EQ(a.terminal.cursorColumn, b.terminal.cursorColumn) << where;
    ASSERT_EQ(a.run.terminalDrawing.redrawCounter, b.run.terminalDrawing.redrawCounter) << where;
    ASSERT_EQ(reference::difference(a.machine, b.machine, withMemory), "") << where;
}

// Runs a random program batched and one pass per iteration side by side, with the same
// keys, timers and modes, and compares them after every stretch and at the end. `arm` may
// set debugger points on the batched side that must change nothing. Returns the passes run.
long long compareWithOnePassPerIteration(
    int seed, const std::function<void(Side&, std::mt19937&)>& arm = {}) {
    long long passes = 0;
    std::mt19937 random(static_cast<unsigned>(seed));
    const std::vector<Word> program = randomProgram(random);
    const auto settingsSeed = static_cast<unsigned>(random());
    auto batched = std::make_unique<Side>();
    auto single = std::make_unique<Side>();
    setUp(*batched, program, settingsSeed);
    setUp(*single, program, settingsSeed);
    if (arm) arm(*batched, random);
    EXPECT_TRUE(batched->begin());
    EXPECT_TRUE(single->begin());
    if (arm && random() % 2 == 0) setHistory(batched->e().machine, true);  // as if opened
    const bool logging = batched->e().settings.executionLogging;

    bool goesOn = true;
    for (int round = 0; goesOn && round < 150; ++round) {
        const int stretches[] = {1, 2, 5, 50, 300, 2000};
        int stretch = stretches[random() % std::size(stretches)];
        changeTheWorld(*batched, *single, random, stretch);
        if (batched->e().front.stepMode) stretch = std::min(stretch, 5);
        goesOn = runIterations(batched->e(), stretch);
        bool singleGoesOn = true;
        for (int i = 0; singleGoesOn && i < stretch; ++i) singleGoesOn = runIteration(single->e());
        const std::string where =
            "seed " + std::to_string(seed) + " round " + std::to_string(round);
        EXPECT_EQ(goesOn, singleGoesOn) << where;
        EXPECT_FALSE(batched->e().run.debuggerRun.open) << where;
        expectSameRun(*batched, *single, round % 10 == 0, where);
        if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure())
            return passes;
        passes += stretch;
    }
    endRun(batched->e());
    endRun(single->e());
    expectSameRun(*batched, *single, true, "seed " + std::to_string(seed) + " end");
    if (logging) {
        const std::string log = batched->directory.read("LOG.TXT");
        EXPECT_GT(log.size(), 200u) << "seed " << seed;
        EXPECT_EQ(log, single->directory.read("LOG.TXT")) << "seed " << seed;
    }
    return passes;
}

// The seeds of each randomized test in groups that ctest runs side by side.
class BatchedRun : public ::testing::TestWithParam<test::SeedGroup> {};
class BatchedRunWithPoints : public ::testing::TestWithParam<test::SeedGroup> {};
class BatchedRunThatHits : public ::testing::TestWithParam<test::SeedGroup> {};

TEST_P(BatchedRun, ScreensTerminalMachineAndLogMatchOnePassPerIteration) {
    const test::SeedGroup seeds = GetParam();
    long long passes = 0;
    for (int seed = seeds.first; seed <= seeds.last && !HasFailure(); ++seed)
        passes += compareWithOnePassPerIteration(seed);
    // The runs go on long enough to matter: 25,000 passes a seed on average (a run that halts
    // under HALT ends within a few), over a million in all.
    EXPECT_GT(passes, 25'000LL * seeds.size());
}

// Breakpoints and watchpoints that are never hit change nothing: not the machine, not a
// screen, not LOG.TXT. The breakpoints on the program's own addresses have conditions that
// never hold, so the engine stops at them again and again and the loop passes them over.
TEST_P(BatchedRunWithPoints, PointsThatAreNeverHitChangeNothing) {
    const auto arm = [](Side& side, std::mt19937& random) {
        Emulator& e = side.e();
        const SymbolTable& none = e.debugger.symbols.table;
        const char* never[] = {"A == A + 1", "X < X", "[$F000] == 1 && Z == 2"};
        for (int i = 0; i < 6; ++i) {
            Condition condition;
            std::string error;
            const char* text = never[random() % std::size(never)];
            EXPECT_TRUE(parseConditionText(text, none, condition, error)) << error;
            addBreakpoint(e.debugger, e.machine, static_cast<Word>(random() % 0x188), condition,
                          text);
        }
        addBreakpoint(e.debugger, e.machine, static_cast<Word>(0xE000 + random() % 0x100));
        const auto first = static_cast<Word>(0xF000 + random() % 0x100);
        addWatchpoint(e.debugger, e.machine, first, static_cast<Word>(first + random() % 16),
                      random() % 2 == 0, true);
    };
    const test::SeedGroup seeds = GetParam();
    long long passes = 0;
    for (int seed = seeds.first; seed <= seeds.last && !HasFailure(); ++seed)
        passes += compareWithOnePassPerIteration(100 + seed, arm);
    EXPECT_GT(passes, 16'000LL * seeds.size());
}

// --- Runs that hit ---

// What the single-pass side says of its next pass: the machine the pass executes on (after
// its interrupt part: a copy when that part changes anything), and whether a breakpoint
// stops it there.
struct NextPass {
    std::unique_ptr<Machine> copy;  // set when the interrupt part had work
    const Machine* at = nullptr;
    bool executes = false;
    const Breakpoint* breakpoint = nullptr;  // the point that stops it, if any
};

NextPass lookAtNextPass(Emulator& e, const DebuggerState& points) {
    NextPass next;
    next.at = &e.machine;
    if (!fifoEmpty(e.machine.input) || e.machine.cpu.pendingInterrupt) {
        next.copy = std::make_unique<Machine>(e.machine);
        reference::interruptPart(*next.copy);
        next.at = next.copy.get();
    }
    next.executes = reference::executes(*next.at, e.settings);
    if (!next.executes) return next;
    for (const Breakpoint& point : points.breakpoints) {
        if (point.address != next.at->cpu.PC) continue;
        if (!point.condition || evaluateCondition(*point.condition, *next.at))
            next.breakpoint = &point;
        break;
    }
    return next;
}

std::string expectedWatchReason(const DebuggerState& points, const DebugHit& hit) {
    for (const Watchpoint& point : points.watchpoints) {
        if (hit.address < point.first || hit.address > point.last) continue;
        if (!(hit.write ? point.writes : point.reads)) continue;
        std::string text = "Watchpoint " + std::to_string(point.number) + ": $" +
                           toHex4(hit.address) + (hit.write ? " written" : " read") +
                           " by the instruction at $" + toHex4(hit.instructionAddress) + ": $" +
                           toHex4(hit.oldValue);
        if (hit.write) text += " -> $" + toHex4(hit.newValue);
        return text;
    }
    return "(no point wants it)";
}

// The registers, flags, cycles and memory of a machine stopped at a breakpoint (its pass
// waiting after the interrupt part) against the single-pass side's machine at that point.
void expectSameStopState(Machine& stopped, const Machine& reference, const std::string& where) {
    settleMachineState(stopped);
    const MachineState& x = stopped.cpu;
    const MachineState& y = reference.cpu;
    EXPECT_EQ(x.PC, y.PC) << where;
    EXPECT_EQ(x.A, y.A) << where;
    EXPECT_EQ(x.B, y.B) << where;
    EXPECT_EQ(x.X, y.X) << where;
    EXPECT_EQ(x.Y, y.Y) << where;
    EXPECT_EQ(x.SP, y.SP) << where;
    EXPECT_EQ(x.IRS, y.IRS) << where;
    EXPECT_EQ(x.statusValue, computeStatusValue(y)) << where;
    EXPECT_EQ(x.totalCycles, y.totalCycles) << where;
    EXPECT_TRUE(stopped.bus.memory == reference.bus.memory) << where;
}

// A random program runs with breakpoints (some with conditions) and watchpoints that it hits
// again and again, batched, the debugger going on (as `c` does) after every stop; beside
// it, the same program one pass per iteration with nothing set, and the debugger's rule
// worked out on it pass by pass. Every stop comes at exactly the instruction the rule
// says, with its reason; between stops, and at the end, the two runs are alike: machine,
// terminal, screen, sleeps and LOG.TXT.
TEST_P(BatchedRunThatHits, RunsThatHitStopWhereTheSinglePassRuleSays) {
    const test::SeedGroup seeds = GetParam();
    int stopsSeen = 0;
    for (int seed = 200 + seeds.first; seed <= 200 + seeds.last && !HasFailure(); ++seed) {
        std::mt19937 random(static_cast<unsigned>(seed));
        // No keys come, so the first stop report would end the runs: the programs do not halt.
        std::vector<Word> program = randomProgram(random);
        for (Word& word : program)
            if (word == Op::HLT) word = Op::NOP;
        const auto settingsSeed = static_cast<unsigned>(random());
        auto armed = std::make_unique<Side>();
        auto single = std::make_unique<Side>();
        setUp(*armed, program, settingsSeed);
        setUp(*single, program, settingsSeed);
        Emulator& a = armed->e();
        Emulator& b = single->e();
        a.settings.waitLine = b.settings.waitLine = WaitLine::Low;
        // Points where the program goes: a scout run finds the instructions it executes.
        std::vector<Word> executed;
        {
            auto scout = std::make_unique<Side>();
            setUp(*scout, program, settingsSeed);
            scout->e().settings.waitLine = WaitLine::Low;
            setHistory(scout->e().machine, true);
            EXPECT_TRUE(scout->begin());
            setHistory(scout->e().machine, true);
            runIterations(scout->e(), 3000);
            executed = recentInstructions(scout->e().machine.debug, kHistoryLength);
        }
        if (executed.empty()) continue;  // ACCURATE mode: nothing executes, nothing stops
        const auto pick = [&] { return executed[random() % executed.size()]; };
        const char* conditions[] = {"A < 64", "X > 5", "Z == 0 || A == 3", "[$0010] != 0"};
        for (int i = 0; i < 3; ++i) {
            std::optional<Condition> condition;
            std::string text;
            if (random() % 2 == 0) {
                text = conditions[random() % std::size(conditions)];
                Condition parsed;
                std::string error;
                EXPECT_TRUE(parseConditionText(text, a.debugger.symbols.table, parsed, error));
                condition = parsed;
            }
            const Word address = pick();
            if (!breakpointAt(a.debugger, address))
                addBreakpoint(a.debugger, a.machine, address, condition, text);
        }
        for (int i = 0; i < 2; ++i) {
            // The words a store the program executes writes, or else any low word.
            Word first = static_cast<Word>(random() % 0x200);
            for (int tries = 0; tries < 20; ++tries) {
                const Word at = pick();
                if (a.machine.bus.memory[at] == Op::STA) {
                    first = a.machine.bus.memory[static_cast<Word>(at + 1)];
                    break;
                }
            }
            addWatchpoint(a.debugger, a.machine, first, static_cast<Word>(first + random() % 8),
                          random() % 3 == 0, random() % 3 != 0);
        }
        const ViewKind views[] = {ViewKind::TerminalView, ViewKind::SplitView,
                                  ViewKind::RegisterView, ViewKind::MemoryView};
        const ViewKind view = views[random() % std::size(views)];
        for (Side* side : {armed.get(), single.get()}) side->e().settings.slowMode = seed % 5 == 0;
        ASSERT_TRUE(armed->begin());
        ASSERT_TRUE(single->begin());
        selectView(a, view);
        selectView(b, view);
        const std::string where0 = "seed " + std::to_string(seed);

        bool goesOn = true;
        int passes = 0;
        for (int round = 0; goesOn && passes < 4000 && !HasFailure(); ++round) {
            const std::string where = where0 + " round " + std::to_string(round);
            // The single side goes pass by pass until its rule says a stop comes.
            const int stretches[] = {1, 3, 20, 300};
            const int stretch = stretches[random() % std::size(stretches)];
            int k = 0;
            NextPass next;
            std::optional<DebugHit> watch;
            bool singleGoesOn = true;
            while (k < stretch && singleGoesOn) {
                next = lookAtNextPass(b, a.debugger);
                ++k;
                if (next.breakpoint) break;
                const Word pc = next.at->cpu.PC;
                reference::Accesses accesses;
                if (next.executes) accesses = reference::dataAccesses(*next.at);
                singleGoesOn = runIteration(b);
                if (next.executes)
                    watch = reference::watchHit(accesses, a.machine.debug, b.machine, pc);
                if (watch) break;
            }
            goesOn = runIterations(a, k);
            if (!singleGoesOn || !goesOn) {
                EXPECT_EQ(goesOn, singleGoesOn) << where;
                break;
            }
            if (next.breakpoint) {
                ASSERT_TRUE(a.run.debuggerRun.open) << where << " a breakpoint stop";
                EXPECT_EQ(a.run.debuggerRun.reason,
                          "Breakpoint " + std::to_string(next.breakpoint->number) + " at " +
                              addressWithLabel(a.debugger.symbols.table, next.breakpoint->address))
                    << where;
                expectSameStopState(a.machine, *next.at, where);
                ++stopsSeen;
                // Going on: the stopped instruction runs on both sides.
                const reference::Accesses accesses = reference::dataAccesses(*next.at);
                const Word pc = next.at->cpu.PC;
                goesOn = resumeAfterDebugger(a);
                singleGoesOn = runIteration(b);
                watch = reference::watchHit(accesses, a.machine.debug, b.machine, pc);
                ++k;
            }
            if (watch) {
                ASSERT_TRUE(a.run.debuggerRun.open) << where << " a watch stop";
                EXPECT_EQ(a.run.debuggerRun.reason, expectedWatchReason(a.debugger, *watch))
                    << where;
                ++stopsSeen;
                goesOn = resumeAfterDebugger(a);
            }
            EXPECT_FALSE(a.run.debuggerRun.open) << where << " a stop the rule does not make";
            EXPECT_EQ(goesOn, singleGoesOn) << where;
            EXPECT_EQ(reference::difference(a.machine, b.machine, round % 8 == 0), "") << where;
            EXPECT_EQ(armed->input.sleeps, single->input.sleeps) << where;
            passes += k;
        }
        const bool logging = a.settings.executionLogging;
        endRun(a);
        endRun(b);
        EXPECT_EQ(reference::difference(a.machine, b.machine, true), "") << where0;
        EXPECT_EQ(a.terminal.cells, b.terminal.cells) << where0;
        for (int y = 0; y < kConsoleRows; ++y)
            EXPECT_EQ(armed->row(y), single->row(y)) << where0 << " row " << y;
        if (logging) {
            EXPECT_EQ(armed->directory.read("LOG.TXT"), single->directory.read("LOG.TXT"))
                << where0;
        }
    }
    EXPECT_GT(stopsSeen, 100 * seeds.size());  // over 250 a seed on average
}

INSTANTIATE_TEST_SUITE_P(Seeds, BatchedRun, ::testing::ValuesIn(test::seedGroups(40, 4)),
                         test::seedGroupName);
INSTANTIATE_TEST_SUITE_P(Seeds, BatchedRunWithPoints, ::testing::ValuesIn(test::seedGroups(30, 5)),
                         test::seedGroupName);
INSTANTIATE_TEST_SUITE_P(Seeds, BatchedRunThatHits, ::testing::ValuesIn(test::seedGroups(40, 4)),
                         test::seedGroupName);

}  // namespace
}  // namespace vireo
