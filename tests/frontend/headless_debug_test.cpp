// The headless run's debugging flags in this process: --break, --watch and --history as the
// command line reads them, each run's exit status and what standard error says (the reason,
// the registers, the history), the names from the symbol file beside the ROM file and the
// usage errors when they do not resolve, and the output and the log up to the hit.
#include "frontend/headless_debug.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/opcode_table.h"
#include "frontend/command_line.h"
#include "headless_fixture.h"

namespace vireo {
namespace {

// start: A := 'A'; store it in counter; call sub, which sends it to the terminal; halt.
const std::string kProgram = romText({
    Op::LDAN, 0x0041,  // $0400 start
    Op::STA, 0x1000,   // $0402 store
    Op::JSR, 0x0408,   // $0404
    Op::HLT,           // $0406 finish
    Op::NOP,           // $0407
    Op::SNDA, 0x0000,  // $0408 sub
    Op::RTS,           // $040a
});
const std::string kProgramNames =
    "$0400 start\r\n$0402 store\r\n$0406 finish\r\n$0408 sub\r\n$1000 counter\r\n";

// The registers at the program's points (the timers count down from the reset's $0000).
const std::string kRegistersAtStart =
    "A=$0000 B=$0000 X=$0000 Y=$0000 PC=$0400 SP=$0100 RTS=$0000 IRS=$0000 TA=$0000 "
    "TB=$0000 TCN=$0000 IV=$0000 I1=$0000 I2=$0000 U2=0 U1=0 Z=0 D=0 S=0 G=0 L=0 E=0 C=0 "
    "r=0 R=0\n";
const std::string kRegistersAfterStore =
    "A=$0041 B=$0000 X=$0000 Y=$0000 PC=$0404 SP=$0100 RTS=$0000 IRS=$0000 TA=$fffb "
    "TB=$fffb TCN=$0000 IV=$0000 I1=$000d I2=$1000 U2=0 U1=0 Z=0 D=0 S=0 G=0 L=0 E=0 C=0 "
    "r=0 R=0\n";
const std::string kRegistersAtSub =
    "A=$0041 B=$0000 X=$0000 Y=$0000 PC=$0408 SP=$0100 RTS=$0406 IRS=$0000 TA=$fff8 "
    "TB=$fff8 TCN=$0000 IV=$0406 I1=$0049 I2=$0408 U2=0 U1=0 Z=0 D=0 S=0 G=0 L=0 E=0 C=0 "
    "r=1 R=0\n";
const std::string kRegistersAtFinish =
    "A=$0041 B=$0000 X=$0000 Y=$0000 PC=$0406 SP=$0100 RTS=$0000 IRS=$0000 TA=$fff5 "
    "TB=$fff5 TCN=$0000 IV=$0406 I1=$005d I2=$0000 U2=0 U1=0 Z=0 D=0 S=0 G=0 L=0 E=0 C=0 "
    "r=0 R=0\n";

enum class Names { Beside, None, Malformed };

struct FlagsCase {
    const char* what;
    std::vector<std::string> flags;  // after --headless, before the ROM file
    int status;
    std::string output;
    std::string errors;  // "PROG.sym" stands for its path
    Names names = Names::Beside;
    std::string rom = kProgram;
};

std::string usage(const std::string& error) { return usageErrorText(error); }

const FlagsCase kFlagsCases[] = {
    {"a breakpoint on a name",
     {"--break", "sub"},
     kExitDebugStop,
     "",
     "vireo: Breakpoint 1 at $0408 [01032] sub\n" + kRegistersAtSub},
    {"a breakpoint on $hex",
     {"--break", "$0406"},
     kExitDebugStop,
     "A",
     "vireo: Breakpoint 1 at $0406 [01030] finish\n" + kRegistersAtFinish},
    {"a breakpoint in decimal, past a name",
     {"--break=1034"},
     kExitDebugStop,
     "A",
     "vireo: Breakpoint 1 at $040a [01034] sub+2\n"
     "A=$0041 B=$0000 X=$0000 Y=$0000 PC=$040a SP=$0100 RTS=$0406 IRS=$0000 TA=$fff6 "
     "TB=$fff6 TCN=$0000 IV=$0406 I1=$0094 I2=$0000 U2=0 U1=0 Z=0 D=0 S=0 G=0 L=0 E=0 C=0 "
     "r=1 R=0\n"},
    {"a breakpoint on the first instruction",
     {"--break", "start", "--history", "4"},
     kExitDebugStop,
     "",
     "vireo: Breakpoint 1 at $0400 [01024] start\n" + kRegistersAtStart +
         "No instruction was executed.\n"},
    {"a watched word",
     {"--watch", "counter"},
     kExitDebugStop,
     "",
     "vireo: Watchpoint 1: $1000 written by the instruction at $0402: $0000 -> $0041\n" +
         kRegistersAfterStore},
    {"a watched range, numbered after a breakpoint",
     {"--break", "$0300", "--watch", "counter-16..counter+15"},
     kExitDebugStop,
     "",
     "vireo: Watchpoint 2: $1000 written by the instruction at $0402: $0000 -> $0041\n" +
         kRegistersAfterStore},
    {"points never hit",
     {"--break", "$0300", "--break", "$0407", "--watch", "$1001..$1fff"},
     kExitSoftwareHalt,
     "A",
     ""},
    {"the history after a hit",
     {"--break", "finish", "--history", "3"},
     kExitDebugStop,
     "A",
     "vireo: Breakpoint 1 at $0406 [01030] finish\n" + kRegistersAtFinish +
         "The last 3 instructions, oldest first:\n"
         "  $0404 [01028]  JSR    $0408 sub\n"
         "sub:\n"
         "  $0408 [01032]  SNDA   $0000\n"
         "  $040a [01034]  RTS\n"},
    {"the history after the halt",
     {"--history", "2"},
     kExitSoftwareHalt,
     "A",
     "The last 2 instructions, oldest first:\n"
     "  $040a [01034]  RTS\n"
     "finish:\n"
     "  $0406 [01030]  HLT\n"},
    {"a history longer than the run",
     {"--history=1024"},
     kExitSoftwareHalt,
     "A",
     "The last 6 instructions, oldest first:\n"
     "start:\n"
     "  $0400 [01024]  LDAN   $0041\n"
     "store:\n"
     "  $0402 [01026]  STA    $1000 counter\n"
     "  $0404 [01028]  JSR    $0408 sub\n"
     "sub:\n"
     "  $0408 [01032]  SNDA   $0000\n"
     "  $040a [01034]  RTS\n"
     "finish:\n"
     "  $0406 [01030]  HLT\n"},
    {"the history after another stop, below its report",
     {"--history", "1"},
     3,
     "B",
     "vireo: Encountered WAIT at address $0403 [01027]\nWAIT line default state HI, the CPU "
     "is waiting for a signal that will never change!\n"
     "The last instruction:\n"
     "  $0402 [01026]  WAIT\n",
     Names::None,
     romText({Op::SNDN, 0x0042, Op::WAIT})},
    {"the history after the cycle limit",
     {"--max-cycles", "9", "--history", "2"},
     kExitCycleLimit,
     "",
     "The last 2 instructions, oldest first:\n  $0400 [01024]  JMP    "
     "$0400\n  $0400 [01024]  JMP    $0400\n",
     Names::None,
     romText({Op::JMP, 0x0400})},
    {"no names, a number",
     {"--break", "$0408"},
     kExitDebugStop,
     "",
     "vireo: Breakpoint 1 at $0408 [01032]\n" + kRegistersAtSub,
     Names::None},
    {"an unknown name",
     {"--break", "lop"},
     kExitUsage,
     "",
     usage("--break 'lop': unknown name 'lop'")},
    {"an unknown name in a range",
     {"--watch", "counter..counter_end"},
     kExitUsage,
     "",
     usage("--watch 'counter..counter_end': unknown name 'counter_end'")},
    {"a range that ends before it starts, by names",
     {"--watch", "counter..store"},
     kExitUsage,
     "",
     usage("--watch 'counter..store': the range ends before it starts")},
    {"a register's name",
     {"--break", "PC"},
     kExitUsage,
     "",
     usage("--break 'PC': unknown name 'PC' (registers only in conditions)")},
    {"the second point's name unknown",
     {"--break", "sub", "--break", "Sub"},
     kExitUsage,
     "",
     usage("--break 'Sub': unknown name 'Sub'")},
    {"a name without a symbol file",
     {"--break", "$0400", "--break", "sub"},
     kExitUsage,
     "",
     usage("--break 'sub': unknown name 'sub' (no names: PROG.sym is missing)"),
     Names::None},
    {"a name with a malformed symbol file",
     {"--watch", "counter"},
     kExitUsage,
     "",
     usage("--watch 'counter': unknown name 'counter' (no names: PROG.sym: line 1: "
           "not \"$hhhh NAME\")"),
     Names::Malformed},
};

// The case's errors with "PROG.sym" standing for the symbol file's path.
std::string withSymbolPath(std::string text, const std::string& path) {
    const std::string placeholder = "PROG.sym";
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + path.size()))
        text.replace(at, placeholder.size(), path);
    return text;
}

