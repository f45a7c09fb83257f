// The debugger view's code window: where it starts (instructions are one or two words, so
// the way back from PC is not written in memory), its lines, and how it follows PC.
#include "frontend/debugger_view.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/number_format.h"
#include "core/opcode_table.h"
#include "support/scripted_emulator.h"

namespace vireo {
namespace {

using test::trimmed;

struct CodeWindow : ::testing::Test {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    SymbolTable symbols;

    CodeWindow() { initialiseMachine(*machine); }
    void put(Word address, std::initializer_list<Word> words) {
        for (Word word : words) {
            machine->bus.present[address] = true;
            machine->bus.memory[address++] = word;
        }
    }
    void names(std::string_view text) {
        std::string problem;
        ASSERT_TRUE(parseSymbolText(text, symbols, problem)) << problem;
    }
    void executed(std::initializer_list<Word> addresses) {
        setHistory(*machine, true);
        DebugPoints& debug = machine->debug;
        for (Word address : addresses)
            debug.history[static_cast<std::size_t>(historySlot(debug.historyCount++))] = address;
    }
};

// Below $0010 the guess finds NOPs, and three instructions above PC; a label or the
// executed instructions say where instructions surely start, and win with fewer.
TEST_F(CodeWindow, KnownStartsWinOverAGuess) {
    put(0x0010, {Op::LDAN, Op::JSR, Op::NOP, Op::NOP});
    EXPECT_EQ(codeWindowStart(*machine, symbols, 0x0013, 3), 0x000F) << "a guess alone";
    names("$0010 here\n");
    EXPECT_EQ(codeWindowStart(*machine, symbols, 0x0013, 3), 0x0010);
    SymbolTable none;
    symbols = none;
    executed({0x0010, 0x0012});
    EXPECT_EQ(codeWindowStart(*machine, symbols, 0x0013, 3), 0x0010);
}

TEST_F(CodeWindow, ShowsUpToTheInstructionsAskedForAbovePc) {
    put(0x0100, {Op::NOP, Op::LDAN, 1, Op::NOP, Op::LDAN, 2, Op::NOP, Op::NOP});
    executed({0x0100, 0x0101, 0x0103, 0x0104, 0x0106});
    EXPECT_EQ(codeWindowStart(*machine, symbols, 0x0107, 3), 0x0103);
    EXPECT_EQ(codeWindowStart(*machine, symbols, 0x0107, 1), 0x0106);
    EXPECT_EQ(codeWindowStart(*machine, symbols, 0x0107, 0), 0x0107);
    // Below $0100 nothing is known: the executed $0100 is the only start above PC.
    EXPECT_EQ(codeWindowStart(*machine, symbols, 0x0101, 3), 0x0100);
}

TEST_F(CodeWindow, LinesCarryLabelsOperandNamesAndWrapPastTheTop) {
    put(0xFFFD, {Op::JSR, 0x0002, Op::NOP});
    put(0x0000, {Op::NOP, Op::NOP, Op::HLT});
    machine->bus.present[0x0003] = false;
    names("$0000 zero\n$0002 two\n$0002 deux\n");
    const std::vector<CodeLine> lines = codeWindowLines(machine->bus, symbols, 0xFFFD, 7);
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    for (const CodeLine& line : lines) texts.push_back((line.label ? "L " : "I ") + line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "I $fffd [65533]  JSR    $0002 deux",
                         "I $ffff [65535]  NOP",
                         "L zero",
                         "I $0000 [00000]  NOP",
                         "I $0001 [00001]  NOP",
                         "L deux",
                         "I $0002 [00002]  HLT",
                     }))
        << "the last line is the instruction's, not its second name's";
    EXPECT_EQ(codeWindowLines(machine->bus, symbols, 0x0002, 4).back().text,
              "$0003 [00003]  OPEN BUS");
}

// The window keeps its place while PC moves inside it, and moves when PC leaves it.
TEST(DebuggerView, TheCodeWindowFollowsPc) {
    test::ScriptedEmulator h;
    Emulator& e = h.e();
    for (Word address = 0; address < 0x40; ++address) e.machine.bus.memory[address] = Op::NOP;
    const auto rowOf = [&](Word pc) {
        const std::string text = hexDec(pc);
        for (int y = kDebuggerPaneTop; y < kDebuggerPaneTop + kDebuggerPaneRows; ++y)
            if (h.row(y).find(text) != std::string::npos) return y;
        return -1;
    };
    e.machine.cpu.PC = 0x0010;
    drawDebuggerView(e, "");
    EXPECT_EQ(rowOf(0x0010), kDebuggerPaneTop + 3);  // three instructions above it
    EXPECT_EQ(h.row(rowOf(0x0010))[0], '\x10');
    e.machine.cpu.PC = 0x0015;
    drawDebuggerView(e, "");
    EXPECT_EQ(rowOf(0x0010), kDebuggerPaneTop + 3);
    EXPECT_EQ(h.row(rowOf(0x0015))[0], '\x10');
    EXPECT_EQ(h.row(rowOf(0x0010))[0], ' ');
    e.machine.cpu.PC = 0x0016;  // two lines from the bottom
    drawDebuggerView(e, "");
    EXPECT_EQ(rowOf(0x0010), kDebuggerPaneTop + 3);
    e.machine.cpu.PC = 0x0017;  // one: too close
    drawDebuggerView(e, "");
    EXPECT_EQ(rowOf(0x0017), kDebuggerPaneTop + 3);
    e.machine.cpu.PC = 0x0005;  // above the window
    drawDebuggerView(e, "");
    EXPECT_EQ(rowOf(0x0005), kDebuggerPaneTop + 3);
    EXPECT_EQ(trimmed(h.row(kBarRow)), "> \xBA" + std::string(77, '_'));
}

}  // namespace
}  // namespace vireo
