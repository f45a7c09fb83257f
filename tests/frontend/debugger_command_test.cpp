// The debugger's command line: lines -> commands or errors, values -> numbers, conditions
// -> true or false on a small machine, and the registers the r command sets.
#include "frontend/debugger_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vireo {
namespace {

// Builds the names the tests parse against from symbol text, one address and name a line. It holds
// two names for $0020 that differ only in case, a name A that is also a register, a name if that
// is also the condition keyword, and top at $ffff for sums that wrap. EXPECT_TRUE rather than
// ASSERT_TRUE lets this non-void helper return: a parse failure is recorded with its problem text
// and the table is still returned.
SymbolTable testSymbols() {
    SymbolTable table;
    std::string problem;
    EXPECT_TRUE(
        parseSymbolText("$0010 start\n$0020 loop\n$0020 Loop\n$2000 SCREEN\n$0005 A\n"
                        "$ffff top\n$0003 if\n",
                        table, problem))
        << problem;
    return table;
}

// Parses a condition that must be good. On failure the test is marked with the text and the error,
// and the default Condition comes back, which evaluateCondition treats as never holding.
Condition conditionOf(const std::string& text, const SymbolTable& symbols) {
    Condition condition;
    std::string error;
    EXPECT_TRUE(parseConditionText(text, symbols, condition, error)) << text << ": " << error;
    return condition;
}

// One line and the command it must give; EXPECT_EQ compares the whole command, so each field of
// each command kind is checked.
struct CommandCase {
    const char* line;
    DebugCommand command;
};

TEST(DebuggerCommand, LinesGiveTheirCommands) {
    const SymbolTable symbols = testSymbols();
    // The expected BreakCommand for a conditional breakpoint. Its condition is parsed by the same
    // function the command parser is checked against, and its text is the condition as the command
    // keeps it, without the keyword and without the blanks around it.
    auto breakIf = [&](Word address, const char* text) {
        return BreakCommand{address, conditionOf(text, symbols), text};
    };
    // Blank lines step, and command letters count in either case (S, G, IF). In start-$11 the sum
    // runs $0010 - $0011 = -1, which wraps to $FFFF. A watch with no kind watches writes only, so
    // the two flags are read then write. Register names count case: r is the Return flag and R the
    // Interrupt flag. h without a count gives the default HistoryCommand.
    const CommandCase cases[] = {
        {"", StepCommand{}},
        {"   ", StepCommand{}},
        {"s", StepCommand{}},
        {" S ", StepCommand{}},
        {"n", StepOverCommand{}},
        {"f", FinishCommand{}},
        {"c", ContinueCommand{}},
        {"?", HelpCommand{}},
        {"g $0400", RunToCommand{0x0400}},
        {"g loop", RunToCommand{0x0020}},
        {"g Loop+2", RunToCommand{0x0022}},
        {"G 1024", RunToCommand{0x0400}},
        {"g start-$11", RunToCommand{0xFFFF}},  // 16-bit wrap
        {"g -1", RunToCommand{0xFFFF}},
        {"g A", RunToCommand{0x0005}},  // outside conditions a name is a symbol
        {"m SCREEN", MemoryCommand{0x2000}},
        {"m\t$ff", MemoryCommand{0x00FF}},
        {"b loop", BreakCommand{0x0020, std::nullopt, ""}},
        {"b loop if A == 3", breakIf(0x0020, "A == 3")},
        {"b $10 IF  [SCREEN+1] != $78-0", breakIf(0x0010, "[SCREEN+1] != $78-0")},
        {"b start if (X > 2 || Y < 1) && C  ", breakIf(0x0010, "(X > 2 || Y < 1) && C")},
        {"b if if if", breakIf(0x0003, "if")},  // the symbol "if", then the keyword
        {"w $2000", WatchCommand{0x2000, 0x2000, false, true}},
        {"w $2000..$200f", WatchCommand{0x2000, 0x200F, false, true}},
        {"w SCREEN .. SCREEN+15 rw", WatchCommand{0x2000, 0x200F, true, true}},
        {"w loop r", WatchCommand{0x0020, 0x0020, true, false}},
        {"w loop W", WatchCommand{0x0020, 0x0020, false, true}},
        {"w loop wr", WatchCommand{0x0020, 0x0020, true, true}},
        {"w 5..5", WatchCommand{5, 5, false, true}},
        {"d 1", DeleteCommand{false, 1}},
        {"d 12", DeleteCommand{false, 12}},
        {"d *", DeleteCommand{true, 0}},
        {"r A=5", SetRegisterCommand{RegisterId::A, 5}},
        {"r PC = loop+1", SetRegisterCommand{RegisterId::PC, 0x0021}},
        {"r TCN=$ffff", SetRegisterCommand{RegisterId::TCN, 0xFFFF}},
        {"r Z=1", SetRegisterCommand{RegisterId::Z, 1}},
        {"r r=0", SetRegisterCommand{RegisterId::Return, 0}},
        {"r R=1", SetRegisterCommand{RegisterId::Interrupt, 1}},
        {"h", HistoryCommand{}},
        {"h 20", HistoryCommand{20}},
        {"h 1024", HistoryCommand{1024}},
    };
    // Every case must parse with no error and give exactly its command; the line is printed with
    // each failure to tell the cases apart.
    for (const CommandCase& c : cases) {
        const ParsedCommand parsed = parseDebugCommand(c.line, symbols);
        EXPECT_TRUE(parsed.ok()) << c.line << ": " << parsed.error;
        EXPECT_EQ(parsed.command, c.command) << c.line;
    }
}

// The line is a std::string, not a pointer, so a case can build a line longer than the parser
// takes.
struct ErrorCase {
    std::string line;
    const char* error;
};

// Each error text is compared whole. Several give a hint for a likely slip: = for ==, & and | for
// && and ||, a lower-case register name, or a register used outside a condition. Numbers are
// checked for 16 bits in both bases whatever their length, and a byte the parser does not take is
// shown as two hex digits. The last case is 2 + 1100 = 1102 characters, above the 1024 the parser
// takes.
TEST(DebuggerCommand, BadLinesSayWhatIsWrong) {
    const SymbolTable symbols = testSymbols();
    const ErrorCase cases[] = {
        {"x", "unknown command 'x': ? lists the commands"},
        {"step", "unknown command 'step': ? lists the commands"},
        {"5", "unknown command '5': ? lists the commands"},
        {"[", "unknown command '[': ? lists the commands"},
        {"s 1", "'s' takes nothing after it, not '1'"},
        {"c now", "'c' takes nothing after it, not 'now'"},
        {"? me", "'?' takes nothing after it, not 'me'"},
        {"g", "expected an address"},
        {"g )", "expected an address, not ')'"},
        {"g nowhere", "unknown name 'nowhere'"},
        {"g loop x", "unexpected 'x' after the address"},
        {"g loop+", "expected a value after '+'"},
        {"g loop+*", "expected a value, not '*'"},
        {"g $10000", "'$10000' does not fit in 16 bits"},
        {"g 65536", "'65536' does not fit in 16 bits"},
        {"g 99999999999999999999", "'99999999999999999999' does not fit in 16 bits"},
        {"g $12g4", "'$12g4' is not a hexadecimal number"},
        {"g 12ab", "'12ab' is not a number"},
        {"g $", "'$' needs hexadecimal digits after it"},
        {"g 'a'", "unexpected '''"},
        {"g \x01", "unexpected character $01"},
        {"g \xdb", "unexpected character $db"},
        {"g PC", "unknown name 'PC' (registers only in conditions)"},
        {"m [5]", "[ADDR] counts only in conditions"},
        {"b", "expected an address"},
        {"b loop when A", "expected 'if' after the address, not 'when'"},
        {"b loop if", "'if' needs a condition after it"},
        {"b loop if A =", "'=' is no comparison: equal is =="},
        {"b loop if A = 1", "'=' is no comparison: equal is =="},
        {"b loop if A ==", "expected a value"},
        {"b loop if A == 1 &&", "expected a value"},
        {"b loop if A & 1", "unexpected '&' (and is &&)"},
        {"b loop if A | 1", "unexpected '|' (or is ||)"},
        {"b loop if (A == 1", "expected ')'"},
        {"b loop if A == 1)", "unexpected ')' after the condition"},
        {"b loop if [X == 1", "expected ']'"},
        {"b loop if a == 1", "unknown name 'a' (the register is A)"},
        {"b loop if pc == 1", "unknown name 'pc' (the register is PC)"},
        {"b loop if nothing", "unknown name 'nothing'"},
        {"b loop if !Z", "unexpected '!'"},
        {"w", "expected an address"},
        {"w $2010..$2000", "the range ends before it starts"},
        {"w $2000..", "expected an end address after '..'"},
        {"w $2000 x", "a watch is r, w or rw, not 'x'"},
        {"w $2000 rw w", "unexpected 'w' after the kind"},
        {"w $2000.$2001", "unexpected '.'"},
        {"d", "'d' takes a number from 1 or *"},
        {"d 0", "'d' takes a number from 1 or *"},
        {"d -1", "'d' takes a number from 1 or *"},
        {"d loop", "'d' takes a number from 1 or *"},
        {"d 99999", "'d' takes a number from 1 or *"},
        {"d * 2", "unexpected '2' after '*'"},
        {"d 1 2", "unexpected '2' after the number"},
        {"h 0", "'h' takes a count from 1 to 1024"},
        {"h 1025", "'h' takes a count from 1 to 1024"},
        {"h all", "'h' takes a count from 1 to 1024"},
        {"r", "r needs REG=VALUE"},
        {"r 5", "r needs REG=VALUE, not '5'"},
        {"r Q=1", "unknown register 'Q'"},
        {"r pc=1", "unknown register 'pc' (it is PC)"},
        {"r A", "r needs REG=VALUE: '=' is missing"},
        {"r A==1", "r needs REG=VALUE: '=' is missing"},
        {"r A=", "expected a value after '='"},
        {"r A=X", "unknown name 'X' (registers only in conditions)"},
        {"r A=1 2", "unexpected '2' after the value"},
        {"r Z=2", "the flag Z takes 0 or 1"},
        {"r r=$ffff", "the flag r takes 0 or 1"},
        {"m " + std::string(1100, '1'), "the line is longer than 1024 characters"},
    };
    // Besides its text, each error must fit in kLongestCommandError characters, even where it
    // repeats what was typed.
    for (const ErrorCase& c : cases) {
        const ParsedCommand parsed = parseDebugCommand(c.line, symbols);
        EXPECT_FALSE(parsed.ok()) << c.line;
        EXPECT_EQ(parsed.error, c.error) << c.line;
        EXPECT_LE(parsed.error.size(), kLongestCommandError) << c.line;
    }
    // Without names, an unknown one says there are none.
    EXPECT_EQ(parseDebugCommand("b loop", SymbolTable{}).error,
              "unknown name 'loop' (no names are loaded)");
}

// Pieces of real commands are joined at random so that errors quote long names, long numbers and
// bad bytes in whatever place the parser meets them. Only the length of the error is checked, so a
// line that parses passes too.
TEST(DebuggerCommand, ErrorsStayShortWhateverIsTyped) {
    const SymbolTable symbols = testSymbols();
    const std::string pieces[] = {"b",
                                  "w",
                                  "g",
                                  "r",
                                  "d",
                                  "h",
                                  "if",
                                  "A",
                                  "==",
                                  "&&",
                                  "||",
                                  "(",
                                  ")",
                                  "[",
                                  "]",
                                  "..",
                                  "+",
                                  "-",
                                  "=",
                                  "$",
                                  "$ff",
                                  "12",
                                  "*",
                                  "?",
                                  "loop",
                                  "x",
                                  "r",
                                  "rw",
                                  "PC",
                                  " ",
                                  std::string(40, 'n'),
                                  std::string(30, '7'),
                                  "\xff",
                                  "'"};
    // A fixed seed makes each run try the same 20000 lines, so a failing line printed by the check
    // comes back on the next run.
    std::mt19937 random(21);
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        // From 0 to 8 pieces; zero gives an empty line, which parses as a step.
        const int count = static_cast<int>(random() % 9);
        for (int p = 0; p < count; ++p) {
            // Each piece is followed by a blank about half of the time, so pieces also run
            // together, as b and loop making bloop.
            line += pieces[random() % std::size(pieces)];
            if (random() % 2 == 0) line += ' ';
        }
        const ParsedCommand parsed = parseDebugCommand(line, symbols);
        EXPECT_LE(parsed.error.size(), kLongestCommandError) << line;
    }
}

