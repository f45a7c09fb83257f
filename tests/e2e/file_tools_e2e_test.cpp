// The built program in a real terminal writing files: words stored in the monitor come back
// byte for byte in a memory dump, a ROM file, the byte pair and a disassembly listing.
#include <gtest/gtest.h>

#include <string>

#include "common/identity.h"
#include "e2e_support.h"

namespace {

using namespace vireo::e2e;

// Types `text` literally and ends it with Enter.
void enterLine(const TmuxPane& pane, const std::string& text) {
    // With -l, tmux sends the text literally, so words in it are not read as key names; the Enter
    // key is sent on its own.
    pane.sendKeys("-l " + shellQuoted(text));
    pane.sendKeys("Enter");
}

// Waits for `prompt`, then answers it.
void answer(const TmuxPane& pane, const std::string& prompt, const std::string& text) {
    // Each answer is typed only once its prompt is on screen, so it reaches the question it is
    // meant for.
    ASSERT_TRUE(waitFor([&] { return pane.showsText(prompt); })) << prompt << "\n"
                                                                 << pane.screenText();
    enterLine(pane, text);
}

// In the export menu: the exporter under `key` over $0000-$0002 into the files "out".
void exportFirstThreeWords(const TmuxPane& pane, const std::string& key,
                           const std::string& firstPrompt, const std::string& secondPrompt) {
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Memory export tool"); })) << pane.screenText();
    pane.sendKeys(key);
    // A begin of $0000 in hex and an end of 2 written without a $ cover the three words $0000 to
    // $0002.
    answer(pane, firstPrompt, "$0000");
    answer(pane, secondPrompt, "2");
    // Each exporter adds its own ending to out, which gives out.ROM, the pair out_HI.BIN and
    // out_LO.BIN, and out.TXT.
    answer(pane, "Filename? Press return to exit.", "out");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Done."); })) << pane.screenText();
    pane.sendKeys("Enter");
}

TEST(FileToolsEndToEnd, StoredWordsComeBackInEveryFile) {
    REQUIRE_TMUX();
    TmuxPane pane;
    ASSERT_TRUE(pane.start(binary()));
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();

    // $1a2b, then LDAI with the operand $4142; auto-newline moves on after each store.
    pane.sendKeys("m");
    answer(pane, "Use $ to denote hex.", "$1a2b");
    // 9 written without a $ is the word $0009, which the listing below shows as LDAI.
    answer(pane, "$0001 [00001] :: $0000 [00000]", "9");
    answer(pane, "$0002 [00002] :: $0000 [00000]", "$4142");
    // x leaves the monitor and returns to the main menu.
    answer(pane, "$0003 [00003] :: $0000 [00000]", "x");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();

    pane.sendKeys("e");
    exportFirstThreeWords(pane, "c", "ROM begin address?", "ROM end address?");
    exportFirstThreeWords(pane, "b", "ROM begin address?", "ROM end address?");
    exportFirstThreeWords(pane, "d", "Start address?", "End address?");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Memory export tool"); })) << pane.screenText();
    pane.sendKeys("r");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();

    pane.sendKeys("d");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Dump tools menu"); })) << pane.screenText();
    pane.sendKeys("m");
    answer(pane, "Start address? Use $ to denote hex.", "0");
    // 1 asks for one row of 16 words, so the dump holds the three stored words followed by 13 zero
    // words.
    answer(pane, "Number of bytes x16?", "1");
    answer(pane, "Filename? Press return to exit.", "out");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Done."); })) << pane.screenText();
    pane.sendKeys("Enter");
    ASSERT_TRUE(waitFor([&] { return pane.showsText("Dump tools menu"); })) << pane.screenText();
    pane.sendKeys("r");
    ASSERT_TRUE(waitFor([&] { return pane.showsMainMenu(); })) << pane.screenText();
    // The files are read only after the program has ended.
    leaveThroughExit(pane);

    EXPECT_EQ(readFile(pane.dir / "out.ROM"), "M0000=1a2b\r\nM0001=0009\r\nM0002=4142\r\n");
    // The explicit length of 3 keeps the zero byte in the string. The high halves 1a, 00, 41 and
    // the low halves 2b, 09, 42 split each of the three words.
    EXPECT_EQ(readFile(pane.dir / "out_HI.BIN"), std::string("\x1a\x00\x41", 3));
    EXPECT_EQ(readFile(pane.dir / "out_LO.BIN"), std::string("\x2b\x09\x42", 3));
    // $1a2b has a nonzero high byte, so it lists as an invalid opcode. LDAI takes $4142 as its
    // operand, so three words make only two listing lines. The span of 2 is the end minus the
    // start.
    EXPECT_EQ(readFile(pane.dir / "out.TXT"),
              "Vireo Emulator TXT Exporter v" + std::string(vireo::kVersion) +
                  "\r\n"
                  "This program spans 2 bytes from decimal address 0 to 2\r\n"
                  "\r\n"
                  "   Address   | Ins | Opr |ASCII| Instr. | Opr \r\n"
                  "-------------+-----+-----+-----+--------+-----\r\n"
                  "$0000 [00000] $1a2b       .+  \tInvalid opcode [HI]\r\n"
                  "$0001 [00001] $0009 $4142 ..AB\tLDAI\t $4142 *\r\n");
    std::string zeros;
    for (int i = 0; i < 13; ++i) zeros += " 0000";
    // The dump's character column groups the 16 words as 4, 4 and 8, and shows every byte below
    // $20, the zeros included, as a dot. The header names $0000 as both ends because only one row
    // was asked for.
    EXPECT_EQ(readFile(pane.dir / "out.mem"),
              "System memory dump $0000 [00000] to $0000 [00000]\r\n"
              "$ADDR\t +0   +1   +2   +3   +4   +5   +6   +7   +8   +9   +A   +B   +C   +D   "
              "+E   +F\r\n"
              "$0000\t1a2b 0009 4142" +
                  zeros + " :: .+..AB.. ........ ................\r\nEOF\r\n");
}

}  // namespace
