// How often the run loop looks at the console (a key poll and a due frame), and the batches
// of passes it runs between two looks.
#include <gtest/gtest.h>

#include <climits>

#include "console/console.h"
#include "support/headless_console.h"

namespace vireo {
namespace {

// The calls after a look that say no, up to the next that says yes.
int quietCallsUntilDue(Console& console) {
    int quiet = 0;
    while (!consoleServiceDue(console)) ++quiet;
    return quiet;
}

// A console without a script counts passes as it does for a real terminal.
TEST(ConsoleService, ARealTerminalIsLookedAtOnceInAStrideOfPasses) {
    Console console;
    EXPECT_TRUE(consoleServiceDue(console)) << "the first pass looks";
    EXPECT_EQ(passesBeforeConsoleService(console), static_cast<int>(kConsoleServiceStride) - 1);
    EXPECT_EQ(quietCallsUntilDue(console), static_cast<int>(kConsoleServiceStride) - 1);
    EXPECT_GE(kConsoleServiceStride, 256u);
}

TEST(ConsoleService, PassesSkippedAtOnceCountAsQuietCalls) {
    for (int skipped : {0, 1, 100, static_cast<int>(kConsoleServiceStride) - 1}) {
        Console console;
        ASSERT_TRUE(consoleServiceDue(console));
        skipConsoleService(console, skipped);
        EXPECT_EQ(passesBeforeConsoleService(console),
                  static_cast<int>(kConsoleServiceStride) - 1 - skipped);
        EXPECT_EQ(quietCallsUntilDue(console),
                  static_cast<int>(kConsoleServiceStride) - 1 - skipped)
            << skipped;
    }
}

TEST(ConsoleService, AfterAPauseTheNextPassLooks) {
    Console console;
    ASSERT_TRUE(consoleServiceDue(console));
    serviceConsoleOnNextPass(console);
    EXPECT_EQ(passesBeforeConsoleService(console), 0);
    EXPECT_TRUE(consoleServiceDue(console));
}

// A script is looked at on every pass while it holds events or closes when it runs out;
// one that has run out and stays open is never looked at, so batches may run any length.
TEST(ConsoleService, AScriptIsLookedAtOnEveryPassWhileItHasSomethingToSay) {
    testing::HeadlessConsole h;
    h.input.closeWhenEmpty = false;
    EXPECT_FALSE(consoleServiceDue(h.console));
    EXPECT_EQ(passesBeforeConsoleService(h.console), INT_MAX);
    h.type("k");
    EXPECT_TRUE(consoleServiceDue(h.console));
    EXPECT_EQ(passesBeforeConsoleService(h.console), 0);
    h.input.script.clear();
    h.input.closeWhenEmpty = true;
    EXPECT_TRUE(consoleServiceDue(h.console));
    EXPECT_EQ(passesBeforeConsoleService(h.console), 0);
}

}  // namespace
}  // namespace vireo