struct ValueCase {
    const char* text;
    Word value;
};

// Sums wrap at 16 bits and run from the left: top+1 is $FFFF + 1 = 0, -start is 0 - $10 = $FFF0,
// SCREEN - loop + 3 is $2000 - $20 + 3 = $1FE3, and 1-2-3 is (1 - 2) - 3 = -4 = $FFFC, where
// grouping from the right would give 2.
TEST(DebuggerCommand, ValuesGiveTheirNumbers) {
    const SymbolTable symbols = testSymbols();
    const ValueCase cases[] = {
        {"0", 0},
        {"65535", 0xFFFF},
        {"$0", 0},
        {"$FfFf", 0xFFFF},
        {"$00000400", 0x0400},  // leading zeros do not count
        {"start", 0x0010},
        {"loop", 0x0020},
        {"Loop", 0x0020},
        {"top+1", 0x0000},
        {"0-1", 0xFFFF},
        {"-start", 0xFFF0},
        {"+5", 5},
        {"SCREEN - loop + 3", 0x1FE3},
        {"$8000+$8000", 0},
        {"1-2-3", 0xFFFC},  // from the left
    };
    for (const ValueCase& c : cases) {
        // The result starts at $1234, a value no case expects, so a parse that reports success
        // without writing fails the check.
        Word value = 0x1234;
        std::string error;
        EXPECT_TRUE(parseValueText(c.text, symbols, value, error)) << c.text << ": " << error;
        EXPECT_EQ(value, c.value) << c.text;
    }
    Word value = 0x1234;
    std::string error;
    // Two values in a row are refused at the second, which the error names.
    EXPECT_FALSE(parseValueText("loop loop", symbols, value, error));
    EXPECT_EQ(error, "unexpected 'loop'");
    EXPECT_EQ(value, 0x1234) << "a value that is not one leaves the result alone";

    Word first = 0;
    Word last = 0;
    // A range takes two values around ..; here $2000 and $2000 + $f = $200F.
    EXPECT_TRUE(parseRangeText("SCREEN..SCREEN+$f", symbols, first, last, error)) << error;
    EXPECT_EQ(first, 0x2000);
    EXPECT_EQ(last, 0x200F);
    // A single value gives a range of one address, first and last both $FFFF.
    EXPECT_TRUE(parseRangeText("top", symbols, first, last, error)) << error;
    EXPECT_EQ(first, 0xFFFF);
    EXPECT_EQ(last, 0xFFFF);
    // $0020 to $0010 ends before it starts and is refused.
    EXPECT_FALSE(parseRangeText("loop..start", symbols, first, last, error));
    EXPECT_EQ(error, "the range ends before it starts");
}

