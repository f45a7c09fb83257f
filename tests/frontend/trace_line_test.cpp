/*
 * Tests of the trace line text. appendLogTraceLine and appendViewTraceLine each append one
 * newline-ended line for a TraceRecord: the cycle count in eight hex digits, the address in hex
 * and five-digit decimal, the instruction word, then the operand word or six blanks, and the
 * words' characters. The instruction text follows at kTraceTextColumn. The two forms share these
 * columns and differ in how they add branch, compare and wait notes. appendInterruptLine formats
 * an interrupt event, and makeTraceRecord builds a record from a Machine's state.
 */
#include "frontend/trace_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/opcode_table.h"

namespace vireo {
namespace {

// A record without an operand: 0x1A cycles print as $0000001a, and the operand word 0x4142 is set
// but must not show, because hasOperand stays false.
TraceRecord oneWord(const char* mnemonic) {
    TraceRecord record;
    record.totalCycles = 0x1A;
    record.instructionAddress = 0x0005;
    record.instructionWord = 0x0000;
    record.operandWord = 0x4142;
    record.text = TraceText{mnemonic, TraceNote::None};
    return record;
}

// A record with an operand, so the operand word prints after the instruction word and again after
// the mnemonic; address 0x0100 prints as $0100 [00256].
TraceRecord twoWords(const char* mnemonic, Word opcode, Word operand) {
    TraceRecord record;
    record.totalCycles = 0x12345678;
    record.instructionAddress = 0x0100;
    record.instructionWord = opcode;
    record.operandWord = operand;
    record.hasOperand = true;
    record.text = TraceText{mnemonic, TraceNote::None};
    return record;
}

std::string logLine(const TraceRecord& record) {
    std::string out;
    appendLogTraceLine(out, record);
    return out;
}

std::string viewLine(const TraceRecord& record) {
    std::string out;
    appendViewTraceLine(out, record);
    return out;
}

// Instruction word 0x0000 gives two '.' for its two non-printing bytes. The operand slot is six
// blanks, and the character field keeps four places, so NOP still starts at kTraceTextColumn. With
// no notes, the view line equals the log line.
TEST(TraceLine, OneWordInstructionHasSixBlanksForTheOperandAndTwoCharacters) {
    const std::string line = logLine(oneWord("NOP"));
    EXPECT_EQ(line, "$0000001a $0005 [00005] $0000       ..    NOP\n");
    EXPECT_EQ(line.find("NOP"), kTraceTextColumn);
    EXPECT_EQ(viewLine(oneWord("NOP")), line);
}

// 0x4142 shows as "AB" after the instruction word's "..". After the mnemonic come a tab, three
// blanks and the operand again.
TEST(TraceLine, TwoWordInstructionShowsItsOperandTwice) {
    const std::string line = logLine(twoWords("LDA", 0x0001, 0x4142));
    EXPECT_EQ(line, "$12345678 $0100 [00256] $0001 $4142 ..AB  LDA\t   $4142\n");
    EXPECT_EQ(line.find("LDA"), kTraceTextColumn);
}

// The " Instr. " field of both headers begins at the same column as the instruction text, so the
// header lines up over the trace.
TEST(TraceLine, InstructionTextStartsUnderItsHeaderColumn) {
    EXPECT_EQ(kLogColumnHeader.find(" Instr. "), kTraceTextColumn);
    EXPECT_EQ(kViewColumnHeader.find(" Instr. "), kTraceTextColumn);
}

// An empty text still leaves the tab and the operand. 0x0001 and 0x0200 together give "....",
// since none of their four bytes prints.
TEST(TraceLine, AccurateModeLeavesTheInstructionTextEmpty) {
    EXPECT_EQ(logLine(oneWord("")), "$0000001a $0005 [00005] $0000       ..    \n");
    EXPECT_EQ(logLine(twoWords("", 0x0001, 0x0200)),
              "$12345678 $0100 [00256] $0001 $0200 ....  \t   $0200\n");
}

// The log puts the calculated address first, then BRANCH TAKEN, each after a tab. The view puts
// BRANCH TAKEN first, after a blank, then the shortened address.
TEST(TraceLine, TakenBranchWithCalculatedAddressInBothOrders) {
    TraceRecord record = twoWords("BEI", 0x0058, 0x0300);
    record.calculatesAddress = true;
    record.calculatedAddress = 0x0400;
    record.branchTaken = true;
    const std::string start = "$12345678 $0100 [00256] $0058 $0300 .X..  BEI\t   $0300";
    EXPECT_EQ(logLine(record), start + "\tCALCULATED ADDRESS :: $0400\tBRANCH TAKEN\n");
    EXPECT_EQ(viewLine(record), start + " BRANCH TAKEN CALC. ADDR. :: $0400\n");
}

// The log spells GT, LT and EQ after three tabs in both shapes of record. The view writes G1 L0 E0
// after a tab and three blanks for a two-word record, but after two tabs and a blank for a
// one-word one.
TEST(TraceLine, CompareResultInBothForms) {
    TraceRecord record = twoWords("CPAN", 0x004B, 0x0041);
    record.compareDone = true;
    record.G = 1;
    const std::string start = "$12345678 $0100 [00256] $004b $0041 .K.A  CPAN\t   $0041";
    EXPECT_EQ(logLine(record), start + "\t\t\tRESULT OF COMPARE :: GT 1 LT 0 EQ 0\n");
    EXPECT_EQ(viewLine(record), start + "\t   RSLT. :: G1 L0 E0\n");

    TraceRecord oneWordCompare = oneWord("CPB");
    oneWordCompare.compareDone = true;
    oneWordCompare.E = 1;
    EXPECT_EQ(viewLine(oneWordCompare),
              "$0000001a $0005 [00005] $0000       ..    CPB\t\t RSLT. :: G0 L0 E1\n");
    EXPECT_EQ(logLine(oneWordCompare),
              "$0000001a $0005 [00005] $0000       ..    CPB\t\t\tRESULT OF "
              "COMPARE :: GT 0 LT 0 EQ 1\n");
}

// The WaitLineHigh note adds a second line to both forms. Only the view adds a third line from
// waitLine: WAITING with waitLine left as it is, and NOT WAITING once it is Low.
TEST(TraceLine, WaitShowsTheLineLevelInTheViewOnly) {
    TraceRecord record = oneWord("WAIT");
    record.text.note = TraceNote::WaitLineHigh;
    record.waitSeen = true;
    const std::string start =
        "$0000001a $0005 [00005] $0000       ..    WAIT\t\t\tWAIT LINE ALWAYS HIGH\n\tThe WAIT "
        "line and instruction are not fully emulated\n";
    EXPECT_EQ(logLine(record), start);
    EXPECT_EQ(viewLine(record), start + "\t\t WAITING\n");
    record.waitLine = WaitLine::Low;
    EXPECT_EQ(viewLine(record), start + "\t\t NOT WAITING\n");
}

// The last field of an event puts NR before the first tab. External2 shows as I: 2 and Software as
// I: S, the source picks the closing text, and the target prints in hex and five-digit decimal.
TEST(TraceLine, InterruptLines) {
    using Source = InterruptEvent::Source;
    struct Case {
        InterruptEvent event;
        const char* expected;
    };
    const Case cases[] = {
        {{Source::TerminalInput, InterruptKind::External2, 1, 0x0100, false},
         "\tINT\tI: 2\tC: 1\tJUMP TO: $0100 [00256]\tFIFO DATA PULSE\n"},
        {{Source::TerminalInput, InterruptKind::External2, 1, 0x0100, true},
         "NR\tINT\tI: 2\tC: 1\tJUMP TO: $0100 [00256]\tFIFO DATA PULSE\n"},
        {{Source::PendingService, InterruptKind::Software, 0, 0xfffa, false},
         "\tINT\tI: S\tC: 0\tJUMP TO: $fffa [65530]\tUNKNOWN OR DELATED\n"},
        {{Source::TimerB, InterruptKind::External2, 4, 0x0042, false},
         "\tINT\tI: 2\tC: 4\tJUMP TO: $0042 [00066]\tTIMER B PULSE\n"},
        {{Source::TimerB, InterruptKind::External2, 4, 0x0042, true},
         "NR\tINT\tI: 2\tC: 4\tJUMP TO: $0042 [00066]\tTIMER B PULSE\n"},
    };
    for (const Case& c : cases) {
        std::string line;
        appendInterruptLine(line, c.event);
        EXPECT_EQ(line, c.expected);
    }
}

// The instruction sits at 0xFFFF, so its operand comes from 0x0000 after the address wraps.
// Nothing is present at 0xFFFF, yet the line shows $0001, the stored word. "...4" comes from
// 0x0001 (two '.') and 0x1234 (0x12 as '.', 0x34 as '4').
TEST(TraceLine, RecordTakesTheStoredWordsAndWrapsTheOperandAddress) {
    auto machine = std::make_unique<Machine>();
    initialiseMachine(*machine);
    machine->bus.memory[0xFFFF] = Op::LDA;
    machine->bus.present[0xFFFF] = false;  // stored words, not what the bus would read
    machine->bus.memory[0x0000] = 0x1234;
    machine->cpu.instructionAddress = 0xFFFF;
    machine->cpu.hasOperand = true;
    machine->cpu.totalCycles = 7;
    const TraceRecord record =
        makeTraceRecord(*machine, Settings{}, TraceText{"LDA", TraceNote::None});
    EXPECT_EQ(logLine(record), "$00000007 $ffff [65535] $0001 $1234 ...4  LDA\t   $1234\n");
}

}  // namespace
}  // namespace vireo
