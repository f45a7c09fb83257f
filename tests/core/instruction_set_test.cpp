// The instruction set, one table row per behaviour: the machine before, the instruction
// words, and the registers, flags, memory, IV, PC and cycles after. Every row runs twice:
// through runMachinePass (the run loop's way) and through step on its own.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/settings.h"
#include "core/engine.h"
#include "core_test_support.h"

namespace vireo {
namespace {

struct Cell {
    Word address;
    Word value;
};

struct Registers {
    std::optional<Word> A{}, B{}, X{}, Y{}, RTS{}, IRS{}, SP{}, IV{}, PC{};
};

struct InstructionCase {
    const char* name;
    // The instruction's words, placed at `at`; a row of two words expects hasOperand.
    std::vector<Word> program;
    Registers before{};
    const char* flagsBefore = "";
    std::vector<Cell> memory{};   // raw words before the step
    std::vector<Word> absent{};   // addresses with nothing present
    std::vector<Word> protect{};  // write-protected addresses
    Registers after{};
    const char* flagsAfter = "";  // exactly the flags set afterwards
    std::vector<Cell> memoryAfter{};
    std::uint32_t cycles = 0;
    TraceNote note = TraceNote::None;
    bool branchTaken = false;
    Word at = 0x0010;
    WaitLine waitLine = WaitLine::High;
    // Exactly the step latches set afterwards, of pcLoaded, calculatesAddress, compareDone
    // and waitSeen.
    const char* latches = "";
};

void PrintTo(const InstructionCase& c, std::ostream* os) { *os << c.name; }

constexpr Word kAfterOneWord = 0x0011;
constexpr Word kAfterTwoWords = 0x0012;

// The set step latches as space-separated names, in a fixed order.
std::string latchText(const MachineState& cpu) {
    std::string out;
    auto add = [&out](bool set, const char* name) {
        if (!set) return;
        if (!out.empty()) out += ' ';
        out += name;
    };
    add(cpu.pcLoaded, "pcLoaded");
    add(cpu.calculatesAddress, "calculatesAddress");
    add(cpu.compareDone, "compareDone");
    add(cpu.waitSeen, "waitSeen");
    return out;
}

// clang-format off
const std::vector<InstructionCase> kCases = {
    // ---- Loads
    {.name = "LDA loads and clears Z", .program = {0x01, 0x0500}, .flagsBefore = "Z",
     .memory = {{0x0500, 0x1234}}, .after = {.A = 0x1234, .PC = kAfterTwoWords}, .cycles = 3},
    {.name = "LDB of zero sets Z", .program = {0x02, 0x0500}, .before = {.B = 7},
     .after = {.B = 0}, .flagsAfter = "Z", .cycles = 3},
    {.name = "LDX from absent $3000 gives $FFFF, Z clear", .program = {0x03, 0x3000},
     .flagsBefore = "Z", .after = {.X = 0xFFFF}, .cycles = 3},
    {.name = "LDY direct", .program = {0x04, 0x0500}, .memory = {{0x0500, 0x0042}},
     .after = {.Y = 0x0042}, .cycles = 3},
    {.name = "LDAN immediate", .program = {0x05, 0xBEEF}, .after = {.A = 0xBEEF}, .cycles = 2},
    {.name = "LDBN immediate", .program = {0x06, 0x0001}, .after = {.B = 1}, .cycles = 2},
    {.name = "LDXN immediate", .program = {0x07, 0x8000}, .after = {.X = 0x8000}, .cycles = 2},
    {.name = "LDYN of zero sets Z", .program = {0x08, 0x0000}, .before = {.Y = 5},
     .after = {.Y = 0}, .flagsAfter = "Z", .cycles = 2},
    {.name = "LDAI indirect, IV = pointer", .program = {0x09, 0x0500},
     .memory = {{0x0500, 0x0600}, {0x0600, 0x4242}}, .after = {.A = 0x4242, .IV = 0x0600},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "LDAI through an absent pointer reads $FFFF", .program = {0x09, 0x3000},
     .before = {.A = 9}, .after = {.A = 0, .IV = 0xFFFF}, .flagsAfter = "Z", .cycles = 5,
     .latches = "calculatesAddress"},
    {.name = "LDBI", .program = {0x0A, 0x0500}, .memory = {{0x0500, 0x0600}, {0x0600, 3}},
     .after = {.B = 3, .IV = 0x0600}, .cycles = 5, .latches = "calculatesAddress"},
    {.name = "LDXI", .program = {0x0B, 0x0500}, .memory = {{0x0500, 0x0600}, {0x0600, 4}},
     .after = {.X = 4, .IV = 0x0600}, .cycles = 5, .latches = "calculatesAddress"},
    {.name = "LDYI", .program = {0x0C, 0x0500}, .memory = {{0x0500, 0x0600}, {0x0600, 5}},
     .after = {.Y = 5, .IV = 0x0600}, .cycles = 5, .latches = "calculatesAddress"},
    {.name = "LDAAX", .program = {0x7C, 0x0500}, .before = {.X = 2},
     .memory = {{0x0502, 0x0021}}, .after = {.A = 0x0021, .IV = 0x0502}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDAAY", .program = {0x7D, 0x0500}, .before = {.Y = 3},
     .memory = {{0x0503, 0x0022}}, .after = {.A = 0x0022, .IV = 0x0503}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDBAX wraps past $FFFF", .program = {0x7E, 0xFFFF}, .before = {.X = 2},
     .memory = {{0x0001, 0x7777}}, .after = {.B = 0x7777, .IV = 0x0001}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDBAY", .program = {0x7F, 0x0500}, .before = {.Y = 1},
     .memory = {{0x0501, 0x0023}}, .after = {.B = 0x0023, .IV = 0x0501}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDASX", .program = {0x80, 0x0505}, .before = {.X = 5},
     .memory = {{0x0500, 0x0024}}, .after = {.A = 0x0024, .IV = 0x0500}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDASY wraps below $0000", .program = {0x81, 0x0001}, .before = {.Y = 2},
     .after = {.A = 0, .IV = 0xFFFF}, .flagsAfter = "Z", .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDBSX", .program = {0x82, 0x0505}, .before = {.X = 1},
     .memory = {{0x0504, 0x0025}}, .after = {.B = 0x0025, .IV = 0x0504}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDBSY", .program = {0x83, 0x0505}, .before = {.Y = 2},
     .memory = {{0x0503, 0x0026}}, .after = {.B = 0x0026, .IV = 0x0503}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "LDAIAX", .program = {0x84, 0x0500}, .before = {.X = 3},
     .memory = {{0x0500, 0x0600}, {0x0603, 9}}, .after = {.A = 9, .IV = 0x0603}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "LDAIAX through an absent pointer uses $FFFF + X", .program = {0x84, 0x3000},
     .before = {.X = 1}, .memory = {{0x0000, 0x2222}}, .after = {.A = 0x2222, .IV = 0x0000},
     .cycles = 4, .latches = "calculatesAddress"},
    {.name = "LDAIAY", .program = {0x85, 0x0500}, .before = {.Y = 1},
     .memory = {{0x0500, 0x0600}, {0x0601, 8}}, .after = {.A = 8, .IV = 0x0601}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "LDBIAX", .program = {0x86, 0x0500}, .before = {.X = 2},
     .memory = {{0x0500, 0x0600}, {0x0602, 7}}, .after = {.B = 7, .IV = 0x0602}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "LDBIAY", .program = {0x87, 0x0500}, .before = {.Y = 4},
     .memory = {{0x0500, 0x0600}, {0x0604, 6}}, .after = {.B = 6, .IV = 0x0604}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "LDAISX", .program = {0x88, 0x0500}, .before = {.X = 1},
     .memory = {{0x0500, 0x0600}, {0x05FF, 5}}, .after = {.A = 5, .IV = 0x05FF}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "LDAISY", .program = {0x89, 0x0500}, .before = {.Y = 2},
     .memory = {{0x0500, 0x0600}, {0x05FE, 4}}, .after = {.A = 4, .IV = 0x05FE}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "LDBISX", .program = {0x8A, 0x0500}, .before = {.X = 3},
     .memory = {{0x0500, 0x0600}, {0x05FD, 3}}, .after = {.B = 3, .IV = 0x05FD}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "LDBISY", .program = {0x8B, 0x0500}, .before = {.Y = 1},
     .memory = {{0x0500, 0x0600}, {0x05FF, 0x1111}}, .after = {.B = 0x1111, .IV = 0x05FF},
     .cycles = 4, .latches = "calculatesAddress"},

    // ---- Stores, moves, exchanges
    {.name = "STA keeps the flags", .program = {0x0D, 0x0500}, .before = {.A = 0xABCD},
     .flagsBefore = "Z C", .flagsAfter = "Z C", .memoryAfter = {{0x0500, 0xABCD}}, .cycles = 3},
    {.name = "STA to absent $3000 is lost", .program = {0x0D, 0x3000}, .before = {.A = 1},
     .memoryAfter = {{0x3000, 0xA5A5}}, .cycles = 3},
    {.name = "STB to protected $FFFA is refused", .program = {0x0E, 0xFFFA},
     .before = {.B = 5}, .memoryAfter = {{0xFFFA, 0x0000}}, .cycles = 3},
    {.name = "STX", .program = {0x0F, 0x0500}, .before = {.X = 6},
     .memoryAfter = {{0x0500, 6}}, .cycles = 3},
    {.name = "STY", .program = {0x10, 0x0500}, .before = {.Y = 7},
     .memoryAfter = {{0x0500, 7}}, .cycles = 3},
    {.name = "STS stores the flags as they were", .program = {0x11, 0x0500},
     .flagsBefore = "Z C R U2", .flagsAfter = "Z C R U2",
     .memoryAfter = {{0x0500, 0xF505}}, .cycles = 3},
    {.name = "STAAX", .program = {0x68, 0x0500}, .before = {.A = 1, .X = 2},
     .after = {.IV = 0x0502}, .memoryAfter = {{0x0502, 1}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STAAY", .program = {0x69, 0x0500}, .before = {.A = 2, .Y = 4},
     .after = {.IV = 0x0504}, .memoryAfter = {{0x0504, 2}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STBAX", .program = {0x6A, 0x0500}, .before = {.B = 3, .X = 1},
     .after = {.IV = 0x0501}, .memoryAfter = {{0x0501, 3}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STBAY", .program = {0x6B, 0x0500}, .before = {.B = 4, .Y = 3},
     .after = {.IV = 0x0503}, .memoryAfter = {{0x0503, 4}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STASX", .program = {0x6C, 0x0510}, .before = {.A = 5, .X = 0x10},
     .after = {.IV = 0x0500}, .memoryAfter = {{0x0500, 5}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STASY", .program = {0x6D, 0x0510}, .before = {.A = 6, .Y = 1},
     .after = {.IV = 0x050F}, .memoryAfter = {{0x050F, 6}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STBSX", .program = {0x6E, 0x0510}, .before = {.B = 7, .X = 0x10},
     .after = {.IV = 0x0500}, .memoryAfter = {{0x0500, 7}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STBSY", .program = {0x6F, 0x0510}, .before = {.B = 8, .Y = 2},
     .after = {.IV = 0x050E}, .memoryAfter = {{0x050E, 8}}, .cycles = 3,
     .latches = "calculatesAddress"},
    {.name = "STAI", .program = {0x70, 0x0500}, .before = {.A = 3},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x0600}, .memoryAfter = {{0x0600, 3}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STBI", .program = {0x71, 0x0500}, .before = {.B = 4},
     .memory = {{0x0500, 0x0601}}, .after = {.IV = 0x0601}, .memoryAfter = {{0x0601, 4}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STXI", .program = {0x72, 0x0500}, .before = {.X = 5},
     .memory = {{0x0500, 0x0602}}, .after = {.IV = 0x0602}, .memoryAfter = {{0x0602, 5}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STYI through an absent pointer hits protected $FFFF", .program = {0x73, 0x3000},
     .before = {.Y = 4}, .after = {.IV = 0xFFFF}, .memoryAfter = {{0xFFFF, 0}}, .cycles = 5,
     .latches = "calculatesAddress"},
    {.name = "STAIAX", .program = {0x74, 0x0500}, .before = {.A = 1, .X = 1},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x0601}, .memoryAfter = {{0x0601, 1}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STAIAY", .program = {0x75, 0x0500}, .before = {.A = 2, .Y = 2},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x0602}, .memoryAfter = {{0x0602, 2}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STBIAX", .program = {0x76, 0x0500}, .before = {.B = 3, .X = 3},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x0603}, .memoryAfter = {{0x0603, 3}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STBIAY", .program = {0x77, 0x0500}, .before = {.B = 8, .Y = 2},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x0602}, .memoryAfter = {{0x0602, 8}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STAISX", .program = {0x78, 0x0500}, .before = {.A = 6, .X = 1},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x05FF}, .memoryAfter = {{0x05FF, 6}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STAISY", .program = {0x79, 0x0500}, .before = {.A = 7, .Y = 2},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x05FE}, .memoryAfter = {{0x05FE, 7}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STBISX", .program = {0x7A, 0x0500}, .before = {.B = 8, .X = 3},
     .memory = {{0x0500, 0x0600}}, .after = {.IV = 0x05FD}, .memoryAfter = {{0x05FD, 8}},
     .cycles = 5, .latches = "calculatesAddress"},
    {.name = "STBISY to a protected word", .program = {0x7B, 0x0500}, .before = {.B = 9, .Y = 1},
     .memory = {{0x0500, 0x0600}, {0x05FF, 0x1234}}, .protect = {0x05FF},
     .after = {.IV = 0x05FF}, .memoryAfter = {{0x05FF, 0x1234}}, .cycles = 5,
     .latches = "calculatesAddress"},
    {.name = "MOVA stores, clears A and sets Z", .program = {0x12, 0x0500}, .before = {.A = 9},
     .after = {.A = 0}, .flagsAfter = "Z", .memoryAfter = {{0x0500, 9}}, .cycles = 3},
    {.name = "MOVB to a protected word still clears B", .program = {0x13, 0xFFFB},
     .before = {.B = 9}, .after = {.B = 0}, .flagsAfter = "Z",
     .memoryAfter = {{0xFFFB, 0}}, .cycles = 3},
    {.name = "MOVX", .program = {0x14, 0x0500}, .before = {.X = 3}, .after = {.X = 0},
     .flagsAfter = "Z", .memoryAfter = {{0x0500, 3}}, .cycles = 3},
    {.name = "MOVY", .program = {0x15, 0x0500}, .before = {.Y = 4}, .after = {.Y = 0},
     .flagsAfter = "Z", .memoryAfter = {{0x0500, 4}}, .cycles = 3},
    {.name = "SWA exchanges, IV = old A", .program = {0x16, 0x0500}, .before = {.A = 1},
     .flagsBefore = "Z", .memory = {{0x0500, 2}}, .after = {.A = 2, .IV = 1},
     .memoryAfter = {{0x0500, 1}}, .cycles = 4},
    {.name = "SWB with a protected word only reads", .program = {0x17, 0xFFFD},
     .before = {.B = 1}, .after = {.B = 0x41FF, .IV = 1}, .memoryAfter = {{0xFFFD, 0x41FF}},
     .cycles = 4},
    {.name = "SWX with an absent word gives $FFFF", .program = {0x18, 0x3000},
     .before = {.X = 0}, .after = {.X = 0xFFFF, .IV = 0}, .memoryAfter = {{0x3000, 0xA5A5}},
     .cycles = 4},
    {.name = "SWY receiving zero sets Z", .program = {0x19, 0x0500}, .before = {.Y = 5},
     .after = {.Y = 0, .IV = 5}, .flagsAfter = "Z", .memoryAfter = {{0x0500, 5}},
     .cycles = 4},

    // ---- Arithmetic
    {.name = "ADD carries out: A = 0, C, Z", .program = {0x1A}, .before = {.A = 0xFFFF, .B = 1},
     .after = {.A = 0, .PC = kAfterOneWord}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "ADD keeps a set C (sticky)", .program = {0x1A}, .before = {.A = 1, .B = 1},
     .flagsBefore = "C Z", .after = {.A = 2}, .flagsAfter = "C", .cycles = 1},
    {.name = "SUB borrows: A = $FFFF, C", .program = {0x1B}, .before = {.A = 0, .B = 1},
     .after = {.A = 0xFFFF}, .flagsAfter = "C", .cycles = 1},
    {.name = "SUB to zero", .program = {0x1B}, .before = {.A = 5, .B = 5}, .after = {.A = 0},
     .flagsAfter = "Z", .cycles = 1},
    {.name = "ADN", .program = {0x1C, 5}, .before = {.A = 3}, .after = {.A = 8}, .cycles = 2},
    {.name = "SUN borrows", .program = {0x1D, 5}, .before = {.A = 3}, .after = {.A = 0xFFFE},
     .flagsAfter = "C", .cycles = 2},
    {.name = "ADM, IV = operand value", .program = {0xB3, 0x0500}, .before = {.A = 1},
     .memory = {{0x0500, 0x10}}, .after = {.A = 0x11, .IV = 0x10}, .cycles = 3},
    {.name = "SUM to zero", .program = {0xB4, 0x0500}, .before = {.A = 1},
     .memory = {{0x0500, 1}}, .after = {.A = 0, .IV = 1}, .flagsAfter = "Z", .cycles = 3},
    {.name = "ADI, IV = operand value", .program = {0xB5, 0x0500}, .before = {.A = 1},
     .memory = {{0x0500, 0x0600}, {0x0600, 7}}, .after = {.A = 8, .IV = 7}, .cycles = 4,
     .latches = "calculatesAddress"},
    {.name = "SUI through an absent pointer", .program = {0xB6, 0x3000}, .before = {.A = 5},
     .after = {.A = 5, .IV = 0}, .cycles = 4, .latches = "calculatesAddress"},
    {.name = "IN16 carries", .program = {0xAC}, .before = {.A = 0xFFF8}, .after = {.A = 8},
     .flagsAfter = "C", .cycles = 1},
    {.name = "DE16 to zero", .program = {0xAD}, .before = {.A = 0x10}, .after = {.A = 0},
     .flagsAfter = "Z", .cycles = 1},
    {.name = "INC wraps: C and Z", .program = {0x2F}, .before = {.A = 0xFFFF}, .after = {.A = 0},
     .flagsAfter = "Z C", .cycles = 1},
    {.name = "INC clears Z", .program = {0x2F}, .before = {.A = 0}, .flagsBefore = "Z",
     .after = {.A = 1}, .cycles = 1},
    {.name = "DEC to zero leaves C", .program = {0x30}, .before = {.A = 1}, .after = {.A = 0},
     .flagsAfter = "Z", .cycles = 1},
    {.name = "DEC wraps: C", .program = {0x30}, .before = {.A = 0}, .after = {.A = 0xFFFF},
     .flagsAfter = "C", .cycles = 1},
    {.name = "INX keeps a set Z", .program = {0x31}, .before = {.X = 5}, .flagsBefore = "Z",
     .after = {.X = 6}, .flagsAfter = "Z", .cycles = 1},
    {.name = "INX wraps: C and Z", .program = {0x31}, .before = {.X = 0xFFFF},
     .after = {.X = 0}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "DEX to zero sets Z", .program = {0x32}, .before = {.X = 1}, .after = {.X = 0},
     .flagsAfter = "Z", .cycles = 1},
    {.name = "INY leaves Z clear", .program = {0x33}, .before = {.Y = 1}, .after = {.Y = 2},
     .cycles = 1},
    {.name = "DEY wraps: C, Z kept", .program = {0x34}, .before = {.Y = 0}, .flagsBefore = "Z",
     .after = {.Y = 0xFFFF}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "INB wraps: C, Z untouched", .program = {0x9C}, .before = {.B = 0xFFFF},
     .after = {.B = 0}, .flagsAfter = "C", .cycles = 1},
    {.name = "DEB wraps: C", .program = {0x9D}, .before = {.B = 0}, .flagsBefore = "Z",
     .after = {.B = 0xFFFF}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "INM", .program = {0xAE, 0x0500}, .memory = {{0x0500, 4}}, .after = {.IV = 5},
     .memoryAfter = {{0x0500, 5}}, .cycles = 4},
    {.name = "INM wraps: C and Z", .program = {0xAE, 0x0500}, .memory = {{0x0500, 0xFFFF}},
     .after = {.IV = 0}, .flagsAfter = "Z C", .memoryAfter = {{0x0500, 0}}, .cycles = 4},
    {.name = "INM on an absent word: C, Z, IV = 0", .program = {0xAE, 0x3000},
     .after = {.IV = 0}, .flagsAfter = "Z C", .memoryAfter = {{0x3000, 0xA5A5}}, .cycles = 4},
    {.name = "INM on a protected word still sets the flags", .program = {0xAE, 0xFFFA},
     .memory = {{0xFFFA, 0xFFFF}}, .after = {.IV = 0}, .flagsAfter = "Z C",
     .memoryAfter = {{0xFFFA, 0xFFFF}}, .cycles = 4},
    {.name = "DEM on an absent word: IV = $FFFE, no flags", .program = {0xAF, 0x3000},
     .after = {.IV = 0xFFFE}, .memoryAfter = {{0x3000, 0xA5A5}}, .cycles = 4},
    {.name = "DEM to zero", .program = {0xAF, 0x0500}, .memory = {{0x0500, 1}},
     .after = {.IV = 0}, .flagsAfter = "Z", .memoryAfter = {{0x0500, 0}}, .cycles = 4},
    {.name = "DEM wraps: C", .program = {0xAF, 0x0500}, .after = {.IV = 0xFFFF},
     .flagsAfter = "C", .memoryAfter = {{0x0500, 0xFFFF}}, .cycles = 4},

    // ---- Logic, shifts, rotates
    {.name = "AND to zero", .program = {0x1E}, .before = {.A = 0xF0F0, .B = 0x0F0F},
     .after = {.A = 0}, .flagsAfter = "Z", .cycles = 1},
    {.name = "OR clears Z", .program = {0x1F}, .before = {.A = 0xF000, .B = 0x000F},
     .flagsBefore = "Z", .after = {.A = 0xF00F}, .cycles = 1},
    {.name = "NGT of $FFFF, C kept", .program = {0x20}, .before = {.A = 0xFFFF},
     .flagsBefore = "C", .after = {.A = 0}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "XOR", .program = {0x21}, .before = {.A = 0xFF00, .B = 0x0FF0},
     .after = {.A = 0xF0F0}, .cycles = 1},
    {.name = "SHL $8001: $0002, C", .program = {0x22}, .before = {.A = 0x8001},
     .after = {.A = 0x0002}, .flagsAfter = "C", .cycles = 1},
    {.name = "SHL clears C", .program = {0x22}, .before = {.A = 0x4000}, .flagsBefore = "C",
     .after = {.A = 0x8000}, .cycles = 1},
    {.name = "SHR $8001: $4000, C", .program = {0x23}, .before = {.A = 0x8001},
     .after = {.A = 0x4000}, .flagsAfter = "C", .cycles = 1},
    {.name = "ROL $8001: $0003, C untouched", .program = {0x24}, .before = {.A = 0x8001},
     .after = {.A = 0x0003}, .cycles = 1},
    {.name = "RLC shifts C in and bit 15 out", .program = {0x25}, .before = {.A = 0x8000},
     .after = {.A = 0}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "RLC with C set", .program = {0x25}, .before = {.A = 0x0001}, .flagsBefore = "C",
     .after = {.A = 0x0003}, .cycles = 1},
    {.name = "ROR $0001: $8000, C untouched", .program = {0x26}, .before = {.A = 0x0001},
     .after = {.A = 0x8000}, .cycles = 1},
    {.name = "RRC $0001 with C clear: 0, C, Z", .program = {0x27}, .before = {.A = 0x0001},
     .after = {.A = 0}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "RRC with C set", .program = {0x27}, .before = {.A = 0x0002}, .flagsBefore = "C",
     .after = {.A = 0x8001}, .cycles = 1},
    {.name = "SWN swaps bytes, flags kept", .program = {0xB2}, .before = {.A = 0x1234},
     .flagsBefore = "Z", .after = {.A = 0x3412}, .flagsAfter = "Z", .cycles = 1},
    {.name = "RVD reverses the digits: $0001 -> $8000", .program = {0xB1},
     .before = {.A = 0x0001}, .flagsBefore = "Z", .after = {.A = 0x8000}, .flagsAfter = "Z",
     .cycles = 1},
    {.name = "RVD $1234 -> $2C48", .program = {0xB1}, .before = {.A = 0x1234},
     .after = {.A = 0x2C48}, .cycles = 1},

    // ---- Transfers
    {.name = "TAB", .program = {0x28}, .before = {.A = 5}, .flagsBefore = "Z",
     .after = {.B = 5}, .flagsAfter = "Z", .cycles = 1},
    {.name = "TBA of zero leaves Z clear", .program = {0x29}, .before = {.A = 5, .B = 0},
     .after = {.A = 0}, .cycles = 1},
    {.name = "TAX", .program = {0x2A}, .before = {.A = 6}, .after = {.X = 6}, .cycles = 1},
    {.name = "TXA", .program = {0x2B}, .before = {.X = 7}, .after = {.A = 7}, .cycles = 1},
    {.name = "TAY", .program = {0x2C}, .before = {.A = 8}, .after = {.Y = 8}, .cycles = 1},
    {.name = "TYA", .program = {0x2D}, .before = {.Y = 9}, .after = {.A = 9}, .cycles = 1},
    {.name = "TSA reads the status value", .program = {0x2E}, .flagsBefore = "Z C",
     .after = {.A = 0xF104}, .flagsAfter = "Z C", .cycles = 1},
    {.name = "TBX", .program = {0xA6}, .before = {.B = 1}, .after = {.X = 1}, .cycles = 1},
    {.name = "TXB", .program = {0xA7}, .before = {.X = 2}, .after = {.B = 2}, .cycles = 1},
    {.name = "TBY", .program = {0xA8}, .before = {.B = 3}, .after = {.Y = 3}, .cycles = 1},
    {.name = "TYB", .program = {0xA9}, .before = {.Y = 4}, .after = {.B = 4}, .cycles = 1},
    {.name = "TXY", .program = {0xAA}, .before = {.X = 5}, .after = {.Y = 5}, .cycles = 1},
    {.name = "TYX", .program = {0xAB}, .before = {.Y = 6}, .after = {.X = 6}, .cycles = 1},

    // ---- Flag instructions
    {.name = "CLC", .program = {0x35}, .flagsBefore = "C Z", .flagsAfter = "Z", .cycles = 1},
    {.name = "SEC", .program = {0xB9}, .flagsAfter = "C", .cycles = 1},
    {.name = "CLE clears E G L Z", .program = {0x36}, .flagsBefore = "E G L Z C",
     .flagsAfter = "C", .cycles = 1},
    {.name = "CLR", .program = {0x37}, .before = {.RTS = 0x1234}, .flagsBefore = "r",
     .after = {.RTS = 0}, .cycles = 1},
    {.name = "CLS", .program = {0x38}, .flagsBefore = "S", .cycles = 1},
    {.name = "CID", .program = {0x39}, .flagsBefore = "D", .cycles = 1},
    {.name = "SID", .program = {0x3A}, .flagsAfter = "D", .cycles = 1},
    {.name = "SU1", .program = {0xBA}, .flagsAfter = "U1", .cycles = 1},
    {.name = "CU1", .program = {0xBB}, .flagsBefore = "U1 U2", .flagsAfter = "U2", .cycles = 1},
    {.name = "SU2", .program = {0xBC}, .flagsAfter = "U2", .cycles = 1},
    {.name = "CU2", .program = {0xBD}, .flagsBefore = "U2", .cycles = 1},

    // ---- Compares: Z describes the first operand
    {.name = "CPAN 0 with 5: L and Z", .program = {0x4B, 5}, .before = {.A = 0},
     .flagsBefore = "G E", .flagsAfter = "L Z", .cycles = 2, .latches = "compareDone"},
    {.name = "CPBN equal", .program = {0x4C, 5}, .before = {.B = 5}, .flagsAfter = "E",
     .cycles = 2, .latches = "compareDone"},
    {.name = "CPXN greater", .program = {0x4D, 5}, .before = {.X = 6}, .flagsAfter = "G",
     .cycles = 2, .latches = "compareDone"},
    {.name = "CPYN zero with zero", .program = {0x4E, 0}, .before = {.Y = 0},
     .flagsAfter = "E Z", .cycles = 2, .latches = "compareDone"},
    {.name = "CPAI with an absent word compares with $FFFF", .program = {0x4F, 0x3000},
     .before = {.A = 1}, .after = {.IV = 0xFFFF}, .flagsAfter = "L", .cycles = 4,
     .latches = "calculatesAddress compareDone"},
    {.name = "CPBI", .program = {0x50, 0x0500}, .before = {.B = 3}, .memory = {{0x0500, 3}},
     .after = {.IV = 3}, .flagsAfter = "E", .cycles = 4,
     .latches = "calculatesAddress compareDone"},
    {.name = "CPXI", .program = {0x51, 0x0500}, .before = {.X = 4}, .memory = {{0x0500, 3}},
     .after = {.IV = 3}, .flagsAfter = "G", .cycles = 4,
     .latches = "calculatesAddress compareDone"},
    {.name = "CPYI", .program = {0x52, 0x0500}, .before = {.Y = 2}, .memory = {{0x0500, 3}},
     .after = {.IV = 3}, .flagsAfter = "L", .cycles = 4,
     .latches = "calculatesAddress compareDone"},
    {.name = "CPB", .program = {0x53}, .before = {.A = 2, .B = 1}, .flagsAfter = "G",
     .cycles = 1, .latches = "compareDone"},
    {.name = "CPX", .program = {0x54}, .before = {.A = 1, .X = 2}, .flagsAfter = "L",
     .cycles = 1, .latches = "compareDone"},
    {.name = "CPY zero", .program = {0x55}, .before = {.A = 0, .Y = 0}, .flagsAfter = "E Z",
     .cycles = 1, .latches = "compareDone"},
    {.name = "CPXY 0 with 7: L, Z clear", .program = {0x93}, .before = {.X = 0, .Y = 7},
     .flagsBefore = "Z", .flagsAfter = "L", .cycles = 1, .latches = "compareDone"},
    {.name = "CPXY both zero: E and Z", .program = {0x93}, .before = {.X = 0, .Y = 0},
     .flagsAfter = "E Z", .cycles = 1, .latches = "compareDone"},
    {.name = "CPXY 7 with 0: G, Z clear", .program = {0x93}, .before = {.X = 7, .Y = 0},
     .flagsAfter = "G", .cycles = 1, .latches = "compareDone"},

    // ---- Branches: base cycle when not taken, +2 direct / +3 indirect when taken
    {.name = "BEQ not taken", .program = {0x56, 0x0700}, .after = {.PC = kAfterTwoWords},
     .cycles = 1},
    {.name = "BEQ taken", .program = {0x56, 0x0700}, .flagsBefore = "E", .after = {.PC = 0x0700},
     .flagsAfter = "E", .cycles = 3, .branchTaken = true, .latches = "pcLoaded"},
    {.name = "BNE taken", .program = {0x57, 0x0700}, .after = {.PC = 0x0700}, .cycles = 3,
     .branchTaken = true, .latches = "pcLoaded"},
    {.name = "BNE not taken", .program = {0x57, 0x0700}, .flagsBefore = "E",
     .after = {.PC = kAfterTwoWords}, .flagsAfter = "E", .cycles = 1},
    {.name = "BEI taken: 4 cycles, target in IV", .program = {0x58, 0x0500},
     .flagsBefore = "E", .memory = {{0x0500, 0x0700}}, .after = {.IV = 0x0700, .PC = 0x0700},
     .flagsAfter = "E", .cycles = 4, .branchTaken = true, .latches = "pcLoaded calculatesAddress"},
    {.name = "BEI not taken leaves IV", .program = {0x58, 0x0500}, .before = {.IV = 0x1234},
     .memory = {{0x0500, 0x0700}}, .after = {.IV = 0x1234, .PC = kAfterTwoWords}, .cycles = 1,
     .latches = "calculatesAddress"},
    {.name = "BNI taken when E is clear", .program = {0x59, 0x0500},
     .memory = {{0x0500, 0x0700}}, .after = {.IV = 0x0700, .PC = 0x0700}, .cycles = 4,
     .branchTaken = true, .latches = "pcLoaded calculatesAddress"},
    {.name = "BCS taken", .program = {0x5A, 0x0700}, .flagsBefore = "C",
     .after = {.PC = 0x0700}, .flagsAfter = "C", .cycles = 3, .branchTaken = true,
     .latches = "pcLoaded"},
    {.name = "BCC not taken", .program = {0x5B, 0x0700}, .flagsBefore = "C",
     .after = {.PC = kAfterTwoWords}, .flagsAfter = "C", .cycles = 1},
    {.name = "BSO taken", .program = {0x5C, 0x0700}, .flagsBefore = "S",
     .after = {.PC = 0x0700}, .flagsAfter = "S", .cycles = 3, .branchTaken = true,
     .latches = "pcLoaded"},
    {.name = "BGT after an equal compare: not taken", .program = {0x8C, 0x0700},
     .flagsBefore = "E", .after = {.PC = kAfterTwoWords}, .flagsAfter = "E", .cycles = 1},
    {.name = "BGT taken", .program = {0x8C, 0x0700}, .flagsBefore = "G",
     .after = {.PC = 0x0700}, .flagsAfter = "G", .cycles = 3, .branchTaken = true,
     .latches = "pcLoaded"},
    {.name = "BGE after an equal compare: taken", .program = {0x8D, 0x0700},
     .flagsBefore = "E", .after = {.PC = 0x0700}, .flagsAfter = "E", .cycles = 3,
     .branchTaken = true, .latches = "pcLoaded"},
    {.name = "BLT taken", .program = {0x8E, 0x0700}, .flagsBefore = "L",
     .after = {.PC = 0x0700}, .flagsAfter = "L", .cycles = 3, .branchTaken = true,
     .latches = "pcLoaded"},
    {.name = "BLT not taken while E", .program = {0x8E, 0x0700}, .flagsBefore = "L E",
     .after = {.PC = kAfterTwoWords}, .flagsAfter = "L E", .cycles = 1},
    {.name = "BLE taken on E", .program = {0x8F, 0x0700}, .flagsBefore = "E",
     .after = {.PC = 0x0700}, .flagsAfter = "E", .cycles = 3, .branchTaken = true,
     .latches = "pcLoaded"},
    {.name = "BNL not taken on L", .program = {0x90, 0x0700}, .flagsBefore = "L",
     .after = {.PC = kAfterTwoWords}, .flagsAfter = "L", .cycles = 1},
    {.name = "BNL taken", .program = {0x90, 0x0700}, .after = {.PC = 0x0700}, .cycles = 3,
     .branchTaken = true, .latches = "pcLoaded"},
    {.name = "BZS taken", .program = {0x91, 0x0700}, .flagsBefore = "Z",
     .after = {.PC = 0x0700}, .flagsAfter = "Z", .cycles = 3, .branchTaken = true,
     .latches = "pcLoaded"},
    {.name = "BZC not taken", .program = {0x92, 0x0700}, .flagsBefore = "Z",
     .after = {.PC = kAfterTwoWords}, .flagsAfter = "Z", .cycles = 1},
    {.name = "B1S taken", .program = {0xBE, 0x0700}, .flagsBefore = "U1",
     .after = {.PC = 0x0700}, .flagsAfter = "U1", .cycles = 3, .branchTaken = true,
     .latches = "pcLoaded"},
    {.name = "B1C taken", .program = {0xBF, 0x0700}, .after = {.PC = 0x0700}, .cycles = 3,
     .branchTaken = true, .latches = "pcLoaded"},
    {.name = "B2S not taken", .program = {0xC0, 0x0700}, .after = {.PC = kAfterTwoWords},
     .cycles = 1},
    {.name = "B2C not taken", .program = {0xC1, 0x0700}, .flagsBefore = "U2",
     .after = {.PC = kAfterTwoWords}, .flagsAfter = "U2", .cycles = 1},

    // ---- Jumps
    {.name = "JMP", .program = {0x3B, 0x0700}, .before = {.IV = 0x1234},
     .after = {.IV = 0x1234, .PC = 0x0700}, .cycles = 2, .latches = "pcLoaded"},
    {.name = "JTI, IV = target", .program = {0x3C, 0x0500}, .memory = {{0x0500, 0x0700}},
     .after = {.IV = 0x0700, .PC = 0x0700}, .cycles = 4, .latches = "pcLoaded calculatesAddress"},
    {.name = "JTA", .program = {0x3D}, .before = {.A = 0x0123}, .after = {.PC = 0x0123},
     .cycles = 1, .latches = "pcLoaded"},
    {.name = "JTB", .program = {0x3E}, .before = {.B = 0x0124}, .after = {.PC = 0x0124},
     .cycles = 1, .latches = "pcLoaded"},
    {.name = "JTX", .program = {0xA4}, .before = {.X = 0x0125}, .after = {.PC = 0x0125},
     .cycles = 1, .latches = "pcLoaded"},
    {.name = "JTY", .program = {0xA5}, .before = {.Y = 0x0126}, .after = {.PC = 0x0126},
     .cycles = 1, .latches = "pcLoaded"},
    {.name = "JAX", .program = {0x3F, 0x0700}, .before = {.X = 3},
     .after = {.IV = 0x0703, .PC = 0x0703}, .cycles = 3, .latches = "pcLoaded calculatesAddress"},
    {.name = "JSX", .program = {0x40, 0x0700}, .before = {.X = 3},
     .after = {.IV = 0x06FD, .PC = 0x06FD}, .cycles = 3, .latches = "pcLoaded calculatesAddress"},
    {.name = "JAY", .program = {0x41, 0x0700}, .before = {.Y = 4},
     .after = {.IV = 0x0704, .PC = 0x0704}, .cycles = 3, .latches = "pcLoaded calculatesAddress"},
    {.name = "JSY", .program = {0x42, 0x0700}, .before = {.Y = 4},
     .after = {.IV = 0x06FC, .PC = 0x06FC}, .cycles = 3, .latches = "pcLoaded calculatesAddress"},
    {.name = "JIA", .program = {0x43}, .before = {.A = 0x0500}, .memory = {{0x0500, 0x0777}},
     .after = {.IV = 0x0777, .PC = 0x0777}, .cycles = 3, .latches = "pcLoaded calculatesAddress"},
    {.name = "JIA through an absent word goes to $FFFF", .program = {0x43},
     .before = {.A = 0x3000}, .after = {.IV = 0xFFFF, .PC = 0xFFFF}, .cycles = 3,
     .latches = "pcLoaded calculatesAddress"},
    {.name = "JIB", .program = {0x44}, .before = {.B = 0x0500}, .memory = {{0x0500, 0x0778}},
     .after = {.IV = 0x0778, .PC = 0x0778}, .cycles = 3, .latches = "pcLoaded calculatesAddress"},
    {.name = "JIAX", .program = {0x45, 0x0500}, .before = {.X = 1},
     .memory = {{0x0501, 0x0800}}, .after = {.IV = 0x0800, .PC = 0x0800}, .cycles = 5,
     .latches = "pcLoaded calculatesAddress"},
    {.name = "JISX", .program = {0x46, 0x0500}, .before = {.X = 1},
     .memory = {{0x04FF, 0x0801}}, .after = {.IV = 0x0801, .PC = 0x0801}, .cycles = 5,
     .latches = "pcLoaded calculatesAddress"},
    {.name = "JIAY", .program = {0x47, 0x0500}, .before = {.Y = 2},
     .memory = {{0x0502, 0x0802}}, .after = {.IV = 0x0802, .PC = 0x0802}, .cycles = 5,
     .latches = "pcLoaded calculatesAddress"},
    {.name = "JISY", .program = {0x48, 0x0500}, .before = {.Y = 2},
     .memory = {{0x04FE, 0x0803}}, .after = {.IV = 0x0803, .PC = 0x0803}, .cycles = 5,
     .latches = "pcLoaded calculatesAddress"},

    // ---- Calls and returns
    {.name = "JSR at $0010 to $0100", .program = {0x49, 0x0100},
     .after = {.RTS = 0x0012, .IV = 0x0012, .PC = 0x0100}, .flagsAfter = "r", .cycles = 3,
     .latches = "pcLoaded"},
    {.name = "JSR at $FFFF returns to $0001", .program = {0x49, 0x0100},
     .after = {.RTS = 0x0001, .IV = 0x0001, .PC = 0x0100}, .flagsAfter = "r", .cycles = 3,
     .at = 0xFFFF, .latches = "pcLoaded"},
    {.name = "JSI", .program = {0x4A, 0x0500}, .memory = {{0x0500, 0x0700}},
     .after = {.RTS = 0x0012, .IV = 0x0700, .PC = 0x0700}, .flagsAfter = "r", .cycles = 5,
     .latches = "pcLoaded calculatesAddress"},
    {.name = "RTS returns", .program = {0x5D}, .before = {.RTS = 0x0300}, .flagsBefore = "r",
     .after = {.RTS = 0, .PC = 0x0300}, .cycles = 1, .note = TraceNote::Returned,
     .latches = "pcLoaded"},
    {.name = "RTS without r falls through", .program = {0x5D}, .before = {.RTS = 0x0300},
     .after = {.RTS = 0x0300, .PC = kAfterOneWord}, .cycles = 1,
     .note = TraceNote::ReturnFlagNotSet},
    {.name = "RTI returns and enables interrupts", .program = {0x5E},
     .before = {.IRS = 0x0400}, .flagsBefore = "R D", .after = {.IRS = 0, .PC = 0x0400},
     .cycles = 1, .note = TraceNote::Returned, .latches = "pcLoaded"},
    {.name = "RTI without R falls through", .program = {0x5E}, .before = {.IRS = 0x0400},
     .flagsBefore = "D", .after = {.IRS = 0x0400, .PC = kAfterOneWord}, .flagsAfter = "D",
     .cycles = 1, .note = TraceNote::ReturnFlagNotSet},
    {.name = "JSPH pushes the return address", .program = {0xB7, 0x0700},
     .before = {.SP = 0x0100}, .after = {.SP = 0x0101, .IV = 0x0012, .PC = 0x0700},
     .flagsAfter = "r", .memoryAfter = {{0x0100, 0x0012}}, .cycles = 4, .latches = "pcLoaded"},
    {.name = "RSPOP pops PC and clears r", .program = {0xB8}, .before = {.SP = 0x0101},
     .flagsBefore = "r", .memory = {{0x0100, 0x0042}}, .after = {.SP = 0x0100, .PC = 0x0042},
     .cycles = 3, .latches = "pcLoaded"},
    {.name = "RSPOP on an empty stack sets S", .program = {0xB8}, .before = {.SP = 0x0100},
     .memory = {{0x00FF, 0x0055}}, .after = {.SP = 0x00FF, .PC = 0x0055}, .flagsAfter = "S",
     .cycles = 3, .latches = "pcLoaded"},

    // ---- Stack: base at $0100 (the word at $FFFE), 512 words
    {.name = "PSH", .program = {0x5F}, .before = {.A = 7, .SP = 0x0100},
     .after = {.SP = 0x0101}, .memoryAfter = {{0x0100, 7}}, .cycles = 2},
    {.name = "PSH filling the 512th word leaves S clear", .program = {0x5F},
     .before = {.A = 7, .SP = 0x02FF}, .after = {.SP = 0x0300},
     .memoryAfter = {{0x02FF, 7}}, .cycles = 2},
    {.name = "PSH past 512 words writes, then sets S", .program = {0x5F},
     .before = {.A = 7, .SP = 0x0300}, .after = {.SP = 0x0301}, .flagsAfter = "S",
     .memoryAfter = {{0x0300, 7}}, .cycles = 2},
    {.name = "PSH with the base at $FE00 never overflows", .program = {0x5F},
     .before = {.A = 7, .SP = 0xFFFF}, .memory = {{0xFFFE, 0xFE00}}, .after = {.SP = 0x0000},
     .cycles = 2},
    {.name = "POP of zero sets Z", .program = {0x60}, .before = {.A = 5, .SP = 0x0101},
     .memory = {{0x0100, 0}}, .after = {.A = 0, .SP = 0x0100}, .flagsAfter = "Z", .cycles = 2},
    {.name = "POP of non-zero keeps a set Z", .program = {0x60}, .before = {.SP = 0x0101},
     .flagsBefore = "Z", .memory = {{0x0100, 3}}, .after = {.A = 3, .SP = 0x0100},
     .flagsAfter = "Z", .cycles = 2},
    {.name = "POP at the base underflows", .program = {0x60}, .before = {.SP = 0x0100},
     .memory = {{0x00FF, 0x0009}}, .after = {.A = 9, .SP = 0x00FF}, .flagsAfter = "S",
     .cycles = 2},
    {.name = "POP with base $0000 wraps SP without S", .program = {0x60},
     .before = {.A = 5, .SP = 0x0000}, .memory = {{0xFFFE, 0x0000}},
     .after = {.A = 0, .SP = 0xFFFF}, .flagsAfter = "Z", .cycles = 2},
    {.name = "PSHRT clears r", .program = {0x61}, .before = {.RTS = 0x0300, .SP = 0x0100},
     .flagsBefore = "r", .after = {.RTS = 0x0300, .SP = 0x0101},
     .memoryAfter = {{0x0100, 0x0300}}, .cycles = 2},
    {.name = "POPRT sets r", .program = {0x62}, .before = {.SP = 0x0101},
     .memory = {{0x0100, 0x0301}}, .after = {.RTS = 0x0301, .SP = 0x0100}, .flagsAfter = "r",
     .cycles = 2},
    {.name = "PSHIR clears R", .program = {0x63}, .before = {.IRS = 0x0400, .SP = 0x0100},
     .flagsBefore = "R", .after = {.SP = 0x0101}, .memoryAfter = {{0x0100, 0x0400}},
     .cycles = 2},
    {.name = "POPIR sets R", .program = {0x64}, .before = {.SP = 0x0101},
     .memory = {{0x0100, 0x0401}}, .after = {.IRS = 0x0401, .SP = 0x0100}, .flagsAfter = "R",
     .cycles = 2},
    {.name = "PSHN", .program = {0x65, 0x1234}, .before = {.SP = 0x0100},
     .after = {.SP = 0x0101}, .memoryAfter = {{0x0100, 0x1234}}, .cycles = 3},
    {.name = "PSHB", .program = {0x9E}, .before = {.B = 2, .SP = 0x0100},
     .after = {.SP = 0x0101}, .memoryAfter = {{0x0100, 2}}, .cycles = 2},
    {.name = "POPB", .program = {0x9F}, .before = {.SP = 0x0101}, .memory = {{0x0100, 2}},
     .after = {.B = 2, .SP = 0x0100}, .cycles = 2},
    {.name = "PSHX", .program = {0xA0}, .before = {.X = 3, .SP = 0x0100},
     .after = {.SP = 0x0101}, .memoryAfter = {{0x0100, 3}}, .cycles = 2},
    {.name = "POPX", .program = {0xA1}, .before = {.SP = 0x0101}, .memory = {{0x0100, 0}},
     .after = {.X = 0, .SP = 0x0100}, .flagsAfter = "Z", .cycles = 2},
    {.name = "PSHY", .program = {0xA2}, .before = {.Y = 4, .SP = 0x0100},
     .after = {.SP = 0x0101}, .memoryAfter = {{0x0100, 4}}, .cycles = 2},
    {.name = "POPY", .program = {0xA3}, .before = {.SP = 0x0101}, .memory = {{0x0100, 4}},
     .after = {.Y = 4, .SP = 0x0100}, .cycles = 2},
    {.name = "PSHS pushes the status value", .program = {0xC2}, .before = {.SP = 0x0100},
     .flagsBefore = "S C", .after = {.SP = 0x0101}, .flagsAfter = "S C",
     .memoryAfter = {{0x0100, 0xF044}}, .cycles = 2},
    {.name = "RSP reloads SP from $FFFE", .program = {0xB0}, .before = {.SP = 0x0155},
     .after = {.SP = 0x0100}, .cycles = 1},
    {.name = "RSP with $FFFE absent gives $FFFF", .program = {0xB0}, .before = {.SP = 0x0155},
     .absent = {0xFFFE}, .after = {.SP = 0xFFFF}, .cycles = 1},

    // ---- Machine control and opcodes without an entry
    {.name = "NOP", .program = {0x00}, .after = {.PC = kAfterOneWord}, .cycles = 1},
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
    {.name = "WAIT with the line low is a no-operation with notes", .program = {0x67},
     .after = {.PC = kAfterOneWord}, .cycles = 1, .note = TraceNote::WaitLineLow,
     .waitLine = WaitLine::Low, .latches = "waitSeen"},
    {.name = "WAIT with the line high stops", .program = {0x67}, .after = {.PC = kAfterOneWord},
     .cycles = 1, .note = TraceNote::WaitLineHigh, .latches = "waitSeen"},
    {.name = "HLT at $0005 leaves PC at $0006", .program = {0xFF}, .after = {.PC = 0x0006},
     .cycles = 1, .at = 0x0005},
    {.name = "BRK advances and costs 2", .program = {0xFE}, .after = {.PC = kAfterOneWord},
     .cycles = 2},
    {.name = "RESET", .program = {0x66},
     .before = {.A = 1, .B = 2, .X = 3, .Y = 4, .RTS = 5, .IRS = 6, .SP = 0x0150, .IV = 7},
     .flagsBefore = "Z D S G L E C r R U1 U2",
     .after = {.A = 0, .B = 0, .X = 0, .Y = 0, .RTS = 0, .IRS = 0, .SP = 0x0100, .IV = 0,
               .PC = 0x0000},
     .cycles = 1, .latches = "pcLoaded"},
};
// clang-format on

Word expectedPcAfter(const InstructionCase& c) {
    if (c.after.PC) return *c.after.PC;
    return static_cast<Word>(c.at + c.program.size());
}

std::unique_ptr<Machine> prepare(const InstructionCase& c) {
    auto machine = test::startedMachine();
    MachineState& cpu = machine->cpu;
    MemoryBus& bus = machine->bus;
    for (const Cell& cell : c.memory) bus.memory[cell.address] = cell.value;
    for (Word address : c.absent) bus.present[address] = false;
    for (Word address : c.protect) bus.writeProtect[address] = true;
    for (std::size_t i = 0; i < c.program.size(); ++i) {
        const Word address = static_cast<Word>(c.at + i);
        bus.memory[address] = c.program[i];
        bus.present[address] = true;
    }
    if (c.before.A) cpu.A = *c.before.A;
    if (c.before.B) cpu.B = *c.before.B;
    if (c.before.X) cpu.X = *c.before.X;
    if (c.before.Y) cpu.Y = *c.before.Y;
    if (c.before.SP) cpu.SP = *c.before.SP;
    if (c.before.RTS) cpu.RTS = *c.before.RTS;
    if (c.before.IRS) cpu.IRS = *c.before.IRS;
    if (c.before.IV) cpu.IV = *c.before.IV;
    test::setFlags(cpu, c.flagsBefore);
    cpu.PC = c.at;
    return machine;
}

void checkAfter(const InstructionCase& c, const Machine& machine, const TraceText& text,
                const std::string& how) {
    const MachineState& cpu = machine.cpu;
    const std::string where = std::string(c.name) + " (" + how + ")";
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
    EXPECT_EQ(cpu.calculatedAddress, cpu.IV) << where << ": calculatedAddress";
    EXPECT_EQ(cpu.PC, expectedPcAfter(c)) << where << ": PC";
    EXPECT_EQ(test::flagText(cpu), test::normalisedFlags(c.flagsAfter)) << where << ": flags";
    EXPECT_EQ(cpu.instructionCycles, c.cycles) << where << ": cycles";
    EXPECT_EQ(cpu.branchTaken, c.branchTaken) << where << ": branchTaken";
    EXPECT_EQ(cpu.hasOperand, c.program.size() == 2) << where << ": hasOperand";
    EXPECT_EQ(latchText(cpu), c.latches) << where << ": latches";
    EXPECT_EQ(text.note, c.note) << where << ": note";
    EXPECT_STREQ(text.mnemonic, decodeInstruction(c.program[0]).mnemonic) << where;
    // RESET's CPU reset clears I1 and sets instructionAddress to the new PC.
    const bool resets = c.program[0] == 0x66;
    EXPECT_EQ(cpu.I1, resets ? 0 : c.program[0]) << where << ": I1";
    EXPECT_EQ(cpu.instructionAddress, resets ? expectedPcAfter(c) : c.at)
        << where << ": instructionAddress";
    EXPECT_TRUE(cpu.instructionDone) << where;
    for (const Cell& cell : c.memoryAfter) {
        EXPECT_EQ(machine.bus.memory[cell.address], cell.value)
            << where << ": memory at " << cell.address;
    }
}

class InstructionSet : public ::testing::TestWithParam<InstructionCase> {};

TEST_P(InstructionSet, ThroughAPass) {
    const InstructionCase& c = GetParam();
    auto machine = prepare(c);
    Settings settings;
    settings.waitLine = c.waitLine;
    const TraceText text = runMachinePass(*machine, settings, TraceText{});
    checkAfter(c, *machine, text, "pass");
    // The pass adds the step's cycles to the count and runs both timers down.
    EXPECT_EQ(machine->cpu.totalCycles, c.cycles);
    EXPECT_EQ(machine->cpu.TA, static_cast<Word>(-static_cast<int>(c.cycles)));
    EXPECT_EQ(machine->cpu.TB, static_cast<Word>(-static_cast<int>(c.cycles)));
}

TEST_P(InstructionSet, ThroughAStep) {
    const InstructionCase& c = GetParam();
    auto machine = prepare(c);
    Settings settings;
    settings.waitLine = c.waitLine;
    const Word operand = machine->bus.memory[static_cast<Word>(c.at + 1)];
    const TraceText text = step(*machine, settings, machine->bus.memory[c.at], operand);
    checkAfter(c, *machine, text, "step");
    EXPECT_EQ(machine->cpu.totalCycles, 0u);  // accounting belongs to the pass
}

INSTANTIATE_TEST_SUITE_P(Rows, InstructionSet, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<InstructionCase>& testCase) {
                             std::string name;
                             for (const char* p = testCase.param.name; *p; ++p) {
                                 const char ch = *p;
                                 const bool keep = (ch >= 'a' && ch <= 'z') ||
                                                   (ch >= 'A' && ch <= 'Z') ||
                                                   (ch >= '0' && ch <= '9');
                                 name += keep ? ch : '_';
                             }
                             return name + "_" + std::to_string(testCase.index);
                         });

}  // namespace
}  // namespace vireo
