// The instruction set, one table row per behaviour: the machine before, the instruction
// words, and the registers, flags, memory, IV, PC and cycles after. Every row runs twice:
// through runMachinePass (the run loop's way) and through step on its own.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/settings.h"
#include "core/engine.h"
#include "core/opcode_table.h"
#include "core_test_support.h"

namespace vireo {
namespace {

// One memory word as an address and its value. The same shape serves for words written into memory
// before the step and for words whose value is checked afterwards.
struct Cell {
    Word address;
    Word value;
};

// Each register is optional, so a row names only the ones it cares about. In `before`, an empty
// entry leaves the started machine's value in place. In `after`, an empty entry leaves the
// register unchecked, except that checkAfter always checks IV and PC, each with its own fallback.
struct Registers {
    // prepare never reads before.PC, because the step always starts at the row's `at`. When
    // after.PC is empty, expectedPcAfter derives it. When after.IV is empty, it falls back to
    // before.IV or zero rather than going unchecked.
    std::optional<Word> A{}, B{}, X{}, Y{}, RTS{}, IRS{}, SP{}, IV{}, PC{};
};

// One table row, written with C++20 designated initializers. Those must name fields in declaration
// order, so a new field must go where rows can name it in that order. Each default here is what a
// row gets by leaving the field out.
struct InstructionCase {
    // Printed by PrintTo, prefixed to every failure message and turned into the test name. It must
    // be a non-null, terminated string, because the name generator walks it up to its terminator.
    const char* name;
    // The instruction's words, placed at `at`; a row of two words expects hasOperand.
    std::vector<Word> program;
    // Applied by prepare before the step: only the named registers are loaded, and PC is never
    // taken from here.
    Registers before{};
    // Space-separated flag names handed to test::setFlags once the registers are loaded, e.g. "C
    // Z" for the CLC row.
    const char* flagsBefore = "";
    // Written before the absent and protect marks and before the program. A cell at an address the
    // program occupies is therefore overwritten by the instruction word.
    std::vector<Cell> memory{};   // raw words before the step
    // Cleared in bus.present after `memory` is written, so a seeded value stays in bus.memory
    // while the address counts as absent. Program addresses are marked present again afterwards,
    // so listing one here has no effect. In the RSP row, $FFFE absent leads to SP $FFFF.
    std::vector<Word> absent{};   // addresses with nothing present
    // Marked in bus.writeProtect after seeding. The STBISY row protects $05FF and expects its
    // seeded $1234 to survive the store.
    std::vector<Word> protect{};  // write-protected addresses
    // The state both paths must reach. Registers A to IRS are checked only where named, while IV,
    // PC, flags, cycles, latches and the note are checked on every row.
    Registers after{};
    // Compared with test::flagText of the machine through test::normalisedFlags, so any flag not
    // listed must be clear after the step. For example, CLE starting from "E G L Z C" must leave
    // only "C".
    const char* flagsAfter = "";  // exactly the flags set afterwards
    // Only these addresses are checked. A row about a lost or refused write lists the address with
    // the value it must still hold, as STB to $FFFA expecting $0000 there after the store.
    std::vector<Cell> memoryAfter{};
    // Checked three ways: against instructionCycles after either path, against totalCycles after a
    // pass, and as the amount both timers must have run down after a pass.
    std::uint32_t cycles = 0;
    // Compared with the note in the returned TraceText. Most rows expect TraceNote::None; only the
    // RTS, RTI and WAIT rows name another note.
    TraceNote note = TraceNote::None;
    // Expected value of cpu.branchTaken. It stays false for branches not taken and for jumps,
    // calls and returns, which rows mark through the pcLoaded latch instead.
    bool branchTaken = false;
    // Where the first program word goes and where PC starts. kAfterOneWord and kAfterTwoWords
    // assume this default of $0010, so the two rows with another `at` (JSR at $FFFF and HLT at
    // $0005) both give after.PC explicitly.
    Word at = 0x0010;
    // Copied into the Settings of both tests. Only one WAIT row sets Low; every other row,
    // including the other WAIT row, runs with the line High.
    WaitLine waitLine = WaitLine::High;
    // Exactly the step latches set afterwards, of pcLoaded, calculatesAddress, compareDone
    // and waitSeen.
    const char* latches = "";
};

// GoogleTest finds this overload by argument-dependent lookup, since it sits in the same namespace
// as InstructionCase. It prints the row's name in parameterised failure output instead of a dump
// of the struct's bytes.
void PrintTo(const InstructionCase& c, std::ostream* os) { *os << c.name; }

// $0010 plus one word: the PC expected after a one-word instruction placed at the default `at`.
constexpr Word kAfterOneWord = 0x0011;
// $0010 plus two words: the PC expected after an instruction with an operand placed at the default
// `at`.
constexpr Word kAfterTwoWords = 0x0012;

// The set step latches as space-separated names, in a fixed order.
std::string latchText(const MachineState& cpu) {
    // The result must match the row's latches string character for character. A row therefore
    // lists its latches in the order of the calls below, one space apart, e.g. "pcLoaded
    // calculatesAddress". With no latch set the result is "", the field's default.
    std::string out;
    // A space is added only when something is already written, so the text never starts or ends
    // with a space.
    auto add = [&out](bool set, const char* name) {
        if (!set) return;
        if (!out.empty()) out += ' ';
        out += name;
    };
    // The order of these calls fixes the order of the names in the text and in every row's latches
    // string.
    add(cpu.pcLoaded, "pcLoaded");
    add(cpu.calculatesAddress, "calculatesAddress");
    add(cpu.compareDone, "compareDone");
    add(cpu.waitSeen, "waitSeen");
    return out;
}

// clang-format off
const std::vector<InstructionCase> kCases = {
    // ---- Loads
    {.name = "LDA loads and clears Z", .program = {Op::LDA, 0x0500}, .flagsBefore = "Z",
     .memory = {{0x0500, 0x1234}}, .after = {.A = 0x1234, .PC = kAfterTwoWords}, .cycles = 3},
    {.name = "LDB of zero sets Z", .program = {Op::LDB, 0x0500}, .before = {.B = 7},
     .after = {.B = 0}, .flagsAfter = "Z", .cycles = 3},
    {.name = "LDX from absent $3000 gives $FFFF, Z clear", .program = {Op::LDX, 0x3000},
     .flagsBefore = "Z", .after = {.X = 0xFFFF}, .cycles = 3},
    {.name = "LDY direct", .program = {Op::LDY, 0x0500}, .memory = {{0x0500, 0x0042}},
     .after = {.Y = 0x0042}, .cycles = 3},
    {.name = "LDAN immediate", .program = {Op::LDAN, 0xBEEF}, .after = {.A = 0xBEEF}, .cycles = 2},
    {.name = "LDBN immediate", .program = {Op::LDBN, 0x0001}, .after = {.B = 1}, .cycles = 2},
    {.name = "LDXN immediate", .program = {Op::LDXN, 0x8000}, .after = {.X = 0x8000}, .cycles = 2},
    {.name = "LDYN of zero sets Z", .program = {Op::LDYN, 0x0000}, .before = {.Y = 5},
     .after = {.Y = 0}, .flagsAfter = "Z", .cycles = 2},
    {.name = "LDAI indirect, IV = pointer", .program = {Op::LDAI, 0x0500},
     .memory = {{0x0500, 0x0600}, {0x0600, 0x4242}}, .after = {.A = 0x4242, .IV = 0x0600},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "LDAI through an absent pointer reads $FFFF", .program = {Op::LDAI, 0x3000},
     .before = {.A = 9}, .after = {.A = 0, .IV = 0xFFFF}, .flagsAfter = "Z", .cycles = 5,
     .latches = "calculatesAddress"},
    {.name = "LDBI", .program = {Op::LDBI, 0x0500}, .memory = {{0x0500, 0x0600}, {0x0600, 3}},
     .after = {.B = 3, .IV = 0x0600}, .cycles = 5, .latches = "calculatesAddress"},
    {.name = "LDXI", .program = {Op::LDXI, 0x0500}, .memory = {{0x0500, 0x0600}, {0x0600, 4}},
     .after = {.X = 4, .IV = 0x0600}, .cycles = 5, .latches = "calculatesAddress"},
    {.name = "LDYI", .program = {Op::LDYI, 0x0500}, .memory = {{0x0500, 0x0600}, {0x0600, 5}},
     .after = {.Y = 5, .IV = 0x0600}, .cycles = 5, .latches = "calculatesAddress"},
    {.name = "LDAAX", .program = {Op::LDAAX, 0x0500}, .before = {.X = 2},
     .memory = {{0x0502, 0x0021}}, .after = {.A = 0x0021, .IV = 0x0502}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDAAY", .program = {Op::LDAAY, 0x0500}, .before = {.Y = 3},
     .memory = {{0x0503, 0x0022}}, .after = {.A = 0x0022, .IV = 0x0503}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDBAX wraps past $FFFF", .program = {Op::LDBAX, 0xFFFF}, .before = {.X = 2},
     .memory = {{0x0001, 0x7777}}, .after = {.B = 0x7777, .IV = 0x0001}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDBAY", .program = {Op::LDBAY, 0x0500}, .before = {.Y = 1},
     .memory = {{0x0501, 0x0023}}, .after = {.B = 0x0023, .IV = 0x0501}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDASX", .program = {Op::LDASX, 0x0505}, .before = {.X = 5},
     .memory = {{0x0500, 0x0024}}, .after = {.A = 0x0024, .IV = 0x0500}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDASY wraps below $0000", .program = {Op::LDASY, 0x0001}, .before = {.Y = 2},
     .after = {.A = 0, .IV = 0xFFFF}, .flagsAfter = "Z", .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDBSX", .program = {Op::LDBSX, 0x0505}, .before = {.X = 1},
     .memory = {{0x0504, 0x0025}}, .after = {.B = 0x0025, .IV = 0x0504}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDBSY", .program = {Op::LDBSY, 0x0505}, .before = {.Y = 2},
     .memory = {{0x0503, 0x0026}}, .after = {.B = 0x0026, .IV = 0x0503}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDAIAX", .program = {Op::LDAIAX, 0x0500}, .before = {.X = 3},
     .memory = {{0x0500, 0x0600}, {0x0603, 9}}, .after = {.A = 9, .IV = 0x0603}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "LDAIAX through an absent pointer uses $FFFF + X", .program = {Op::LDAIAX, 0x3000},
     .before = {.X = 1}, .memory = {{0x0000, 0x2222}}, .after = {.A = 0x2222, .IV = 0x0000},
     .cycles = 4, .latches = "calculatesAddress"},
    {.name = "LDAIAY", .program = {Op::LDAIAY, 0x0500}, .before = {.Y = 1},
     .memory = {{0x0500, 0x0600}, {0x0601, 8}}, .after = {.A = 8, .IV = 0x0601}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "LDBIAX", .program = {Op::LDBIAX, 0x0500}, .before = {.X = 2},
     .memory = {{0x0500, 0x0600}, {0x0602, 7}}, .after = {.B = 7, .IV = 0x0602}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "LDBIAY", .program = {Op::LDBIAY, 0x0500}, .before = {.Y = 4},
     .memory = {{0x0500, 0x0600}, {0x0604, 6}}, .after = {.B = 6, .IV = 0x0604}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "LDAISX", .program = {Op::LDAISX, 0x0500}, .before = {.X = 1},
     .memory = {{0x0500, 0x0600}, {0x05FF, 5}}, .after = {.A = 5, .IV = 0x05FF}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "LDAISY", .program = {Op::LDAISY, 0x0500}, .before = {.Y = 2},
     .memory = {{0x0500, 0x0600}, {0x05FE, 4}}, .after = {.A = 4, .IV = 0x05FE}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "LDBISX", .program = {Op::LDBISX, 0x0500}, .before = {.X = 3},
     .memory = {{0x0500, 0x0600}, {0x05FD, 3}}, .after = {.B = 3, .IV = 0x05FD}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "LDBISY", .program = {Op::LDBISY, 0x0500}, .before = {.Y = 1},
     .memory = {{0x0500, 0x0600}, {0x05FF, 0x1111}}, .after = {.B = 0x1111, .IV = 0x05FF},
     .cycles = 4, .latches = "calculatesAddress"},

    // ---- Stores, moves, exchanges
    {.name = "STA keeps the flags", .program = {Op::STA, 0x0500}, .before = {.A = 0xABCD},
     .flagsBefore = "Z C", .flagsAfter = "Z C", .memoryAfter = {{0x0500, 0xABCD}}, .cycles = 3},
    {.name = "STA to absent $3000 is lost", .program = {Op::STA, 0x3000}, .before = {.A = 1},
     .memoryAfter = {{0x3000, 0xA5A5}}, .cycles = 3},
    {.name = "STB to protected $FFFA is refused", .program = {Op::STB, 0xFFFA},
     .before = {.B = 5}, .memoryAfter = {{0xFFFA, 0x0000}}, .cycles = 3},
    {.name = "STX", .program = {Op::STX, 0x0500}, .before = {.X = 6},
     .memoryAfter = {{0x0500, 6}}, .cycles = 3},
    {.name = "STY", .program = {Op::STY, 0x0500}, .before = {.Y = 7},
     .memoryAfter = {{0x0500, 7}}, .cycles = 3},
    {.name = "STS stores the flags as they were", .program = {Op::STS, 0x0500},
     .flagsBefore = "Z C R U2", .flagsAfter = "Z C R U2",
     .memoryAfter = {{0x0500, 0xF505}}, .cycles = 3},
    {.name = "STAAX", .program = {Op::STAAX, 0x0500}, .before = {.A = 1, .X = 2},
     .after = {.IV = 0x0502}, .memoryAfter = {{0x0502, 1}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STAAY", .program = {Op::STAAY, 0x0500}, .before = {.A = 2, .Y = 4},
     .after = {.IV = 0x0504}, .memoryAfter = {{0x0504, 2}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STBAX", .program = {Op::STBAX, 0x0500}, .before = {.B = 3, .X = 1},
     .after = {.IV = 0x0501}, .memoryAfter = {{0x0501, 3}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STBAY", .program = {Op::STBAY, 0x0500}, .before = {.B = 4, .Y = 3},
     .after = {.IV = 0x0503}, .memoryAfter = {{0x0503, 4}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STASX", .program = {Op::STASX, 0x0510}, .before = {.A = 5, .X = 0x10},
     .after = {.IV = 0x0500}, .memoryAfter = {{0x0500, 5}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STASY", .program = {Op::STASY, 0x0510}, .before = {.A = 6, .Y = 1},
     .after = {.IV = 0x050F}, .memoryAfter = {{0x050F, 6}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STBSX", .program = {Op::STBSX, 0x0510}, .before = {.B = 7, .X = 0x10},
     .after = {.IV = 0x0500}, .memoryAfter = {{0x0500, 7}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STBSY", .program = {Op::STBSY, 0x0510}, .before = {.B = 8, .Y = 2},
     .after = {.IV = 0x050E}, .memoryAfter = {{0x050E, 8}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STAI", .program = {Op::STAI, 0x0500}, .before = {.A = 3},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x0600}, .memoryAfter = {{0x0600, 3}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STBI", .program = {Op::STBI, 0x0500}, .before = {.B = 4},
     .memory = {{0x0500, 0x0601}}, .after = {.IV = 0x0601}, .memoryAfter = {{0x0601, 4}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STXI", .program = {Op::STXI, 0x0500}, .before = {.X = 5},
     .memory = {{0x0500, 0x0602}}, .after = {.IV = 0x0602}, .memoryAfter = {{0x0602, 5}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STYI through an absent pointer hits protected $FFFF", .program = {Op::STYI, 0x3000},
     .before = {.Y = 4}, .after = {.IV = 0xFFFF}, .memoryAfter = {{0xFFFF, 0}}, .cycles = 5,
     .latches = "calculatesAddress"},
    {.name = "STAIAX", .program = {Op::STAIAX, 0x0500}, .before = {.A = 1, .X = 1},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x0601}, .memoryAfter = {{0x0601, 1}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STAIAY", .program = {Op::STAIAY, 0x0500}, .before = {.A = 2, .Y = 2},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x0602}, .memoryAfter = {{0x0602, 2}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STBIAX", .program = {Op::STBIAX, 0x0500}, .before = {.B = 3, .X = 3},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x0603}, .memoryAfter = {{0x0603, 3}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STBIAY", .program = {Op::STBIAY, 0x0500}, .before = {.B = 8, .Y = 2},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x0602}, .memoryAfter = {{0x0602, 8}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STAISX", .program = {Op::STAISX, 0x0500}, .before = {.A = 6, .X = 1},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x05FF}, .memoryAfter = {{0x05FF, 6}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STAISY", .program = {Op::STAISY, 0x0500}, .before = {.A = 7, .Y = 2},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x05FE}, .memoryAfter = {{0x05FE, 7}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STBISX", .program = {Op::STBISX, 0x0500}, .before = {.B = 8, .X = 3},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x05FD}, .memoryAfter = {{0x05FD, 8}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STBISY to a protected word", .program = {Op::STBISY, 0x0500},
     .before = {.B = 9, .Y = 1}, .memory = {{0x0500, 0x0600}, {0x05FF, 0x1234}},
     .protect = {0x05FF}, .after = {.IV = 0x05FF}, .memoryAfter = {{0x05FF, 0x1234}}, .cycles = 5,
     .latches = "calculatesAddress"},
    {.name = "MOVA stores, clears A and sets Z", .program = {Op::MOVA, 0x0500}, .before = {.A = 9},
     .after = {.A = 0}, .flagsAfter = "Z", .memoryAfter = {{0x0500, 9}}, .cycles = 3},
    {.name = "MOVB to a protected word still clears B", .program = {Op::MOVB, 0xFFFB},
     .before = {.B = 9}, .after = {.B = 0}, .flagsAfter = "Z",
     .memoryAfter = {{0xFFFB, 0}}, .cycles = 3},
    {.name = "MOVX", .program = {Op::MOVX, 0x0500}, .before = {.X = 3}, .after = {.X = 0},
     .flagsAfter = "Z", .memoryAfter = {{0x0500, 3}}, .cycles = 3},
    {.name = "MOVY", .program = {Op::MOVY, 0x0500}, .before = {.Y = 4}, .after = {.Y = 0},
     .flagsAfter = "Z", .memoryAfter = {{0x0500, 4}}, .cycles = 3},
    {.name = "SWA exchanges, IV = old A", .program = {Op::SWA, 0x0500}, .before = {.A = 1},
     .flagsBefore = "Z", .memory = {{0x0500, 2}}, .after = {.A = 2, .IV = 1},
     .memoryAfter = {{0x0500, 1}}, .cycles = 4},
    {.name = "SWB with a protected word only reads", .program = {Op::SWB, 0xFFFD},
     .before = {.B = 1}, .after = {.B = 0x41FF, .IV = 1}, .memoryAfter = {{0xFFFD, 0x41FF}},
     .cycles = 4},
    {.name = "SWX with an absent word gives $FFFF", .program = {Op::SWX, 0x3000},
     .before = {.X = 0}, .after = {.X = 0xFFFF, .IV = 0}, .memoryAfter = {{0x3000, 0xA5A5}},
     .cycles = 4},
    {.name = "SWY receiving zero sets Z", .program = {Op::SWY, 0x0500}, .before = {.Y = 5},
     .after = {.Y = 0, .IV = 5}, .flagsAfter = "Z", .memoryAfter = {{0x0500, 5}},
     .cycles = 4},

    // ---- Arithmetic
    {.name = "ADD carries out: A = 0, C, Z", .program = {Op::ADD}, .before = {.A = 0xFFFF, .B = 1},
     .after = {.A = 0, .PC = kAfterOneWord}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "ADD keeps a set C (sticky)", .program = {Op::ADD}, .before = {.A = 1, .B = 1},
     .flagsBefore = "C Z", .after = {.A = 2}, .flagsAfter = "C", .cycles = 1},
    {.name = "SUB borrows: A = $FFFF, C", .program = {Op::SUB}, .before = {.A = 0, .B = 1},
     .after = {.A = 0xFFFF}, .flagsAfter = "C", .cycles = 1},
    {.name = "SUB to zero", .program = {Op::SUB}, .before = {.A = 5, .B = 5}, .after = {.A = 0},
     .flagsAfter = "Z", .cycles = 1},
    {.name = "ADN", .program = {Op::ADN, 5}, .before = {.A = 3}, .after = {.A = 8}, .cycles = 2},
    {.name = "SUN borrows", .program = {Op::SUN, 5}, .before = {.A = 3}, .after = {.A = 0xFFFE},
     .flagsAfter = "C", .cycles = 2},
    {.name = "ADM, IV = operand value", .program = {Op::ADM, 0x0500}, .before = {.A = 1},
     .memory = {{0x0500, 0x10}}, .after = {.A = 0x11, .IV = 0x10}, .cycles = 3},
    {.name = "SUM to zero", .program = {Op::SUM, 0x0500}, .before = {.A = 1},
     .memory = {{0x0500, 1}}, .after = {.A = 0, .IV = 1}, .flagsAfter = "Z", .cycles = 3},
    {.name = "ADI, IV = operand value", .program = {Op::ADI, 0x0500}, .before = {.A = 1},
     .memory = {{0x0500, 0x0600}, {0x0600, 7}}, .after = {.A = 8, .IV = 7}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "SUI through an absent pointer", .program = {Op::SUI, 0x3000}, .before = {.A = 5},
     .after = {.A = 5, .IV = 0}, .cycles = 4, .latches = "calculatesAddress"},
    {.name = "IN16 carries", .program = {Op::IN16}, .before = {.A = 0xFFF8}, .after = {.A = 8},
     .flagsAfter = "C", .cycles = 1},
    {.name = "DE16 to zero", .program = {Op::DE16}, .before = {.A = 0x10}, .after = {.A = 0},
     .flagsAfter = "Z", .cycles = 1},
    {.name = "INC wraps: C and Z", .program = {Op::INC}, .before = {.A = 0xFFFF}, .after = {.A = 0},
     .flagsAfter = "Z C", .cycles = 1},
    {.name = "INC clears Z", .program = {Op::INC}, .before = {.A = 0}, .flagsBefore = "Z",
     .after = {.A = 1}, .cycles = 1},
    {.name = "DEC to zero leaves C", .program = {Op::DEC}, .before = {.A = 1}, .after = {.A = 0},
     .flagsAfter = "Z", .cycles = 1},
    {.name = "DEC wraps: C", .program = {Op::DEC}, .before = {.A = 0}, .after = {.A = 0xFFFF},
     .flagsAfter = "C", .cycles = 1},
    {.name = "INX keeps a set Z", .program = {Op::INX}, .before = {.X = 5}, .flagsBefore = "Z",
     .after = {.X = 6}, .flagsAfter = "Z", .cycles = 1},
    {.name = "INX wraps: C and Z", .program = {Op::INX}, .before = {.X = 0xFFFF},
     .after = {.X = 0}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "DEX to zero sets Z", .program = {Op::DEX}, .before = {.X = 1}, .after = {.X = 0},
     .flagsAfter = "Z", .cycles = 1},
    {.name = "INY leaves Z clear", .program = {Op::INY}, .before = {.Y = 1}, .after = {.Y = 2},
     .cycles = 1},
    {.name = "DEY wraps: C, Z kept", .program = {Op::DEY}, .before = {.Y = 0}, .flagsBefore = "Z",
     .after = {.Y = 0xFFFF}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "INB wraps: C, Z untouched", .program = {Op::INB}, .before = {.B = 0xFFFF},
     .after = {.B = 0}, .flagsAfter = "C", .cycles = 1},
    {.name = "DEB wraps: C", .program = {Op::DEB}, .before = {.B = 0}, .flagsBefore = "Z",
     .after = {.B = 0xFFFF}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "INM", .program = {Op::INM, 0x0500}, .memory = {{0x0500, 4}}, .after = {.IV = 5},
     .memoryAfter = {{0x0500, 5}}, .cycles = 4},
    {.name = "INM wraps: C and Z", .program = {Op::INM, 0x0500}, .memory = {{0x0500, 0xFFFF}},
     .after = {.IV = 0}, .flagsAfter = "Z C", .memoryAfter = {{0x0500, 0}}, .cycles = 4},
    {.name = "INM on an absent word: C, Z, IV = 0", .program = {Op::INM, 0x3000},
     .after = {.IV = 0}, .flagsAfter = "Z C", .memoryAfter = {{0x3000, 0xA5A5}}, .cycles = 4},
    {.name = "INM on a protected word still sets the flags", .program = {Op::INM, 0xFFFA},
     .memory = {{0xFFFA, 0xFFFF}}, .after = {.IV = 0}, .flagsAfter = "Z C",
     .memoryAfter = {{0xFFFA, 0xFFFF}}, .cycles = 4},
    {.name = "DEM on an absent word: IV = $FFFE, no flags", .program = {Op::DEM, 0x3000},
     .after = {.IV = 0xFFFE}, .memoryAfter = {{0x3000, 0xA5A5}}, .cycles = 4},
    {.name = "DEM to zero", .program = {Op::DEM, 0x0500}, .memory = {{0x0500, 1}},
     .after = {.IV = 0}, .flagsAfter = "Z", .memoryAfter = {{0x0500, 0}}, .cycles = 4},
    {.name = "DEM wraps: C", .program = {Op::DEM, 0x0500}, .after = {.IV = 0xFFFF},
     .flagsAfter = "C", .memoryAfter = {{0x0500, 0xFFFF}}, .cycles = 4},

    // ---- Logic, shifts, rotates
    {.name = "AND to zero", .program = {Op::AND}, .before = {.A = 0xF0F0, .B = 0x0F0F},
     .after = {.A = 0}, .flagsAfter = "Z", .cycles = 1},
    {.name = "OR clears Z", .program = {Op::OR}, .before = {.A = 0xF000, .B = 0x000F},
     .flagsBefore = "Z", .after = {.A = 0xF00F}, .cycles = 1},
    {.name = "NGT of $FFFF, C kept", .program = {Op::NGT}, .before = {.A = 0xFFFF},
     .flagsBefore = "C", .after = {.A = 0}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "XOR", .program = {Op::XOR}, .before = {.A = 0xFF00, .B = 0x0FF0},
     .after = {.A = 0xF0F0}, .cycles = 1},
    {.name = "SHL $8001: $0002, C", .program = {Op::SHL}, .before = {.A = 0x8001},
     .after = {.A = 0x0002}, .flagsAfter = "C", .cycles = 1},
    {.name = "SHL clears C", .program = {Op::SHL}, .before = {.A = 0x4000}, .flagsBefore = "C",
     .after = {.A = 0x8000}, .cycles = 1},
    {.name = "SHR $8001: $4000, C", .program = {Op::SHR}, .before = {.A = 0x8001},
     .after = {.A = 0x4000}, .flagsAfter = "C", .cycles = 1},
    {.name = "ROL $8001: $0003, C untouched", .program = {Op::ROL}, .before = {.A = 0x8001},
     .after = {.A = 0x0003}, .cycles = 1},
    {.name = "RLC shifts C in and bit 15 out", .program = {Op::RLC}, .before = {.A = 0x8000},
     .after = {.A = 0}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "RLC with C set", .program = {Op::RLC}, .before = {.A = 0x0001}, .flagsBefore = "C",
     .after = {.A = 0x0003}, .cycles = 1},
    {.name = "ROR $0001: $8000, C untouched", .program = {Op::ROR}, .before = {.A = 0x0001},
     .after = {.A = 0x8000}, .cycles = 1},
    {.name = "RRC $0001 with C clear: 0, C, Z", .program = {Op::RRC}, .before = {.A = 0x0001},
     .after = {.A = 0}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "RRC with C set", .program = {Op::RRC}, .before = {.A = 0x0002}, .flagsBefore = "C",
     .after = {.A = 0x8001}, .cycles = 1},
    {.name = "SWN swaps bytes, flags kept", .program = {Op::SWN}, .before = {.A = 0x1234},
     .flagsBefore = "Z", .after = {.A = 0x3412}, .flagsAfter = "Z", .cycles = 1},
    {.name = "RVD reverses the digits: $0001 -> $8000", .program = {Op::RVD},
     .before = {.A = 0x0001}, .flagsBefore = "Z", .after = {.A = 0x8000}, .flagsAfter = "Z",
     .cycles = 1},
    {.name = "RVD $1234 -> $2C48", .program = {Op::RVD}, .before = {.A = 0x1234},
     .after = {.A = 0x2C48}, .cycles = 1},

    // ---- Transfers
    {.name = "TAB", .program = {Op::TAB}, .before = {.A = 5}, .flagsBefore = "Z",
     .after = {.B = 5}, .flagsAfter = "Z", .cycles = 1},
    {.name = "TBA of zero leaves Z clear", .program = {Op::TBA}, .before = {.A = 5, .B = 0},
     .after = {.A = 0}, .cycles = 1},
    {.name = "TAX", .program = {Op::TAX}, .before = {.A = 6}, .after = {.X = 6}, .cycles = 1},
    {.name = "TXA", .program = {Op::TXA}, .before = {.X = 7}, .after = {.A = 7}, .cycles = 1},
    {.name = "TAY", .program = {Op::TAY}, .before = {.A = 8}, .after = {.Y = 8}, .cycles = 1},
    {.name = "TYA", .program = {Op::TYA}, .before = {.Y = 9}, .after = {.A = 9}, .cycles = 1},
    {.name = "TSA reads the status value", .program = {Op::TSA}, .flagsBefore = "Z C",
     .after = {.A = 0xF104}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "TBX", .program = {Op::TBX}, .before = {.B = 1}, .after = {.X = 1}, .cycles = 1},
    {.name = "TXB", .program = {Op::TXB}, .before = {.X = 2}, .after = {.B = 2}, .cycles = 1},
    {.name = "TBY", .program = {Op::TBY}, .before = {.B = 3}, .after = {.Y = 3}, .cycles = 1},
    {.name = "TYB", .program = {Op::TYB}, .before = {.Y = 4}, .after = {.B = 4}, .cycles = 1},
    {.name = "TXY", .program = {Op::TXY}, .before = {.X = 5}, .after = {.Y = 5}, .cycles = 1},
    {.name = "TYX", .program = {Op::TYX}, .before = {.Y = 6}, .after = {.X = 6}, .cycles = 1},

    // ---- Flag instructions
    {.name = "CLC", .program = {Op::CLC}, .flagsBefore = "C Z", .flagsAfter = "Z", .cycles = 1},
    {.name = "SEC", .program = {Op::SEC}, .flagsAfter = "C", .cycles = 1},
    {.name = "CLE clears E G L Z", .program = {Op::CLE}, .flagsBefore = "E G L Z C",
     .flagsAfter = "C", .cycles = 1},
    {.name = "CLR", .program = {Op::CLR}, .before = {.RTS = 0x1234}, .flagsBefore = "r",
     .after = {.RTS = 0}, .cycles = 1},
    {.name = "CLS", .program = {Op::CLS}, .flagsBefore = "S", .cycles = 1},
    {.name = "CID", .program = {Op::CID}, .flagsBefore = "D", .cycles = 1},
    {.name = "SID", .program = {Op::SID}, .flagsAfter = "D", .cycles = 1},
    {.name = "SU1", .program = {Op::SU1}, .flagsAfter = "U1", .cycles = 1},
    {.name = "CU1", .program = {Op::CU1}, .flagsBefore = "U1 U2", .flagsAfter = "U2", .cycles = 1},
    {.name = "SU2", .program = {Op::SU2}, .flagsAfter = "U2", .cycles = 1},
    {.name = "CU2", .program = {Op::CU2}, .flagsBefore = "U2", .cycles = 1},

    // ---- Compares: Z describes the first operand
    {.name = "CPAN 0 with 5: L and Z", .program = {Op::CPAN, 5}, .before = {.A = 0},
     .flagsBefore = "G E", .flagsAfter = "L Z", .cycles = 2, .latches = "compareDone"},
    {.name = "CPBN equal", .program = {Op::CPBN, 5}, .before = {.B = 5}, .flagsAfter = "E",
     .cycles = 2, .latches = "compareDone"},
    {.name = "CPXN greater", .program = {Op::CPXN, 5}, .before = {.X = 6}, .flagsAfter = "G",
     .cycles = 2, .latches = "compareDone"},
    {.name = "CPYN zero with zero", .program = {Op::CPYN, 0}, .before = {.Y = 0},
     .flagsAfter = "E Z", .cycles = 2, .latches = "compareDone"},
    {.name = "CPAI with an absent word compares with $FFFF", .program = {Op::CPAI, 0x3000},
     .before = {.A = 1}, .after = {.IV = 0xFFFF}, .flagsAfter = "L", .cycles = 4,
     .latches = "calculatesAddress compareDone"},
    {.name = "CPBI", .program = {Op::CPBI, 0x0500}, .before = {.B = 3}, .memory = {{0x0500, 3}},
     .after = {.IV = 3}, .flagsAfter = "E", .cycles = 4,
     .latches = "calculatesAddress compareDone"},
    {.name = "CPXI", .program = {Op::CPXI, 0x0500}, .before = {.X = 4}, .memory = {{0x0500, 3}},
     .after = {.IV = 3}, .flagsAfter = "G", .cycles = 4,
     .latches = "calculatesAddress compareDone"},
    {.name = "CPYI", .program = {Op::CPYI, 0x0500}, .before = {.Y = 2}, .memory = {{0x0500, 3}},
     .after = {.IV = 3}, .flagsAfter = "L", .cycles = 4,
     .latches = "calculatesAddress compareDone"},
    {.name = "CPB", .program = {Op::CPB}, .before = {.A = 2, .B = 1}, .flagsAfter = "G",
     .cycles = 1, .latches = "compareDone"},
    {.name = "CPX", .program = {Op::CPX}, .before = {.A = 1, .X = 2}, .flagsAfter = "L",
     .cycles = 1, .latches = "compareDone"},
    {.name = "CPY zero", .program = {Op::CPY}, .before = {.A = 0, .Y = 0}, .flagsAfter = "E Z",
     .cycles = 1, .latches = "compareDone"},
    {.name = "CPXY 0 with 7: L, Z clear", .program = {Op::CPXY}, .before = {.X = 0, .Y = 7},
     .flagsBefore = "Z", .flagsAfter = "L", .cycles = 1, .latches = "compareDone"},
    {.name = "CPXY both zero: E and Z", .program = {Op::CPXY}, .before = {.X = 0, .Y = 0},
     .flagsAfter = "E Z", .cycles = 1, .latches = "compareDone"},
    {.name = "CPXY 7 with 0: G, Z clear", .program = {Op::CPXY}, .before = {.X = 7, .Y = 0},
     .flagsAfter = "G", .cycles = 1, .latches = "compareDone"},

    // ---- Branches: base cycle when not taken, +2 direct / +3 indirect when taken
    {.name = "BEQ not taken", .program = {Op::BEQ, 0x0700}, .after = {.PC = kAfterTwoWords},
     .cycles = 1},
    {.name = "BEQ taken", .program = {Op::BEQ, 0x0700}, .flagsBefore = "E", .after = {.PC = 0x0700},
     .flagsAfter = "E", .cycles = 3, .branchTaken = true, .latches = "pcLoaded"},
    {.name = "BNE taken", .program = {Op::BNE, 0x0700}, .after = {.PC = 0x0700}, .cycles = 3,
     .branchTaken = true, .latches = "pcLoaded"},
    {.name = "BNE not taken", .program = {Op::BNE, 0x0700}, .flagsBefore = "E",
     .after = {.PC = kAfterTwoWords}, .flagsAfter = "E", .cycles = 1},
    {.name = "BEI taken: 4 cycles, target in IV", .program = {Op::BEI, 0x0500},
     .flagsBefore = "E", .memory = {{0x0500, 0x0700}}, .after = {.IV = 0x0700, .PC = 0x0700},
     .flagsAfter = "E", .cycles = 4, .branchTaken = true, .latches = "pcLoaded calculatesAddress"},
    {.name = "BEI not taken leaves IV", .program = {Op::BEI, 0x0500}, .before = {.IV = 0x1234},
     .memory = {{0x0500, 0x0700}}, .after = {.IV = 0x1234, .PC = kAfterTwoWords}, .cycles = 1,
     .latches = "calculatesAddress"},
    {.name = "BNI taken when E is clear", .program = {Op::BNI, 0x0500},
     .memory = {{0x0500, 0x0700}}, .after = {.IV = 0x0700, .PC = 0x0700}, .cycles = 4,
     .branchTaken = true, .latches = "pcLoaded calculatesAddress"},
    {.name = "BCS taken", .program = {Op::BCS, 0x0700}, .flagsBefore = "C",
     .after = {.PC = 0x0700}, .flagsAfter = "C", .cycles = 3, .branchTaken = true,
     .latches = "pcLoaded"},
    {.name = "BCC not taken", .program = {Op::BCC, 0x0700}, .flagsBefore = "C",
     .after = {.PC = kAfterTwoWords}, .flagsAfter = "C", .cycles = 1},
    {.name = "BSO taken", .program = {Op::BSO, 0x0700}, .flagsBefore = "S",
     .after = {.PC = 0x0700}, .flagsAfter = "S", .cycles = 3, .branchTaken = true,
     .latches = "pcLoaded"},
    {.name = "BGT after an equal compare: not taken", .program = {Op::BGT, 0x0700},
     .flagsBefore = "E", .after = {.PC = kAfterTwoWords}, .flagsAfter = "E", .cycles = 1},
    {.name = "BGT taken", .program = {Op::BGT, 0x0700}, .flagsBefore = "G",
     .after = {.PC = 0x0700}, .flagsAfter = "G", .cycles = 3, .branchTaken = true,
     .latches = "pcLoaded"},
    {.name = "BGE after an equal compare: taken", .program = {Op::BGE, 0x0700},
     .flagsBefore = "E", .after = {.PC = 0x0700}, .flagsAfter = "E", .cycles = 3,
     .branchTaken = true, .latches = "pcLoaded"},
    {.name = "BLT taken", .program = {Op::BLT, 0x0700}, .flagsBefore = "L",
     .after = {.PC = 0x0700}, .flagsAfter = "L", .cycles = 3, .branchTaken = true,
     .latches = "pcLoaded"},
    {.name = "BLT not taken while E", .program = {Op::BLT, 0x0700}, .flagsBefore = "L E",
     .after = {.PC = kAfterTwoWords}, .flagsAfter = "L E", .cycles = 1},
    {.name = "BLE taken on E", .program = {Op::BLE, 0x0700}, .flagsBefore = "E",
     .after = {.PC = 0x0700}, .flagsAfter = "E", .cycles = 3, .branchTaken = true,
     .latches = "pcLoaded"},
    {.name = "BNL not taken on L", .program = {Op::BNL, 0x0700}, .flagsBefore = "L",
     .after = {.PC = kAfterTwoWords}, .flagsAfter = "L", .cycles = 1},
    {.name = "BNL taken", .program = {Op::BNL, 0x0700}, .after = {.PC = 0x0700}, .cycles = 3,
     .branchTaken = true, .latches = "pcLoaded"},
    {.name = "BZS taken", .program = {Op::BZS, 0x0700}, .flagsBefore = "Z",
     .after = {.PC = 0x0700}, .flagsAfter = "Z", .cycles = 3, .branchTaken = true,
     .latches = "pcLoaded"},
    {.name = "BZC not taken", .program = {Op::BZC, 0x0700}, .flagsBefore = "Z",
     .after = {.PC = kAfterTwoWords}, .flagsAfter = "Z", .cycles = 1},
    {.name = "B1S taken", .program = {Op::B1S, 0x0700}, .flagsBefore = "U1",
     .after = {.PC = 0x0700}, .flagsAfter = "U1", .cycles = 3, .branchTaken = true,
     .latches = "pcLoaded"},
    {.name = "B1C taken", .program = {Op::B1C, 0x0700}, .after = {.PC = 0x0700}, .cycles = 3,
     .branchTaken = true, .latches = "pcLoaded"},
    {.name = "B2S not taken", .program = {Op::B2S, 0x0700}, .after = {.PC = kAfterTwoWords},
     .cycles = 1},
    {.name = "B2C not taken", .program = {Op::B2C, 0x0700}, .flagsBefore = "U2",
     .after = {.PC = kAfterTwoWords}, .flagsAfter = "U2", .cycles = 1},

    // ---- Jumps
    {.name = "JMP", .program = {Op::JMP, 0x0700}, .before = {.IV = 0x1234},
     .after = {.IV = 0x1234, .PC = 0x0700}, .cycles = 2, .latches = "pcLoaded"},
    {.name = "JTI, IV = target", .program = {Op::JTI, 0x0500}, .memory = {{0x0500, 0x0700}},
     .after = {.IV = 0x0700, .PC = 0x0700}, .cycles = 4, .latches = "pcLoaded calculatesAddress"},
    {.name = "JTA", .program = {Op::JTA}, .before = {.A = 0x0123}, .after = {.PC = 0x0123},
     .cycles = 1, .latches = "pcLoaded"},
    {.name = "JTB", .program = {Op::JTB}, .before = {.B = 0x0124}, .after = {.PC = 0x0124},
     .cycles = 1, .latches = "pcLoaded"},
    {.name = "JTX", .program = {Op::JTX}, .before = {.X = 0x0125}, .after = {.PC = 0x0125},
     .cycles = 1, .latches = "pcLoaded"},
    {.name = "JTY", .program = {Op::JTY}, .before = {.Y = 0x0126}, .after = {.PC = 0x0126},
     .cycles = 1, .latches = "pcLoaded"},
    {.name = "JAX", .program = {Op::JAX, 0x0700}, .before = {.X = 3},
     .after = {.IV = 0x0703, .PC = 0x0703}, .cycles = 3, .latches = "pcLoaded calculatesAddress"},
    {.name = "JSX", .program = {Op::JSX, 0x0700}, .before = {.X = 3},
     .after = {.IV = 0x06FD, .PC = 0x06FD}, .cycles = 3, .latches = "pcLoaded calculatesAddress"},
    {.name = "JAY", .program = {Op::JAY, 0x0700}, .before = {.Y = 4},
     .after = {.IV = 0x0704, .PC = 0x0704}, .cycles = 3, .latches = "pcLoaded calculatesAddress"},
    {.name = "JSY", .program = {Op::JSY, 0x0700}, .before = {.Y = 4},
     .after = {.IV = 0x06FC, .PC = 0x06FC}, .cycles = 3, .latches = "pcLoaded calculatesAddress"},
    {.name = "JIA", .program = {Op::JIA}, .before = {.A = 0x0500}, .memory = {{0x0500, 0x0777}},
     .after = {.IV = 0x0777, .PC = 0x0777}, .cycles = 3, .latches = "pcLoaded calculatesAddress"},
    {.name = "JIA through an absent word goes to $FFFF", .program = {Op::JIA},
     .before = {.A = 0x3000}, .after = {.IV = 0xFFFF, .PC = 0xFFFF}, .cycles = 3,
     .latches = "pcLoaded calculatesAddress"},
    {.name = "JIB", .program = {Op::JIB}, .before = {.B = 0x0500}, .memory = {{0x0500, 0x0778}},
     .after = {.IV = 0x0778, .PC = 0x0778}, .cycles = 3, .latches = "pcLoaded calculatesAddress"},
    {.name = "JIAX", .program = {Op::JIAX, 0x0500}, .before = {.X = 1},
     .memory = {{0x0501, 0x0800}}, .after = {.IV = 0x0800, .PC = 0x0800}, .cycles = 5,
     .latches = "pcLoaded calculatesAddress"},
    {.name = "JISX", .program = {Op::JISX, 0x0500}, .before = {.X = 1},
     .memory = {{0x04FF, 0x0801}}, .after = {.IV = 0x0801, .PC = 0x0801}, .cycles = 5,
     .latches = "pcLoaded calculatesAddress"},
    {.name = "JIAY", .program = {Op::JIAY, 0x0500}, .before = {.Y = 2},
     .memory = {{0x0502, 0x0802}}, .after = {.IV = 0x0802, .PC = 0x0802}, .cycles = 5,
     .latches = "pcLoaded calculatesAddress"},
    {.name = "JISY", .program = {Op::JISY, 0x0500}, .before = {.Y = 2},
     .memory = {{0x04FE, 0x0803}}, .after = {.IV = 0x0803, .PC = 0x0803}, .cycles = 5,
     .latches = "pcLoaded calculatesAddress"},

    // ---- Calls and returns
    {.name = "JSR at $0010 to $0100", .program = {Op::JSR, 0x0100},
     .after = {.RTS = 0x0012, .IV = 0x0012, .PC = 0x0100}, .flagsAfter = "r", .cycles = 3,
     .latches = "pcLoaded"},
    {.name = "JSR at $FFFF returns to $0001", .program = {Op::JSR, 0x0100},
     .after = {.RTS = 0x0001, .IV = 0x0001, .PC = 0x0100}, .flagsAfter = "r", .cycles = 3,
     .at = 0xFFFF, .latches = "pcLoaded"},
    {.name = "JSI", .program = {Op::JSI, 0x0500}, .memory = {{0x0500, 0x0700}},
     .after = {.RTS = 0x0012, .IV = 0x0700, .PC = 0x0700}, .flagsAfter = "r", .cycles = 5,
     .latches = "pcLoaded calculatesAddress"},
    {.name = "RTS returns", .program = {Op::RTS}, .before = {.RTS = 0x0300}, .flagsBefore = "r",
     .after = {.RTS = 0, .PC = 0x0300}, .cycles = 1, .note = TraceNote::Returned,
     .latches = "pcLoaded"},
    {.name = "RTS without r falls through", .program = {Op::RTS}, .before = {.RTS = 0x0300},
     .after = {.RTS = 0x0300, .PC = kAfterOneWord}, .cycles = 1,
     .note = TraceNote::ReturnFlagNotSet},
    {.name = "RTI returns and enables interrupts", .program = {Op::RTI},
     .before = {.IRS = 0x0400}, .flagsBefore = "R D", .after = {.IRS = 0, .PC = 0x0400},
     .cycles = 1, .note = TraceNote::Returned, .latches = "pcLoaded"},
    {.name = "RTI without R falls through", .program = {Op::RTI}, .before = {.IRS = 0x0400},
     .flagsBefore = "D", .after = {.IRS = 0x0400, .PC = kAfterOneWord}, .flagsAfter = "D",
     .cycles = 1, .note = TraceNote::ReturnFlagNotSet},
    {.name = "JSPH pushes the return address", .program = {Op::JSPH, 0x0700},
     .before = {.SP = 0x0100}, .after = {.SP = 0x0101, .IV = 0x0012, .PC = 0x0700},
     .flagsAfter = "r", .memoryAfter = {{0x0100, 0x0012}}, .cycles = 4, .latches = "pcLoaded"},
    {.name = "RSPOP pops PC and clears r", .program = {Op::RSPOP}, .before = {.SP = 0x0101},
     .flagsBefore = "r", .memory = {{0x0100, 0x0042}}, .after = {.SP = 0x0100, .PC = 0x0042},
     .cycles = 3, .latches = "pcLoaded"},
    {.name = "RSPOP on an empty stack sets S", .program = {Op::RSPOP}, .before = {.SP = 0x0100},
     .memory = {{0x00FF, 0x0055}}, .after = {.SP = 0x00FF, .PC = 0x0055}, .flagsAfter = "S",
     .cycles = 3, .latches = "pcLoaded"},

    // ---- Stack: base at $0100 (the word at $FFFE), 512 words
    {.name = "PSH", .program = {Op::PSH}, .before = {.A = 7, .SP = 0x0100},
     .after = {.SP = 0x0101}, .memoryAfter = {{0x0100, 7}}, .cycles = 2},
    {.name = "PSH filling the 512th word leaves S clear", .program = {Op::PSH},
     .before = {.A = 7, .SP = 0x02FF}, .after = {.SP = 0x0300},
     .memoryAfter = {{0x02FF, 7}}, .cycles = 2},
    {.name = "PSH past 512 words writes, then sets S", .program = {Op::PSH},
     .before = {.A = 7, .SP = 0x0300}, .after = {.SP = 0x0301}, .flagsAfter = "S",
     .memoryAfter = {{0x0300, 7}}, .cycles = 2},
    {.name = "PSH with the base at $FE00 never overflows", .program = {Op::PSH},
     .before = {.A = 7, .SP = 0xFFFF}, .memory = {{0xFFFE, 0xFE00}}, .after = {.SP = 0x0000},
     .cycles = 2},
    {.name = "POP of zero sets Z", .program = {Op::POP}, .before = {.A = 5, .SP = 0x0101},
     .memory = {{0x0100, 0}}, .after = {.A = 0, .SP = 0x0100}, .flagsAfter = "Z", .cycles = 2},
    {.name = "POP of non-zero keeps a set Z", .program = {Op::POP}, .before = {.SP = 0x0101},
     .flagsBefore = "Z", .memory = {{0x0100, 3}}, .after = {.A = 3, .SP = 0x0100},
     .flagsAfter = "Z", .cycles = 2},
    {.name = "POP at the base underflows", .program = {Op::POP}, .before = {.SP = 0x0100},
     .memory = {{0x00FF, 0x0009}}, .after = {.A = 9, .SP = 0x00FF}, .flagsAfter = "S",
     .cycles = 2},
    {.name = "POP with base $0000 wraps SP without S", .program = {Op::POP},
     .before = {.A = 5, .SP = 0x0000}, .memory = {{0xFFFE, 0x0000}},
     .after = {.A = 0, .SP = 0xFFFF}, .flagsAfter = "Z", .cycles = 2},
    {.name = "PSHRT clears r", .program = {Op::PSHRT}, .before = {.RTS = 0x0300, .SP = 0x0100},
     .flagsBefore = "r", .after = {.RTS = 0x0300, .SP = 0x0101},
     .memoryAfter = {{0x0100, 0x0300}}, .cycles = 2},
    {.name = "POPRT sets r", .program = {Op::POPRT}, .before = {.SP = 0x0101},
     .memory = {{0x0100, 0x0301}}, .after = {.RTS = 0x0301, .SP = 0x0100}, .flagsAfter = "r",
     .cycles = 2},
    {.name = "PSHIR clears R", .program = {Op::PSHIR}, .before = {.IRS = 0x0400, .SP = 0x0100},
     .flagsBefore = "R", .after = {.SP = 0x0101}, .memoryAfter = {{0x0100, 0x0400}},
     .cycles = 2},
    {.name = "POPIR sets R", .program = {Op::POPIR}, .before = {.SP = 0x0101},
     .memory = {{0x0100, 0x0401}}, .after = {.IRS = 0x0401, .SP = 0x0100}, .flagsAfter = "R",
     .cycles = 2},
    {.name = "PSHN", .program = {Op::PSHN, 0x1234}, .before = {.SP = 0x0100},
     .after = {.SP = 0x0101}, .memoryAfter = {{0x0100, 0x1234}}, .cycles = 3},
    {.name = "PSHB", .program = {Op::PSHB}, .before = {.B = 2, .SP = 0x0100},
     .after = {.SP = 0x0101}, .memoryAfter = {{0x0100, 2}}, .cycles = 2},
    {.name = "POPB", .program = {Op::POPB}, .before = {.SP = 0x0101}, .memory = {{0x0100, 2}},
     .after = {.B = 2, .SP = 0x0100}, .cycles = 2},
    {.name = "PSHX", .program = {Op::PSHX}, .before = {.X = 3, .SP = 0x0100},
     .after = {.SP = 0x0101}, .memoryAfter = {{0x0100, 3}}, .cycles = 2},
    {.name = "POPX", .program = {Op::POPX}, .before = {.SP = 0x0101}, .memory = {{0x0100, 0}},
     .after = {.X = 0, .SP = 0x0100}, .flagsAfter = "Z", .cycles = 2},
    {.name = "PSHY", .program = {Op::PSHY}, .before = {.Y = 4, .SP = 0x0100},
     .after = {.SP = 0x0101}, .memoryAfter = {{0x0100, 4}}, .cycles = 2},
    {.name = "POPY", .program = {Op::POPY}, .before = {.SP = 0x0101}, .memory = {{0x0100, 4}},
     .after = {.Y = 4, .SP = 0x0100}, .cycles = 2},
    {.name = "PSHS pushes the status value", .program = {Op::PSHS}, .before = {.SP = 0x0100},
     .flagsBefore = "S C", .after = {.SP = 0x0101}, .flagsAfter = "S C",
     .memoryAfter = {{0x0100, 0xF044}}, .cycles = 2},
    {.name = "RSP reloads SP from $FFFE", .program = {Op::RSP}, .before = {.SP = 0x0155},
     .after = {.SP = 0x0100}, .cycles = 1},
    {.name = "RSP with $FFFE absent gives $FFFF", .program = {Op::RSP}, .before = {.SP = 0x0155},
     .absent = {0xFFFE}, .after = {.SP = 0xFFFF}, .cycles = 1},

    // ---- Machine control and opcodes without an entry
    {.name = "NOP", .program = {Op::NOP}, .after = {.PC = kAfterOneWord}, .cycles = 1},
    {.name = "Invalid opcode $C4 is a one-word NOP", .program = {0xC4},
     .memory = {{kAfterOneWord, 0x0505}},
     .after = {.PC = kAfterOneWord}, .cycles = 1},
    {.name = "Invalid opcode $FD is a one-word NOP", .program = {0xFD},
     .after = {.PC = kAfterOneWord}, .cycles = 1},
    {.name = "$A5A5 is a one-word NOP", .program = {0xA5A5},
     .memory = {{kAfterOneWord, 0x0505}},
     .after = {.PC = kAfterOneWord}, .cycles = 1},
    {.name = "$0101 is not LDA", .program = {0x0101},
     .memory = {{kAfterOneWord, 0x0505}},
     .after = {.A = 0, .PC = kAfterOneWord}, .cycles = 1},
    {.name = "WAIT with the line low is a no-operation with notes", .program = {Op::WAIT},
     .after = {.PC = kAfterOneWord}, .cycles = 1, .note = TraceNote::WaitLineLow,
     .waitLine = WaitLine::Low, .latches = "waitSeen"},
    {.name = "WAIT with the line high stops", .program = {Op::WAIT}, .after = {.PC = kAfterOneWord},
     .cycles = 1, .note = TraceNote::WaitLineHigh, .latches = "waitSeen"},
    {.name = "HLT at $0005 leaves PC at $0006", .program = {Op::HLT}, .after = {.PC = 0x0006},
     .cycles = 1, .at = 0x0005},
    {.name = "BRK advances and costs 2", .program = {Op::BRK}, .after = {.PC = kAfterOneWord},
     .cycles = 2},
    {.name = "RESET", .program = {Op::RESET},
     .before = {.A = 1, .B = 2, .X = 3, .Y = 4, .RTS = 5, .IRS = 6, .SP = 0x0150, .IV = 7},
     .flagsBefore = "Z D S G L E C r R U1 U2",
     .after = {.A = 0, .B = 0, .X = 0, .Y = 0, .RTS = 0, .IRS = 0, .SP = 0x0100, .IV = 0,
               .PC = 0x0000},
     .cycles = 1, .latches = "pcLoaded"},
};
// clang-format on

Word expectedPcAfter(const InstructionCase& c) {
    // An explicit after.PC wins, as it does for taken branches, jumps, calls, returns that take
    // effect, HLT and RESET.
    if (c.after.PC) return *c.after.PC;
    // Otherwise PC is expected just past the instruction words. The default $0010 with one word
    // gives $0011. The cast to Word wraps at 16 bits, so `at` $FFFF with two words would give
    // $0001.
    return static_cast<Word>(c.at + c.program.size());
}

// Builds the machine a row starts from. The order of the steps matters, because later writes
// replace earlier ones at the same address: seed, absent marks, protect marks, program, registers,
// flags, PC.
std::unique_ptr<Machine> prepare(const InstructionCase& c) {
    // Every call makes a fresh machine from test::startedMachine, so nothing carries over between
    // rows or between the pass and step tests of one row.
    auto machine = test::startedMachine();
    MachineState& cpu = machine->cpu;
    MemoryBus& bus = machine->bus;
    // Seed words go in first, so program words written below replace any seed at the same address.
    for (const Cell& cell : c.memory) bus.memory[cell.address] = cell.value;
    // Presence is cleared after seeding, so an absent address can still hold a value in
    // bus.memory.
    for (Word address : c.absent) bus.present[address] = false;
    // Protection is only ever added here, never removed, so an address the started machine
    // protects stays protected.
    for (Word address : c.protect) bus.writeProtect[address] = true;
    // Program words are written last and marked present, so the instruction can be fetched even if
    // its address was listed in `absent`.
    for (std::size_t i = 0; i < c.program.size(); ++i) {
        // The cast wraps at 16 bits, so the JSR row at $FFFF puts its operand word at $0000.
        const Word address = static_cast<Word>(c.at + i);
        bus.memory[address] = c.program[i];
        bus.present[address] = true;
    }
    // Only registers the row names are overwritten; the rest keep whatever the started machine
    // holds.
    if (c.before.A) cpu.A = *c.before.A;
    if (c.before.B) cpu.B = *c.before.B;
    if (c.before.X) cpu.X = *c.before.X;
    if (c.before.Y) cpu.Y = *c.before.Y;
    if (c.before.SP) cpu.SP = *c.before.SP;
    if (c.before.RTS) cpu.RTS = *c.before.RTS;
    if (c.before.IRS) cpu.IRS = *c.before.IRS;
    if (c.before.IV) cpu.IV = *c.before.IV;
    // Flags are set after the registers, from the row's space-separated names.
    test::setFlags(cpu, c.flagsBefore);
    // PC comes from `at`, not from before.PC, and is set last so the step begins at the first
    // program word.
    cpu.PC = c.at;
    return machine;
}

// Shared by both tests, so each row's expectations are checked after a pass and again after a lone
// step. `how` names which path a failure came from.
void checkAfter(const InstructionCase& c, const Machine& machine, const TraceText& text,
                const std::string& how) {
    const MachineState& cpu = machine.cpu;
    // Prefix for every failure message: the row name and the path, e.g. "STAAX (step)".
    const std::string where = std::string(c.name) + " (" + how + ")";
    // An empty expectation skips the check, so a row only constrains the registers it names.
    auto expectRegister = [&](const std::optional<Word>& expected, Word actual, const char* name) {
        if (expected) {
            EXPECT_EQ(actual, *expected) << where << ": " << name;
        }
    };
    expectRegister(c.after.A, cpu.A, "A");
    expectRegister(c.after.B, cpu.B, "B");
    expectRegister(c.after.X, cpu.X, "X");
    expectRegister(c.after.Y, cpu.Y, "Y");
    expectRegister(c.after.SP, cpu.SP, "SP");
    expectRegister(c.after.RTS, cpu.RTS, "RTS");
    expectRegister(c.after.IRS, cpu.IRS, "IRS");
    // IV keeps its value unless the row says otherwise.
    EXPECT_EQ(cpu.IV, c.after.IV.value_or(c.before.IV.value_or(0))) << where << ": IV";
    // calculatedAddress must equal IV after every row. This holds even where IV holds a value
    // rather than an address, such as SWA leaving the old A there or ADM leaving the operand.
    EXPECT_EQ(cpu.calculatedAddress, cpu.IV) << where << ": calculatedAddress";
    // PC comes from expectedPcAfter, so a row without after.PC requires PC to land just past its
    // instruction words.
    EXPECT_EQ(cpu.PC, expectedPcAfter(c)) << where << ": PC";
    // The whole flag set is compared, not only the named flags, so a flag set by accident fails
    // the row.
    EXPECT_EQ(test::flagText(cpu), test::normalisedFlags(c.flagsAfter)) << where << ": flags";
    // instructionCycles is the step's own count. Branch rows give the base cost when not taken and
    // more when taken: BEQ costs 1 versus 3, BEI 1 versus 4.
    EXPECT_EQ(cpu.instructionCycles, c.cycles) << where << ": cycles";
    EXPECT_EQ(cpu.branchTaken, c.branchTaken) << where << ": branchTaken";
    // hasOperand must be set exactly when the row has two words. One-word rows such as invalid
    // opcode $C4 must leave it clear, even though a seeded word follows in memory.
    EXPECT_EQ(cpu.hasOperand, c.program.size() == 2) << where << ": hasOperand";
    // Built by latchText, so the expected string must follow that function's fixed order and
    // spacing.
    EXPECT_EQ(latchText(cpu), c.latches) << where << ": latches";
    EXPECT_EQ(text.note, c.note) << where << ": note";
    // The trace's mnemonic must have the same text as decodeInstruction gives for the first word;
    // EXPECT_STREQ compares contents, not pointers.
    EXPECT_STREQ(text.mnemonic, decodeInstruction(c.program[0]).mnemonic) << where;
    // RESET's CPU reset clears I1 and sets instructionAddress to the new PC.
    const bool resets = c.program[0] == Op::RESET;
    // On every row but RESET, I1 holds the first program word, the instruction just run.
    EXPECT_EQ(cpu.I1, resets ? 0 : c.program[0]) << where << ": I1";
    // instructionAddress is `at`, except after RESET, where it follows expectedPcAfter: $0000 in
    // the RESET row.
    EXPECT_EQ(cpu.instructionAddress, resets ? expectedPcAfter(c) : c.at)
        << where << ": instructionAddress";
    // Both paths must finish the instruction within the single call.
    EXPECT_TRUE(cpu.instructionDone) << where;
    // Each listed address is read straight from bus.memory, without going through presence or
    // protection, so the check sees the raw stored word.
    for (const Cell& cell : c.memoryAfter) {
        EXPECT_EQ(machine.bus.memory[cell.address], cell.value)
            << where << ": memory at " << cell.address;
    }
}

// Parameterised fixture with no state of its own; each row of kCases feeds both tests below.
class InstructionSet : public ::testing::TestWithParam<InstructionCase> {};

// Runs the row as the run loop does, through runMachinePass starting from an empty TraceText. It
// then checks the cycle bookkeeping that only a pass performs.
TEST_P(InstructionSet, ThroughAPass) {
    const InstructionCase& c = GetParam();
    auto machine = prepare(c);
    // Default Settings apart from the wait line, so a row depends on no other setting.
    Settings settings;
    settings.waitLine = c.waitLine;
    // The returned trace supplies the note and mnemonic that checkAfter compares.
    const TraceText text = runMachinePass(*machine, settings, TraceText{});
    checkAfter(c, *machine, text, "pass");
    // The pass adds the step's cycles to the count and runs both timers down.
    EXPECT_EQ(machine->cpu.totalCycles, c.cycles);
    // Both timers are expected at zero minus the cycles in 16-bit arithmetic. A 3-cycle row leaves
    // TA and TB at $FFFD, a 1-cycle row at $FFFF, a 5-cycle row at $FFFB.
    EXPECT_EQ(machine->cpu.TA, static_cast<Word>(-static_cast<int>(c.cycles)));
    EXPECT_EQ(machine->cpu.TB, static_cast<Word>(-static_cast<int>(c.cycles)));
}

// Calls step directly, bypassing the pass, so it checks the instruction's effects alone. The same
// rows must hold without the pass's cycle accounting.
TEST_P(InstructionSet, ThroughAStep) {
    const InstructionCase& c = GetParam();
    auto machine = prepare(c);
    Settings settings;
    settings.waitLine = c.waitLine;
    // The word after the opcode is read whatever the instruction's length. For one-word rows it is
    // whatever lies at at+1. Several one-word NOP rows seed that address with $0505, so step is
    // handed a word that the expected PC and hasOperand show it must leave unused.
    const Word operand = machine->bus.memory[static_cast<Word>(c.at + 1)];
    // Opcode and operand are passed as values read from bus.memory, so step gets both words
    // without fetching them itself.
    const TraceText text = step(*machine, settings, machine->bus.memory[c.at], operand);
    checkAfter(c, *machine, text, "step");
    EXPECT_EQ(machine->cpu.totalCycles, 0u);  // accounting belongs to the pass
}

// One instance per row of kCases, each running both tests; the lambda builds the suffix GoogleTest
// appends to each test name.
INSTANTIATE_TEST_SUITE_P(Rows, InstructionSet, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<InstructionCase>& testCase) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so the row name is rebuilt character by character.
                             std::string name;
                             for (const char* p = testCase.param.name; *p; ++p) {
                                 const char ch = *p;
                                 // Only ASCII letters and digits are kept; spaces, '$', ':', ',',
                                 // '+' and '=' each become '_'.
                                 const bool keep = (ch >= 'a' && ch <= 'z') ||
                                                   (ch >= 'A' && ch <= 'Z') ||
                                                   (ch >= '0' && ch <= '9');
                                 name += keep ? ch : '_';
                             }
                             // The row index keeps names unique even when two row names map to the
                             // same text. Row 0, "LDA loads and clears Z", becomes
                             // "LDA_loads_and_clears_Z_0".
                             return name + "_" + std::to_string(testCase.index);
                         });

}  // namespace
}  // namespace vireo
