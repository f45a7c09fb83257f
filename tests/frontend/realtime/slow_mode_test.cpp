// Slow mode on a real terminal (a pipe stands in for it) with the longest wait Setup
// accepts: keys end the wait between two iterations and are taken by the next poll, and Esc
// goes back to the menu without another wait. The run goes in a child process with an
// alarm, so that a wait that ignores the keys fails the test instead of hanging it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "frontend/run_fixture.h"
#include "frontend/startup.h"
#include "platform/posix/posix_terminal.h"

namespace vireo {
namespace {

// Whether the run went as it should; the exit code of the child.
int runSlowModeWithKeys() {
    int fds[2];
    if (::pipe(fds) != 0) return 2;
    PosixTerminal terminal;  // never opened: nothing is drawn, keys come from the pipe
    terminal.inputFd = fds[0];
    auto emulator = std::make_unique<Emulator>();
    Emulator& e = *emulator;
    e.console.backend = &terminal;
    startEmulator(e, {});
    loadProgram(e, 0, {Op::JMP, 0});
    if (!prepareRun(e)) return 3;
    // The first iteration polls and finds nothing; it does not wait yet.
    if (!runIteration(e)) return 4;
    e.settings.slowMode = true;
    e.settings.slowModeWaitMs = INT_MAX;
    // Typed before the second iteration, whose poll is not due: its wait ends at once.
    if (::write(fds[1], "k\x1b", 2) != 2) return 5;
    if (!runIteration(e)) return 6;
    if (!fifoEmpty(e.machine.input)) return 7;
    // The third iteration's poll takes "k"; its wait ends when the lone Esc has been
    // silent long enough to be a key.
    if (!runIteration(e)) return 8;
    if (e.machine.input.bytes.size() != 1 || e.machine.input.bytes.front() != 'k') return 9;
    // The fourth takes Esc: the run ends, and no wait follows.
    if (runIteration(e)) return 10;
    if (e.front.menuSelection != MenuSelection::Menu) return 11;
    return 0;
}

TEST(SlowMode, TheLongestWaitEndsWhenAKeyArrivesAndEscLeavesAtOnce) {
    EXPECT_EXIT(
        {
            ::alarm(30);  // a blind wait would last 24 days
            std::exit(runSlowModeWithKeys());
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vireo