TEST(HeadlessDebug, FlagsComeToTheirStatusAndReport) {
    for (const FlagsCase& c : kFlagsCases) {
        HeadlessCase run;
        const std::string rom = run.writeRom(c.rom);
        if (c.names == Names::Beside) run.dir.write("PROG.sym", kProgramNames);
        if (c.names == Names::Malformed) run.dir.write("PROG.sym", "start $0400\r\n");
        std::vector<std::string> arguments{"--headless"};
        arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
        arguments.push_back(rom);
        const CommandLine line = readCommandLine(arguments);
        ASSERT_EQ(line.usageError, "") << c.what;
        EXPECT_EQ(run.run(rom, line.headlessOptions), c.status) << c.what;
        EXPECT_EQ(run.output, c.output) << c.what;
        EXPECT_EQ(run.errors, withSymbolPath(c.errors, run.dir.file("PROG.sym"))) << c.what;
    }
}

// LOG.TXT of the program run headless with these flags before the ROM file.
std::string logWith(std::vector<std::string> flags) {
    HeadlessCase run;
    ScopedWorkingDirectory inDir(run.dir.path);
    const std::string rom = run.writeRom(kProgram);
    run.dir.write("PROG.sym", kProgramNames);
    flags.insert(flags.begin(), {"--headless", "--log"});
    flags.push_back(rom);
    const CommandLine line = readCommandLine(flags);
    EXPECT_EQ(line.usageError, "");
    run.run(rom, line.headlessOptions);
    return run.dir.read("LOG.TXT");
}