struct ConditionCase {
    const char* text;
    bool holds;
};

// One Machine is set by hand so that each condition below has a known answer: X is $2000, the
// address of SCREEN, so [X] and [SCREEN] read the same word; B is $FFFF to test unsigned order and
// wrap; PC is $0020, the address of loop.
TEST(DebuggerCommand, ConditionsOnASmallMachine) {
    const SymbolTable symbols = testSymbols();
    auto machine = std::make_unique<Machine>();
    initialiseMachine(*machine);
    MachineState& cpu = machine->cpu;
    cpu.A = 3;
    cpu.B = 0xFFFF;
    cpu.X = 0x2000;
    cpu.Y = 0;
    cpu.PC = 0x0020;
    cpu.SP = 0x01FE;
    cpu.TCN = 0x0010;
    cpu.Z = 1;
    cpu.C = 0;
    cpu.r = 1;
    cpu.R = 0;
    // Each memory word comes with a presence flag for its address; $2000 and $2001 are present.
    machine->bus.memory[0x2000] = 0x0041;
    machine->bus.present[0x2000] = true;
    machine->bus.memory[0x2001] = 0x1234;
    machine->bus.present[0x2001] = true;
    machine->bus.memory[0x3000] = 0x5555;
    machine->bus.present[0x3000] = false;  // absent: a program reads $ffff
    // A full copy taken before any evaluation, to show afterwards that evaluating conditions
    // writes neither registers nor memory.
    const Machine before = *machine;

    // Worked values: [[X] + $1fbf] reads [X] = $41, adds $1FBF to get $2000 and reads $41 there; X
    // - [X] is $2000 - $41 = $1FBF; SP + 2 is $01FE + 2 = $0200. A bare value holds when it is not
    // zero, so Y and 0 fail and top ($FFFF) holds; I1, IRS and U1 are zero after
    // initialiseMachine.
    const ConditionCase cases[] = {
        {"A == 3", true},
        {"A != 3", false},
        {"A < 4", true},
        {"A <= 3", true},
        {"A > 3", false},
        {"A >= 3", true},
        {"B > A", true},  // unsigned: $ffff is the largest
        {"B == -1", true},
        {"PC == loop", true},
        {"PC == Loop", true},
        {"A == 5", false},  // the register A, not the symbol A ($0005)
        {"Z", true},
        {"C", false},
        {"r == 1 && R == 0", true},
        {"Z == 1 && C == 1", false},
        {"Z == 0 || C == 0", true},
        {"C || Z && A == 4", false},  // && binds tighter: C || (Z && A == 4)
        {"A == 3 || C && Z", true},
        {"(C || Z) && A == 3", true},
        {"(C || Z) && (A == 4)", false},
        {"((A))", true},
        {"[X] == $41", true},
        {"[X+1] == $1234", true},
        {"[SCREEN] == 65", true},
        {"[$3000] == $ffff", true},      // absent: read as a program reads it
        {"[[X] + $1fbf] == $41", true},  // [$2000]
        {"X - [X] == $1fbf", true},
        {"SP + 2 == $0200", true},
        {"B + 1 == 0", true},  // 16-bit wrap
        {"TCN == $10", true},
        {"I1 == 0 && IRS == 0 && U1 == 0", true},
        {"Y", false},
        {"0", false},
        {"top", true},
    };
    for (const ConditionCase& c : cases) {
        const Condition condition = conditionOf(c.text, symbols);
        EXPECT_EQ(evaluateCondition(condition, *machine), c.holds) << c.text;
    }
    EXPECT_TRUE(before.cpu == machine->cpu) << "evaluating changes nothing";
    EXPECT_EQ(before.bus.memory, machine->bus.memory);
    // A default-constructed Condition, as from a failed parse, evaluates to false.
    EXPECT_FALSE(evaluateCondition(Condition{}, *machine)) << "an empty condition never holds";
}

