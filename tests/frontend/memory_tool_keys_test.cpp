// The main-menu keys of the monitor, dump mode and export mode.
#include <gtest/gtest.h>

#include "support/scripted_emulator.h"

namespace vireo {
namespace {

using test::ScriptedEmulator;
using test::trimmed;

struct ToolKeyCase {
    const char* keys;  // the menu key, then the keys that leave the tool
    int toolRow;
    const char* toolText;
};

TEST(MainMenu, MemoryToolKeysOpenTheirToolsAndComeBack) {
    const ToolKeyCase cases[] = {
        {"mx\r", 12, "$0000 [00000] :: $0000 [00000]"},
        {"dr", 3, "Dump tools menu"},
        {"ez", 3, "Memory export tool"},
    };
    for (const ToolKeyCase& c : cases) {
        ScriptedEmulator h;
        h.input.recordScreens = true;
        h.type(c.keys);
        EXPECT_EQ(runMainLoop(h.e()), 0);
        EXPECT_TRUE(h.input.script.empty()) << c.keys;
        ASSERT_GE(h.input.screensAtKeyWaits.size(), 3u) << c.keys;
        // The screen at the tool's first key wait, then the main menu again.
        EXPECT_EQ(trimmed(consoleRowText(h.input.screensAtKeyWaits[1], c.toolRow)), c.toolText);
        EXPECT_EQ(trimmed(h.row(4)), "Select a function to continue.") << c.keys;
        EXPECT_EQ(h.e().front.menuSelection, MenuSelection::Menu) << c.keys;
    }
}

TEST(MainMenu, MonitorChangesReachTheMachineAndTheSettings) {
    ScriptedEmulator h;
    h.type("m$1234\rn\rx\r");
    runMainLoop(h.e());
    EXPECT_EQ(h.e().machine.bus.memory[0], 0x1234);
    EXPECT_FALSE(h.e().settings.nextline);
}

}  // namespace
}  // namespace vireo
