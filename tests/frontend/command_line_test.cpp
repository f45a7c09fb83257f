/*
 * Checks the command-line reader against a table of argument lists. Each case gives the arguments
 * and either the exact usage error expected or the value every other field should take, and one
 * test walks the table comparing field by field. Other tests pin down the usage error text: the
 * error joined with the usage lines and a pointer to --help. They also check that the full help
 * begins with those same usage lines, adds the --help and --version form next, ends in a newline
 * and keeps every line within 80 columns.
 */
#include "frontend/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/text_lines.h"

namespace vireo {
namespace {

// One command line and everything it should come to. A usage error is checked alone: the
// other fields then say nothing main acts on.
struct CommandLineCase {
    // Defaults for every field, so that a case names only what it is about.
    std::vector<std::string> arguments{};
    // Empty means the case expects a clean parse; any other text must match exactly, and the
    // fields below are then not compared.
    std::string usageError{};
    bool help = false;
    bool version = false;
    bool headless = false;
    // Left empty when no --max-cycles is given; the case with 18446744073709551615 expects
    // UINT64_MAX, so the whole unsigned 64-bit range is accepted.
    std::optional<std::uint64_t> maxCycles{};
    bool log = false;
    // Breakpoints and watchpoints stay in command-line order, interleaved, with their text kept as
    // written, since names such as loop are looked up only after the load.
    std::vector<CommandLinePoint> points{};
    // Zero stands for no --history; accepted values run from 1 to 1024, and when the option
    // repeats the last one counts, so --history=1024 --history=0001 gives 1.
    int history = 0;
    // Positional arguments in order; everything after -- lands here even when it starts with a
    // dash, and so does a lone dash.
    std::vector<std::string> files{};
};

// The flag in CommandLinePoint is false for a breakpoint and true for a watchpoint; the text is
// the unparsed address or range.
CommandLinePoint breakAt(const char* text) { return {false, text}; }
CommandLinePoint watchAt(const char* text) { return {true, text}; }

// With a usage error only that text is compared, so such a case can leave every other field at its
// default even when --help or --headless appears in its arguments. The last cases show that errors
// are reported in argument order: --quiet before --max-cycles=0 gives the unknown-option error,
// and the reverse order gives the number error.
const CommandLineCase kCommandLineCases[] = {
    {.arguments = {}},
    {.arguments = {"A.ROM"}, .files = {"A.ROM"}},
    {.arguments = {"-"}, .files = {"-"}},  // a lone dash is no option
    {.arguments = {"--", "--help"}, .files = {"--help"}},
    {.arguments = {"--", "-A.ROM"}, .files = {"-A.ROM"}},
    {.arguments = {"--help"}, .help = true},
    {.arguments = {"--version"}, .version = true},
    {.arguments = {"--help", "--version"}, .help = true, .version = true},
    // --help and --version win over arguments that do not fit together...
    {.arguments = {"--help", "A.ROM", "B.ROM"}, .help = true, .files = {"A.ROM", "B.ROM"}},
    {.arguments = {"--version", "--log"}, .version = true, .log = true},
    {.arguments = {"--help", "--headless"}, .help = true, .headless = true},
    // ...not over an option that is wrong in itself.
    {.arguments = {"--help", "--foo"}, .usageError = "unknown option --foo"},
    {.arguments = {"--version", "--max-cycles=0"},
     .usageError = "--max-cycles needs a whole number from 1 up, not '0'"},
    {.arguments = {"--headless", "A.ROM"}, .headless = true, .files = {"A.ROM"}},
    {.arguments = {"--headless", "--max-cycles", "5000", "--log", "--", "-A.ROM"},
     .headless = true,
     .maxCycles = 5000,
     .log = true,
     .files = {"-A.ROM"}},
    {.arguments = {"--headless", "--max-cycles=18446744073709551615", "A.ROM"},
     .headless = true,
     .maxCycles = UINT64_MAX,
     .files = {"A.ROM"}},
    {.arguments = {"A.ROM", "--headless", "--log"},
     .headless = true,
     .log = true,
     .files = {"A.ROM"}},
    {.arguments = {"--headless"}, .usageError = "--headless runs one ROM file"},
    {.arguments = {"--headless", "A.ROM", "B.ROM"}, .usageError = "--headless runs one ROM file"},
    {.arguments = {"--headless", "A.ROM", "--max-cycles"},
     .usageError = "--max-cycles needs a number"},
    {.arguments = {"--headless", "--max-cycles", "0", "A.ROM"},
     .usageError = "--max-cycles needs a whole number from 1 up, not '0'"},
    {.arguments = {"--headless", "--max-cycles=1k", "A.ROM"},
     .usageError = "--max-cycles needs a whole number from 1 up, not '1k'"},
    {.arguments = {"--headless", "--max-cycles=", "A.ROM"},
     .usageError = "--max-cycles needs a whole number from 1 up, not ''"},
    // The number is the next argument, whatever it looks like.
    {.arguments = {"--headless", "--max-cycles", "--log", "A.ROM"},
     .usageError = "--max-cycles needs a whole number from 1 up, not '--log'"},
    {.arguments = {"--log", "A.ROM"}, .usageError = "--max-cycles and --log go with --headless"},
    {.arguments = {"--max-cycles=5", "A.ROM"},
     .usageError = "--max-cycles and --log go with --headless"},
    {.arguments = {"--headless", "--quiet", "A.ROM"}, .usageError = "unknown option --quiet"},
    {.arguments = {"-x"}, .usageError = "unknown option -x"},
    {.arguments = {"A.ROM", "B.ROM"}, .usageError = "extra argument B.ROM (one ROM file at most)"},
    {.arguments = {"--", "A.ROM", "-B.ROM"},
     .usageError = "extra argument -B.ROM (one ROM file at most)"},
    // Breakpoints and watchpoints, in the order given; names are looked up after the load.
    {.arguments = {"--headless", "--break", "loop", "--watch=$2000..$200f", "--break=$0400+2",
                   "--history", "16", "A.ROM"},
     .headless = true,
     .points = {breakAt("loop"), watchAt("$2000..$200f"), breakAt("$0400+2")},
     .history = 16,
     .files = {"A.ROM"}},
    {.arguments = {"--headless", "--watch", "buffer..buffer+7", "--break", "-1", "A.ROM"},
     .headless = true,
     .points = {watchAt("buffer..buffer+7"), breakAt("-1")},
     .files = {"A.ROM"}},
    {.arguments = {"--headless", "--break", "unknown_name", "A.ROM"},
     .headless = true,
     .points = {breakAt("unknown_name")},
     .files = {"A.ROM"}},
    {.arguments = {"--headless", "--history=1024", "--history=0001", "A.ROM"},
     .headless = true,
     .history = 1,
     .files = {"A.ROM"}},
    // What is wrong without the names shows at once.
    {.arguments = {"--headless", "--break", "$zz", "A.ROM"},
     .usageError = "--break '$zz': '$zz' is not a hexadecimal number"},
    {.arguments = {"--headless", "--break=70000", "A.ROM"},
     .usageError = "--break '70000': '70000' does not fit in 16 bits"},
    {.arguments = {"--headless", "--break=", "A.ROM"},
     .usageError = "--break '': expected an address"},
    {.arguments = {"--headless", "--break", "$10 $20", "A.ROM"},
     .usageError = "--break '$10 $20': unexpected '$20'"},
    {.arguments = {"--headless", "--watch", "$2010..$2000", "A.ROM"},
     .usageError = "--watch '$2010..$2000': the range ends before it starts"},
    {.arguments = {"--headless", "--watch", "$2000..", "A.ROM"},
     .usageError = "--watch '$2000..': expected an end address after '..'"},
    {.arguments = {"--headless", "--watch", "loop..$zz", "A.ROM"},
     .usageError = "--watch 'loop..$zz': '$zz' is not a hexadecimal number"},
    {.arguments = {"--headless", "A.ROM", "--break"}, .usageError = "--break needs an address"},
    {.arguments = {"--headless", "A.ROM", "--watch"},
     .usageError = "--watch needs an address or a range"},
    {.arguments = {"--headless", "A.ROM", "--history"}, .usageError = "--history needs a number"},
    {.arguments = {"--headless", "--history", "0", "A.ROM"},
     .usageError = "--history needs a whole number from 1 to 1024, not '0'"},
    {.arguments = {"--headless", "--history=1025", "A.ROM"},
     .usageError = "--history needs a whole number from 1 to 1024, not '1025'"},
    {.arguments = {"--headless", "--history", "99999999999999999999", "A.ROM"},
     .usageError = "--history needs a whole number from 1 to 1024, not '99999999999999999999'"},
    {.arguments = {"--headless", "--history", "$10", "A.ROM"},
     .usageError = "--history needs a whole number from 1 to 1024, not '$10'"},
    {.arguments = {"--headless", "--breakpoint", "A.ROM"},
     .usageError = "unknown option --breakpoint"},
    // On the console too: the run of the ROM file stops there and opens the debugger.
    {.arguments = {"--break", "loop", "A.ROM"}, .points = {breakAt("loop")}, .files = {"A.ROM"}},
    {.arguments = {"--watch=$2000", "--break", "start", "--", "A.ROM"},
     .points = {watchAt("$2000"), breakAt("start")},
     .files = {"A.ROM"}},
    {.arguments = {"--break", "loop"}, .usageError = "--break and --watch need a ROM-FILE"},
    {.arguments = {"--history", "5", "A.ROM"}, .usageError = "--history goes with --headless"},
    {.arguments = {"--help", "--break", "loop"}, .help = true, .points = {breakAt("loop")}},
    {.arguments = {"--help", "--break", "$zz"},
     .usageError = "--break '$zz': '$zz' is not a hexadecimal number"},
    // The first thing wrong is the one reported.
    {.arguments = {"--quiet", "--max-cycles=0", "A.ROM", "B.ROM"},
     .usageError = "unknown option --quiet"},
    {.arguments = {"--max-cycles=0", "--quiet"},
     .usageError = "--max-cycles needs a whole number from 1 up, not '0'"},
};

// Brackets each argument so that empty ones and ones with spaces stay visible in failure messages,
// for example {"--break=", "A.ROM"} prints as vireo [--break=] [A.ROM].
std::string described(const std::vector<std::string>& arguments) {
    std::string text = "vireo";
    for (const std::string& argument : arguments) text += " [" + argument + "]";
    return text;
}

// Every table row is parsed on its own, so one failing case does not hide the others; each message
// names the command line it came from.
TEST(CommandLine, ArgumentsComeToWhatTheyAskFor) {
    for (const CommandLineCase& c : kCommandLineCases) {
        const CommandLine line = readCommandLine(c.arguments);
        const std::string what = described(c.arguments);
        EXPECT_EQ(line.usageError, c.usageError) << what;
        // Once an expected error has matched, the other fields say nothing main acts on, so
        // comparing them would only tie the test to leftovers of a failed parse.
        if (!c.usageError.empty()) continue;
        EXPECT_EQ(line.help, c.help) << what;
        EXPECT_EQ(line.version, c.version) << what;
        EXPECT_EQ(line.headless, c.headless) << what;
        EXPECT_EQ(line.headlessOptions.maxCycles, c.maxCycles) << what;
        EXPECT_EQ(line.headlessOptions.log, c.log) << what;
        EXPECT_EQ(line.headlessOptions.points, c.points) << what;
        EXPECT_EQ(line.headlessOptions.history, c.history) << what;
        EXPECT_EQ(line.files, c.files) << what;
    }
}

TEST(CommandLine, UsageErrorTextNamesTheErrorAndTheUsage) {
    // The expected text is the program name and the error, then three usage forms over four lines
    // (the headless form wraps), then a pointer to --help, each line ending in a newline.
    EXPECT_EQ(usageErrorText("unknown option --foo"),
              "vireo: unknown option --foo\n"
              "Usage: vireo [--] [ROM-FILE]\n"
              "       vireo [--break ADDR]... [--watch ADDR[..END]]... [--] ROM-FILE\n"
              "       vireo --headless [--max-cycles N] [--log] [--break ADDR]...\n"
              "                        [--watch ADDR[..END]]... [--history N] [--] ROM-FILE\n"
              "Try 'vireo --help' for more.\n");
}

// The lines after a usage error are the first lines of --help, which adds the third form.
TEST(CommandLine, UsageLinesOpenTheHelp) {
    // The help must open with exactly the usage lines the error text prints, so the two cannot
    // drift apart.
    ASSERT_TRUE(kUsage.starts_with(kUsageLine));
    // Right after the shared lines, the help adds the --help | --version form that the error text
    // leaves out.
    EXPECT_TRUE(kUsage.substr(kUsageLine.size()).starts_with("       vireo --help | --version\n"));
}

// The help fits the 80 columns of the terminal it is read in, without a wrapped line.
TEST(CommandLine, HelpLinesFitEightyColumns) {
    // The help must end in a newline, so its last line is finished like the others.
    ASSERT_TRUE(kUsage.ends_with('\n'));
    // Each line is checked on its own and reported with its text, so a single run lists every line
    // that is too long.
    for (std::string_view line : test::linesOf(kUsage)) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace vireo