// Each listed register id is set in turn, words to distinct small values and flags to 1, and each
// is read back, looked up again by its own name, and classed as a flag exactly when it comes at or
// after U2 in the enum's order. That last check breaks if a word register is placed after the
// flags or a flag before them.
TEST(DebuggerCommand, SetRegisterSetsWhatTheCommandNames) {
    auto machine = std::make_unique<Machine>();
    initialiseMachine(*machine);
    const std::vector<std::pair<RegisterId, Word>> sets = {
        {RegisterId::A, 1},   {RegisterId::B, 2},      {RegisterId::X, 3},
        {RegisterId::Y, 4},   {RegisterId::PC, 5},     {RegisterId::SP, 6},
        {RegisterId::RTS, 7}, {RegisterId::IRS, 8},    {RegisterId::TA, 9},
        {RegisterId::TB, 10}, {RegisterId::IV, 11},    {RegisterId::I1, 12},
        {RegisterId::I2, 13}, {RegisterId::U2, 1},     {RegisterId::U1, 1},
        {RegisterId::Z, 1},   {RegisterId::D, 1},      {RegisterId::S, 1},
        {RegisterId::G, 1},   {RegisterId::L, 1},      {RegisterId::E, 1},
        {RegisterId::C, 1},   {RegisterId::Return, 1}, {RegisterId::Interrupt, 1},
    };
    for (const auto& [id, value] : sets) {
        setRegister(*machine, id, value);
        EXPECT_EQ(registerValue(*machine, id), value) << registerName(id);
        // Starts at A, the id a lookup of A gives too; for every other id a lookup that writes
        // nothing fails the check.
        RegisterId found = RegisterId::A;
        EXPECT_TRUE(findRegister(registerName(id), found));
        EXPECT_EQ(found, id);
        EXPECT_EQ(isFlag(id), id >= RegisterId::U2);
    }
    const MachineState& cpu = machine->cpu;
    // r and R, set through Return and Interrupt, are checked in their own fields.
    EXPECT_EQ(computeStatusValue(cpu), 0xF7FF) << "every flag set";
    EXPECT_EQ(cpu.r, 1);
    EXPECT_EQ(cpu.R, 1);

    // A timer control bit makes the next pass a full one, as the timers need.
    EXPECT_EQ(machine->slowPassNeeds & kNeedTimerControl, 0);
    // The need bit is checked clear before this call and raised after it, so it comes from
    // setRegister and not from initialiseMachine.
    setRegister(*machine, RegisterId::TCN, 0x0040);
    EXPECT_EQ(cpu.TCN, 0x0040);
    EXPECT_NE(machine->slowPassNeeds & kNeedTimerControl, 0);
}

}  // namespace
}  // namespace vireo
