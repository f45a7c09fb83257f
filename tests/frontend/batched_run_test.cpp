// The run loop runs passes in batches whenever nothing needs it after each pass. Whatever a
// program does and whatever keys, timers and modes come, the batched loop must leave the
// same screens, terminal, keys taken, machine and LOG.TXT as a loop forced to one pass per
// iteration.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/io_channels.h"
#include "run_fixture.h"
#include "support/reference_pass.h"
#include "support/seed_groups.h"
#include "support/temp_dir.h"

namespace vireo {
namespace {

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

// Forty seeds, in groups of four run side by side.
class BatchedRun : public ::testing::TestWithParam<test::SeedGroup> {};

TEST_P(BatchedRun, ScreensTerminalMachineAndLogMatchOnePassPerIteration) {
    const test::SeedGroup seeds = GetParam();
    long long passes = 0;
    for (int seed = seeds.first; seed <= seeds.last; ++seed) {
        std::mt19937 random(static_cast<unsigned>(seed));
        const std::vector<Word> program = randomProgram(random);
        const auto settingsSeed = static_cast<unsigned>(random());
        auto batched = std::make_unique<Side>();
        auto single = std::make_unique<Side>();
        setUp(*batched, program, settingsSeed);
        setUp(*single, program, settingsSeed);
        ASSERT_TRUE(batched->begin());
        ASSERT_TRUE(single->begin());
        const bool logging = batched->e().settings.executionLogging;

        bool goesOn = true;
        for (int round = 0; goesOn && round < 150; ++round) {
            const int stretches[] = {1, 2, 5, 50, 300, 2000};
            int stretch = stretches[random() % std::size(stretches)];
            changeTheWorld(*batched, *single, random, stretch);
            if (batched->e().front.stepMode) stretch = std::min(stretch, 5);
            goesOn = runIterations(batched->e(), stretch);
            bool singleGoesOn = true;
            for (int i = 0; singleGoesOn && i < stretch; ++i)
                singleGoesOn = runIteration(single->e());
            const std::string where =
                "seed " + std::to_string(seed) + " round " + std::to_string(round);
            ASSERT_EQ(goesOn, singleGoesOn) << where;
            expectSameRun(*batched, *single, round % 10 == 0, where);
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
    }
    // The runs go on long enough to matter: 25,000 passes a seed on average (a run that halts
    // under HALT ends within a few), over a million in all.
    EXPECT_GT(passes, 25'000LL * seeds.size());
}

INSTANTIATE_TEST_SUITE_P(Seeds, BatchedRun, ::testing::ValuesIn(test::seedGroups(40, 4)),
                         test::seedGroupName);

}  // namespace
}  // namespace vireo
