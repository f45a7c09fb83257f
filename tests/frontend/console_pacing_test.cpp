// How often the run loop looks at the console (a key poll and a due frame), and the batches
// of passes it runs between two looks.
#include "frontend/console_pacing.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/scripted_console.h"

namespace vireo {
namespace {

// The calls after a look that say no, up to the next that says yes.
int quietCallsUntilDue(ConsolePacing& pacing, const Console& console) {
    int quiet = 0;
    while (!consoleServiceDue(pacing, console)) ++quiet;
    return quiet;
}

// A console without a backend counts passes as it does for a real terminal.
TEST(ConsolePacing, ARealTerminalIsLookedAtOnceInAStrideOfPasses) {
    Console console;
    ConsolePacing pacing;
    EXPECT_TRUE(consoleServiceDue(pacing, console)) << "the first pass looks";
    EXPECT_EQ(passesBeforeConsoleService(pacing, console),
              static_cast<int>(kConsoleServiceStride) - 1);
    EXPECT_EQ(quietCallsUntilDue(pacing, console), static_cast<int>(kConsoleServiceStride) - 1);
    EXPECT_GE(kConsoleServiceStride, 256u);
}

TEST(ConsolePacing, PassesSkippedAtOnceCountAsQuietCalls) {
    for (int skipped : {0, 1, 100, static_cast<int>(kConsoleServiceStride) - 1}) {
        Console console;
        ConsolePacing pacing;
        ASSERT_TRUE(consoleServiceDue(pacing, console));
        skipConsoleService(pacing, skipped);
        EXPECT_EQ(passesBeforeConsoleService(pacing, console),
                  static_cast<int>(kConsoleServiceStride) - 1 - skipped);
        EXPECT_EQ(quietCallsUntilDue(pacing, console),
                  static_cast<int>(kConsoleServiceStride) - 1 - skipped)
            << skipped;
    }
}

// A key wait or a sleep of the console: the next pass looks, whatever the count.
TEST(ConsolePacing, AfterAPauseTheNextPassLooks) {
    for (bool keyWait : {false, true}) {
        Console console;
        ConsolePacing pacing;
        ASSERT_TRUE(consoleServiceDue(pacing, console));
        if (keyWait) {
            nextKeyEvent(console);
        } else {
            sleepMilliseconds(console, 0);
        }
        EXPECT_EQ(passesBeforeConsoleService(pacing, console), 0) << keyWait;
        EXPECT_TRUE(consoleServiceDue(pacing, console)) << keyWait;
        EXPECT_EQ(passesBeforeConsoleService(pacing, console),
                  static_cast<int>(kConsoleServiceStride) - 1)
            << "counted from there on";
    }
}

// A script is looked at on every pass while it holds events or closes when it runs out;
// one that has run out and stays open is never looked at, so batches may run any length.
TEST(ConsolePacing, AScriptIsLookedAtOnEveryPassWhileItHasSomethingToSay) {
    test::ScriptedConsole h;
    ConsolePacing pacing;
    h.input.closeWhenEmpty = false;
    EXPECT_FALSE(consoleServiceDue(pacing, h.console));
    EXPECT_EQ(passesBeforeConsoleService(pacing, h.console), INT_MAX);
    h.type("k");
    EXPECT_TRUE(consoleServiceDue(pacing, h.console));
    EXPECT_EQ(passesBeforeConsoleService(pacing, h.console), 0);
    h.input.script.clear();
    h.input.closeWhenEmpty = true;
    EXPECT_TRUE(consoleServiceDue(pacing, h.console));
    EXPECT_EQ(passesBeforeConsoleService(pacing, h.console), 0);
    skipConsoleService(pacing, 0);
    EXPECT_TRUE(consoleServiceDue(pacing, h.console)) << "and again on the next pass";
}

}  // namespace
}  // namespace vireo
