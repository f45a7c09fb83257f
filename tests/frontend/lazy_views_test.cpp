// The views are drawn only when something looks at the console. Whatever a program does and
// whatever keys arrive, the console must then hold exactly what drawing the view at the top
// of every iteration (and before every look) would have left.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "run_fixture.h"
#include "support/seed_groups.h"

namespace vireo {
namespace {

void expectSameScreen(const ConsoleScreen& lazy, const ConsoleScreen& eager, int seed, int step) {
    ASSERT_EQ(lazy.cells, eager.cells) << "seed " << seed << " step " << step;
    ASSERT_EQ(lazy.cursorX, eager.cursorX) << "seed " << seed << " step " << step;
    ASSERT_EQ(lazy.cursorY, eager.cursorY) << "seed " << seed << " step " << step;
    ASSERT_EQ(lazy.attribute, eager.attribute) << "seed " << seed << " step " << step;
}

// The key waits both runs went through since the last call show the same screens.
void expectSameWaitScreens(RunFixture& lazy, RunFixture& eager, int seed, int step) {
    auto& lazyWaits = lazy.input.screensAtKeyWaits;
    auto& eagerWaits = eager.input.screensAtKeyWaits;
    ASSERT_EQ(lazyWaits.size(), eagerWaits.size()) << "seed " << seed << " step " << step;
    for (std::size_t i = 0; i < lazyWaits.size(); ++i)
        expectSameScreen(lazyWaits[i], eagerWaits[i], seed, step);
    lazyWaits.clear();
    eagerWaits.clear();
}

// Both runs get the same program, settings and keys.
void setUp(RunFixture& f, std::mt19937& random, const std::vector<Word>& program,
           const std::vector<KeyEvent>& keys) {
    Emulator& e = f.e();
    e.settings.invalidOpBehavior = InvalidOpBehavior::Ignore;
    e.settings.slowModeWaitMs = 0;
    e.settings.waitLine = random() % 2 ? WaitLine::High : WaitLine::Low;
    e.run.memoryWindowBase = static_cast<Word>(0xFF00 + random() % 0x100);
    Word address = 0;
    for (Word word : program) e.machine.bus.memory[address++] = word;
    e.machine.bus.memory[kInterrupt2Vector] = 0x0100;
    for (const KeyEvent& key : keys) f.input.script.push_back(key);
}

std::vector<Word> randomProgram(std::mt19937& random) {
    // Mostly instructions that show on the views: output to the terminal (with its control
    // codes), stores into the memory window, compares and branches; now and then anything.
    const Word controls[] = {7, 8, 9, 10, 11, 12, 13, 127, 0xFE, 0xFF};
    std::vector<Word> program;
    while (program.size() < 0x180) {
        switch (random() % 12) {
            case 0:
            case 1:
            case 2:
                program.push_back(Op::SNDN);
                program.push_back(random() % 4 == 0 ? controls[random() % std::size(controls)]
                                                    : static_cast<Word>('A' + random() % 26));
                break;
            case 3:
                program.push_back(Op::STA);
                program.push_back(static_cast<Word>(random() % 0x200));
                break;
            case 4:
                program.push_back(Op::CPAN);
                program.push_back(static_cast<Word>(random() % 4));
                break;
            case 5:
                program.push_back(Op::BNE);
                program.push_back(static_cast<Word>(random() % 0x180));
                break;
            case 6: program.push_back(static_cast<Word>(random() % 0xC4)); break;
            case 7:
                if (random() % 4 == 0) program.push_back(random() % 3 == 0 ? Op::HLT : Op::WAIT);
                break;
            case 8: program.push_back(Op::INX); break;
            default: program.push_back(Op::LDAN); program.push_back(static_cast<Word>(random()));
        }
    }
    program.push_back(Op::JMP);
    program.push_back(0);
    return program;
}

std::vector<KeyEvent> randomKeys(std::mt19937& random) {
    // F12 is left out: step mode waits for a key in every iteration and would use them up;
    // the test switches it on and off itself.
    const int hotKeys[] = {functionKey(3),  functionKey(4), functionKey(5), functionKey(6),
                           functionKey(7),  functionKey(8), functionKey(9), functionKey(10),
                           functionKey(11), VkPageUp,       VkPageDown,     VkPause};
    std::vector<KeyEvent> keys;
    for (int i = 0; i < 6000; ++i) {
        const auto pick = random() % 100;
        if (pick < 94) {
            keys.push_back(KeyEvent{false, 'Q', 'q', false});  // a poll that finds nothing
        } else if (pick < 99) {
            keys.push_back(specialKey(hotKeys[random() % std::size(hotKeys)]));
        } else {
            keys.push_back(characterKey(static_cast<std::uint8_t>('a' + random() % 26)));
        }
    }
    return keys;
}

// Sixty seeds, in groups of ten run side by side.
class LazyViews : public ::testing::TestWithParam<test::SeedGroup> {};

TEST_P(LazyViews, ConsoleAtEveryLookEqualsDrawingInEveryIteration) {
    for (int seed = GetParam().first; seed <= GetParam().last; ++seed) {
        std::mt19937 random(static_cast<unsigned>(seed));
        const std::vector<Word> program = randomProgram(random);
        const std::vector<KeyEvent> keys = randomKeys(random);
        RunFixture lazy, eager;
        std::mt19937 settingsRandom(random());
        std::mt19937 sameSettings = settingsRandom;
        setUp(lazy, settingsRandom, program, keys);
        setUp(eager, sameSettings, program, keys);
        ASSERT_TRUE(lazy.start());
        ASSERT_TRUE(eager.start());
        // The split view starts anywhere, often past the terminal's last rows.
        lazy.e().run.splitOffset = eager.e().run.splitOffset = static_cast<int>(random() % 25);

        int step = 0;
        for (; step < 5000; ++step) {
            if (random() % (lazy.e().front.stepMode ? 30 : 500) == 0) {
                lazy.e().front.stepMode = !lazy.e().front.stepMode;
                eager.e().front.stepMode = lazy.e().front.stepMode;
            }
            drawView(eager.e());  // the view drawn at the top of every iteration
            const bool lazyGoesOn = runIteration(lazy.e());
            const bool eagerGoesOn = runIteration(eager.e());
            ASSERT_EQ(lazyGoesOn, eagerGoesOn) << "seed " << seed << " step " << step;
            expectSameWaitScreens(lazy, eager, seed, step);
            if (!lazyGoesOn) break;
            if (random() % 16 == 0) {  // a frame: both look at the console
                lazy.look();
                eager.look();
                expectSameScreen(lazy.console().screen, eager.console().screen, seed, step);
            }
        }
        endRun(lazy.e());
        endRun(eager.e());
        expectSameWaitScreens(lazy, eager, seed, step);
        expectSameScreen(lazy.console().screen, eager.console().screen, seed, step);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LazyViews, ::testing::ValuesIn(test::seedGroups(60, 10)),
                         test::seedGroupName);

}  // namespace
}  // namespace vireo
