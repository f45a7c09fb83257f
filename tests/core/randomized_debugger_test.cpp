// The debugger over random machines, in batches and single passes, with the world changing
// between batches as in a run:
// - breakpoints and watches that are never hit change nothing: the armed machine stays
//   field by field the machine of the same run unarmed, and keeps the history of what ran;
// - runs that hit stop exactly where the reference pass with the debugger's rule of
//   debug_reference.h says, with the same report; and going on after every stop (the hit
//   cleared, resumeAtBreak set after a breakpoint) ends in exactly the machine of the
//   reference run with nothing set.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/debug_points.h"
#include "core/engine.h"
#include "core/io_channels.h"
#include "random_machine.h"
#include "random_world.h"
#include "support/debug_reference.h"
#include "support/reference_pass.h"

namespace vireo {
namespace {

constexpr int kTrials = 300;
constexpr int kBatchesPerTrial = 300;
constexpr int kTrialsWithHits = 600;

struct Outcome {
    TraceText text;
    int passes = 0;
    BatchStop stop = BatchStop::Budget;
};

// A batch of the engine: one runMachinePasses call, or, as the run loop makes them while
// it steps or logs, single runMachinePass calls until the same rule ends them.
Outcome runEngine(Machine& m, const Settings& settings, TraceText text, const PassBatch& batch,
                  bool singlePasses) {
    if (!singlePasses) {
        const BatchResult result = runMachinePasses(m, settings, text, batch);
        return {result.text, result.passes, result.stop};
    }
    Outcome out{text, 0, BatchStop::Budget};
    for (;;) {
        const int pulsesBefore = m.events.buzzerPulses;
        out.text = runMachinePass(m, settings, out.text);
        ++out.passes;
        if (m.debug.hit.kind != DebugStopKind::None) {
            out.stop = BatchStop::DebugStop;
            return out;
        }
        if (const auto stop =
                reference::batchStopAfterPass(m, pulsesBefore, batch.stopOnInterruptEvents)) {
            out.stop = *stop;
            return out;
        }
        if (out.passes == batch.maxPasses) return out;
    }
}

// A random machine for a trial; the timer control takes every pattern in turn.
void startTrial(Machine& machine, Settings& settings, int trial, test::Random& rng) {
    clearDebugPoints(machine);
    test::randomiseMachine(machine, settings, rng);
    setTimerControl(machine, test::timerControlPattern(static_cast<unsigned>(trial) % 64, rng));
    refreshSlowPassNeeds(machine);
}

// The last addresses of `executed`, as many as the history keeps.
std::vector<Word> historyTail(const std::vector<Word>& executed) {
    const std::size_t n = std::min<std::size_t>(executed.size(), kHistoryLength);
    return {executed.end() - static_cast<std::ptrdiff_t>(n), executed.end()};
}

// What a run executed and touched, word by word.
struct Touched {
    std::vector<bool> executed = std::vector<bool>(kAddressCount);
    std::vector<bool> read = std::vector<bool>(kAddressCount);
    std::vector<bool> written = std::vector<bool>(kAddressCount);
};

// Breakpoints and watches the run of `touched` never meets, most of them next to what it
// executed and touched, so that the fast loop passes close by them; among them a watch
// for writes on 16 words.
void setPointsNeverHit(Machine& m, const Touched& touched, const std::vector<Word>& executed,
                       const std::vector<reference::Access>& accessed, test::Random& rng) {
    auto near = [&rng](Word a) { return static_cast<Word>(a + 1 + rng.below(3)); };
    for (int i = 0; i < 64; ++i) {
        Word a = rng.bit() && !executed.empty()
                     ? near(executed[rng.below(static_cast<unsigned>(executed.size()))])
                     : rng.word();
        if (!touched.executed[a]) setBreak(m, a, true);
    }
    for (int i = 0; i < 24; ++i) {
        const Word first =
            rng.bit() && !accessed.empty()
                ? near(accessed[rng.below(static_cast<unsigned>(accessed.size()))].address)
                : rng.word();
        const Word last = static_cast<Word>(first + (i == 0 ? 15 : rng.below(16)));
        bool read = false;
        bool written = false;
        for (Word a = first;; ++a) {
            read = read || touched.read[a];
            written = written || touched.written[a];
            if (a == last) break;
        }
        std::uint8_t kinds = 0;
        if (!written) kinds |= kWatchWrite;
        if (!read && i % 2 == 1) kinds |= kWatchRead;
        if (kinds != 0) addWatch(m, first, last, kinds);
    }
    setHistory(m, true);
}

TEST(RandomizedDebugger, PointsNeverHitChangeNothing) {
    test::Random seeds{20251215};
    auto plain = std::make_unique<Machine>();
    auto armed = std::make_unique<Machine>();
    auto model = std::make_unique<Machine>();
    auto noPoints = std::make_unique<DebugPoints>();
    Settings settings;
    long long passes = 0;
    long long singlePassBatches = 0;
    long long breakpointsSet = 0;
    long long watchedWords = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        const std::uint64_t seed = seeds.next();
        // First the reference alone, to learn what the run executes and touches.
        test::Random rng{seed};
        startTrial(*model, settings, trial, rng);
        reference::DebugModel reference{*model, *noPoints};
        reference.keepAccesses = true;
        TraceText modelText;
        for (int b = 0; b < kBatchesPerTrial; ++b) {
            test::changeTheWorld({}, model.get(), settings, rng);
            const PassBatch batch{test::randomBudget(rng), rng.bit() != 0};
            rng.below(8);  // (the choice of single passes, as below)
            passes += reference::runBatch(reference, settings, modelText, batch).passes;
            test::answerTheStop({model.get()}, settings, rng);
        }
        Touched touched;
        for (Word a : reference.executed) touched.executed[a] = true;
        for (const reference::Access& access : reference.accessed)
            (access.write ? touched.written : touched.read)[access.address] = true;

        // Then the same run twice in the engine, once with points set, side by side.
        rng = test::Random{seed};
        startTrial(*plain, settings, trial, rng);
        const Settings startSettings = settings;
        *armed = *plain;
        test::Random pointRng{seed ^ 0x5EED};
        setPointsNeverHit(*armed, touched, reference.executed, reference.accessed, pointRng);
        breakpointsSet += armed->debug.breakCount;
        watchedWords += armed->debug.watchCount;
        ASSERT_TRUE(armed->debug.armed);
        settings = startSettings;
        TraceText plainText;
        TraceText armedText;
        for (int b = 0; b < kBatchesPerTrial; ++b) {
            test::changeTheWorld({plain.get(), armed.get()}, nullptr, settings, rng);
            const PassBatch batch{test::randomBudget(rng), rng.bit() != 0};
            const bool single = rng.below(8) == 0;
            singlePassBatches += single;
            const Outcome p = runEngine(*plain, settings, plainText, batch, single);
            const Outcome a = runEngine(*armed, settings, armedText, batch, single);
            plainText = p.text;
            armedText = a.text;
            const std::string diff = reference::difference(*armed, *plain, false);
            if (!diff.empty() || !reference::sameText(a.text, p.text) || a.passes != p.passes ||
                a.stop != p.stop || armed->debug.hit.kind != DebugStopKind::None) {
                FAIL() << "trial " << trial << " batch " << b << ": "
                       << (diff.empty() ? "text, passes, stop or hit" : diff) << " differs";
            }
            test::answerTheStop({plain.get(), armed.get()}, settings, rng);
        }
        ASSERT_EQ(reference::difference(*armed, *plain, true), "") << "trial " << trial;
        ASSERT_EQ(recentInstructions(armed->debug, kHistoryLength), historyTail(reference.executed))
            << "trial " << trial;
    }
    EXPECT_GT(passes, 5'000'000);
    EXPECT_GT(singlePassBatches, 5'000);
    EXPECT_GT(breakpointsSet, kTrials * 30);
    EXPECT_GT(watchedWords, kTrials * 50);
}

// Points that a random run meets now and then: breakpoints on instructions and watches
// on words that the first passes of the run execute and touch, breakpoints near the start,
// at the interrupt handlers and anywhere, watches for reads, writes or both on ranges
// anywhere and around the stack pointer.
void setPointsSometimesHit(Machine& m, const Settings& settings, test::Random& rng) {
    auto start = std::make_unique<Machine>(m);
    const auto noPoints = std::make_unique<DebugPoints>();
    reference::DebugModel firstPasses{*start, *noPoints};
    firstPasses.keepAccesses = true;
    TraceText text;
    for (int i = 0; i < 2000 && !start->cpu.halted; ++i) firstPasses.pass(settings, text);
    const std::vector<Word>& executed = firstPasses.executed;
    const std::vector<reference::Access>& accessed = firstPasses.accessed;
    for (unsigned i = rng.below(8); i > 0 && !executed.empty(); --i)
        setBreak(m, executed[rng.below(static_cast<unsigned>(executed.size()))], true);
    for (unsigned i = rng.below(8); i > 0 && !accessed.empty(); --i) {
        const reference::Access& access =
            accessed[rng.below(static_cast<unsigned>(accessed.size()))];
        addWatch(m, access.address, access.address, access.write ? kWatchWrite : kWatchRead);
    }
    constexpr std::array<int, 4> kBreakpoints = {1, 16, 256, 4000};
    constexpr std::array<int, 4> kWatches = {0, 4, 32, 200};
    constexpr std::array<std::uint8_t, 3> kKinds = {kWatchRead, kWatchWrite,
                                                    kWatchRead | kWatchWrite};
    const int breakpoints = kBreakpoints[rng.below(4)];
    for (int i = 0; i < breakpoints; ++i) {
        setBreak(m, rng.bit() ? static_cast<Word>(m.cpu.PC + rng.below(256)) : rng.word(), true);
    }
    if (rng.bit()) {
        for (Word vector : {kSoftwareVector, kInterrupt1Vector, kInterrupt2Vector})
            setBreak(m, readWord(m.bus, vector), true);
    }
    const int watches = kWatches[rng.below(4)];
    for (int i = 0; i < watches; ++i) {
        const Word first = rng.word();
        addWatch(m, first, static_cast<Word>(first + rng.below(32)), kKinds[rng.below(3)]);
    }
    if (rng.bit()) {
        addWatch(m, static_cast<Word>(m.cpu.SP - 4), static_cast<Word>(m.cpu.SP + 4),
                 kKinds[rng.below(3)]);
    }
}

TEST(RandomizedDebugger, StopsWhereTheReferenceSaysAndGoingOnIsInvisible) {
    test::Random rng{20251216};
    auto real = std::make_unique<Machine>();
    auto model = std::make_unique<Machine>();
    auto points = std::make_unique<DebugPoints>();
    Settings settings;
    long long passes = 0;
    long long breakpointStops = 0;
    long long breakpointStopsInHandlers = 0;
    long long readStops = 0;
    long long writeStops = 0;
    long long stopsInSinglePasses = 0;
    for (int trial = 0; trial < kTrialsWithHits; ++trial) {
        startTrial(*real, settings, trial, rng);
        *model = *real;
        setPointsSometimesHit(*real, settings, rng);
        *points = real->debug;
        reference::DebugModel reference{*model, *points};
        TraceText realText;
        TraceText modelText;
        bool debugStop = false;
        for (int b = 0; b < kBatchesPerTrial; ++b) {
            // The world waits while the debugger has the machine, so that the model's
            // passes, cut at the breakpoints, are those of a run with nothing set.
            if (!debugStop) test::changeTheWorld({real.get()}, model.get(), settings, rng);
            ASSERT_TRUE(reference::slowPassNeedsCoverTheMachine(*real)) << "trial " << trial;
            const PassBatch batch{test::randomBudget(rng), rng.bit() != 0};
            const bool single = rng.below(8) == 0;
            const Outcome out = runEngine(*real, settings, realText, batch, single);
            realText = out.text;
            const reference::ModelBatch expected =
                reference::runBatch(reference, settings, modelText, batch);
            passes += expected.passes;
            const std::string diff = reference::difference(*real, *model, false);
            const bool hitAsSaid = expected.hit ? reference::sameHit(real->debug.hit, *expected.hit)
                                                : real->debug.hit.kind == DebugStopKind::None;
            if (!diff.empty() || !reference::sameText(realText, modelText) ||
                out.passes != expected.passes || out.stop != expected.stop || !hitAsSaid) {
                FAIL() << "trial " << trial << " batch " << b << " of " << batch.maxPasses
                       << (single ? " single passes" : "") << ": "
                       << (diff.empty() ? "text, passes, stop or hit" : diff) << " differs; passes "
                       << out.passes << " against " << expected.passes << ", stop "
                       << static_cast<int>(out.stop) << " against "
                       << static_cast<int>(expected.stop) << ", hit at " << real->debug.hit.address
                       << " kind " << static_cast<int>(real->debug.hit.kind);
            }
            debugStop = out.stop == BatchStop::DebugStop;
            if (!debugStop) {
                test::answerTheStop({real.get(), model.get()}, settings, rng);
                continue;
            }
            // Going on: the hit cleared, and after a breakpoint its instruction executed.
            const DebugHit hit = real->debug.hit;
            stopsInSinglePasses += single;
            if (hit.kind == DebugStopKind::Breakpoint) {
                ++breakpointStops;
                breakpointStopsInHandlers += model->cpu.interruptEntered;
                real->debug.resumeAtBreak = true;
                reference.goingOn = true;
            } else {
                ++(hit.write ? writeStops : readStops);
            }
            clearDebugHit(real->debug);
        }
        ASSERT_EQ(reference::difference(*real, *model, true), "") << "trial " << trial;
        ASSERT_EQ(recentInstructions(real->debug, kHistoryLength), historyTail(reference.executed))
            << "trial " << trial;
    }
    EXPECT_GT(passes, 10'000'000);
    EXPECT_GT(breakpointStops, 5'000);
    EXPECT_GT(breakpointStopsInHandlers, 150);
    EXPECT_GT(readStops, 1'000);
    EXPECT_GT(writeStops, 1'000);
    EXPECT_GT(stopsInSinglePasses, 800);
}

}  // namespace
}  // namespace vireo
