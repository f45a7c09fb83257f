// The debugger in a real 80x25 terminal: an example assembled with its symbol file, run,
// stopped with F2, and taken through a breakpoint on a label, a step over a JSR, a finish,
// a watched word and a delete, on to the halt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_support.h"

namespace {

using namespace vireo::e2e;
namespace fs = std::filesystem;

// Types a command line at the debugger's prompt and Enter.
void command(const TmuxPane& pane, const std::string& line) {
    pane.sendKeys(shellQuoted(line) + " Enter");
}

// Whether row 1, the reason the machine stopped, reads `reason`.
bool stoppedFor(const TmuxPane& pane, const std::string& reason) {
    const std::vector<std::string> rows = pane.screen();
    return rows.size() >= 25 && rows[0].starts_with("Vireo debugger") &&
           rows[1].find_last_not_of(' ') + 1 == reason.size() && rows[1].starts_with(reason);
}

TEST(DebuggerEndToEnd, BreakOnALabelStepOverFinishWatchDeleteAndOnToTheHalt) {
    REQUIRE_TMUX();
    TmuxPane pane;
    const fs::path source = fs::path(VIREO_SOURCE_PATH) / "examples" / "stack.asm";
    const fs::path rom = pane.dir / "stack.ROM";
    const ShellResult assembled =
        runShell(shellQuoted(VIREO_ASM_BINARY_PATH) + " " + shellQuoted(source.string()) + " -o " +
                 shellQuoted(rom.string()) + " 2>&1");
    ASSERT_EQ(assembled.exitCode, 0) << assembled.output;
    ASSERT_TRUE(fs::exists(pane.dir / "stack.sym"));

    // The program runs at once and halts; Run runs it again, with F2 already typed.
    ASSERT_TRUE(pane.start(binary(), false, rom.string()));
    ASSERT_TRUE(waitFor([&] { return pane.showsText("System halted."); })) << pane.screenText();
    pane.sendKeys("Enter");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    pane.sendKeys("r F2");
    ASSERT_TRUE(waitFor([&] { return stoppedFor(pane, "Stopped by F2"); })) << pane.screenText();
    EXPECT_TRUE(pane.showsText("9 names from " + (pane.dir / "stack.sym").string()))
        << pane.screenText();
    EXPECT_TRUE(pane.showsText("\u25BA  $0401 [01025]  LDXN   $0434 title")) << pane.screenText();

    command(pane, "b print_line");
    ASSERT_TRUE(waitFor([&] {
        return pane.showsText("1  break $0410 [01040] print_line  hits 0");
    })) << pane.screenText();
    command(pane, "c");
    ASSERT_TRUE(waitFor([&] {
        return stoppedFor(pane, "Breakpoint 1 at $0410 [01040] print_line");
    })) << pane.screenText();
    EXPECT_TRUE(pane.showsText("\u25BA\u25A0 $0410 [01040]  PSHRT")) << pane.screenText();

    command(pane, "s");
    ASSERT_TRUE(waitFor([&] { return stoppedFor(pane, "Stepped from $0410 [01040] print_line"); }))
        << pane.screenText();
    EXPECT_TRUE(pane.showsText("\u25BA  $0411 [01041]  JSR    $0417 print_text"))
        << pane.screenText();
    command(pane, "n");  // print_text runs whole: the title is printed
    ASSERT_TRUE(waitFor([&] { return stoppedFor(pane, "Reached $0413 [01043] print_line+3"); }))
        << pane.screenText();
    command(pane, "f");
    ASSERT_TRUE(waitFor([&] { return stoppedFor(pane, "Returned to $0405 [01029] start+5"); }))
        << pane.screenText();

    // The word at the stack's base: JSPH pushes countdown's way back there.
    command(pane, "w $0100");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Watchpoint 2: $0100, writes"); }))
        << pane.screenText();
    command(pane, "c");
    ASSERT_TRUE(waitFor([&] {
        return stoppedFor(
            pane, "Watchpoint 2: $0100 written by the instruction at $0407: $0405 -> $0409");
    })) << pane.screenText();
    command(pane, "d *");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Deleted every breakpoint and watchpoint"); }))
        << pane.screenText();
    command(pane, "c");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("System halted."); })) << pane.screenText();
    EXPECT_TRUE(
        pane.showsText("Subroutines and the stack\n987654321123456789\n"
                       "Back at the top, with the stack as it was."))
        << pane.screenText();
    EXPECT_FALSE(pane.showsText("Vireo debugger")) << pane.screenText();
    pane.sendKeys("Enter");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    leaveThroughExit(pane);
    EXPECT_EQ(pane.sttyAfter(), pane.sttyBefore());
}

// The command line's --break on a label: the first Run stops there, and so does a Run from
// the menu, since the point stays set until another ROM file is loaded.
TEST(DebuggerEndToEnd, ABreakpointFromTheCommandLineStopsEveryRun) {
    REQUIRE_TMUX();
    TmuxPane pane;
    const std::string rom = (fs::path(VIREO_EXAMPLES_PATH) / "hello.ROM").string();
    ASSERT_TRUE(pane.start(binary(), false, {"--break", "done", rom}));
    const std::string reason = "Breakpoint 1 at $040c [01036] done";
    ASSERT_TRUE(waitFor([&] { return stoppedFor(pane, reason); })) << pane.screenText();
    EXPECT_TRUE(pane.showsText("1  break $040c [01036] done  hits 1")) << pane.screenText();
    command(pane, "c");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("System halted."); })) << pane.screenText();
    pane.sendKeys("Enter");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    pane.sendKeys("r");
    ASSERT_TRUE(waitFor([&] { return stoppedFor(pane, reason); })) << pane.screenText();
    EXPECT_TRUE(pane.showsText("1  break $040c [01036] done  hits 2")) << pane.screenText();
    pane.sendKeys("Escape");  // as c
    ASSERT_TRUE(waitFor([&] { return pane.showsText("System halted."); })) << pane.screenText();
    pane.sendKeys("Enter");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    leaveThroughExit(pane);
    EXPECT_EQ(pane.sttyAfter(), pane.sttyBefore());
}

}  // namespace