// The log holds the instructions executed, and a breakpoint stops before its instruction:
// the log of a run stopped at finish is that of a run cut by the cycle limit right after
// the RTS before it (11 cycles), and a watch stops after the store (5 cycles), which is
// logged. Points never hit change nothing.
TEST(HeadlessDebug, LogHoldsTheInstructionsBeforeTheHit) {
    const std::string whole = logWith({});
    ASSERT_NE(whole.find("HLT"), std::string::npos);
    EXPECT_EQ(logWith({"--break", "$0300", "--watch", "$1001..$1fff", "--history", "8"}), whole);
    const std::string toFinish = logWith({"--max-cycles", "11"});
    EXPECT_EQ(toFinish.find("HLT"), std::string::npos);
    EXPECT_NE(toFinish.find("RTS"), std::string::npos);
    EXPECT_EQ(logWith({"--break", "finish"}), toFinish);
    const std::string toStore = logWith({"--max-cycles", "5"});
    EXPECT_NE(toStore.find("STA"), std::string::npos);
    EXPECT_EQ(toStore.find("JSR"), std::string::npos);
    EXPECT_EQ(logWith({"--watch", "counter"}), toStore);
}

// A name that does not resolve is found before the run: no log, no output.
TEST(HeadlessDebug, UnknownNameEndsTheRunBeforeItStarts) {
    HeadlessCase run;
    ScopedWorkingDirectory inDir(run.dir.path);
    const std::string rom = run.writeRom(kProgram);
    HeadlessOptions options;
    options.log = true;
    options.points = {{false, "sub"}};
    EXPECT_EQ(run.run(rom, options), kExitUsage);
    EXPECT_FALSE(std::filesystem::exists(run.dir.path / "LOG.TXT"));
    EXPECT_EQ(run.output, "");
}

// Output that nobody reads ends the run quietly, as ever; the history still follows.
TEST(HeadlessDebug, HistoryFollowsAClosedOutput) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    HeadlessCase run;
    const std::string rom = run.writeRom(kProgram);
    run.dir.write("PROG.sym", kProgramNames);
    HeadlessOptions options;
    options.history = 2;
    EXPECT_EQ(run.run(rom, options, -1, ends[1]), kExitOutputClosed);
    ::close(ends[1]);
    EXPECT_EQ(run.errors,
              "The last 2 instructions, oldest first:\n"
              "  $040a [01034]  RTS\n"
              "finish:\n"
              "  $0406 [01030]  HLT\n");
}

// Runs on one emulator, each with its own flags: the points and the history of one run do
// not linger into the next.
TEST(HeadlessDebug, EachRunHasItsOwnPoints) {
    HeadlessCase run;
    const std::string rom = run.writeRom(kProgram);
    run.dir.write("PROG.sym", kProgramNames);
    LoadedEmulator loaded(rom);
    attachProgram(loaded.e().debugger, loaded.e().machine, rom);
    const auto runWith = [&](std::vector<std::string> flags) {
        flags.insert(flags.begin(), "--headless");
        flags.push_back(rom);
        const int output = run.createFile("output");
        const int errors = run.createFile("errors");
        const int status =
            runHeadless(loaded.e(), readCommandLine(flags).headlessOptions, {-1, output, errors});
        ::close(output);
        ::close(errors);
        run.errors = run.dir.read("errors");
        return status;
    };
    EXPECT_EQ(runWith({"--break", "sub", "--history", "4"}), kExitDebugStop);
    EXPECT_EQ(runWith({"--break", "finish"}), kExitDebugStop);
    EXPECT_EQ(run.errors, "vireo: Breakpoint 1 at $0406 [01030] finish\n" + kRegistersAtFinish);
    EXPECT_EQ(runWith({}), kExitSoftwareHalt);
    EXPECT_EQ(run.errors, "");
    EXPECT_FALSE(loaded.e().machine.debug.armed);
}

}  // namespace
}  // namespace vireo
