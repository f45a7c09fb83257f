#include "frontend/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vireo {
namespace {

// One command line and everything it should come to. A usage error is checked alone: the
// other fields then say nothing main acts on.
struct CommandLineCase {
    // Defaults for every field, so that a case names only what it is about.
    std::vector<std::string> arguments{};
    std::string usageError{};
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<std::uint64_t> maxCycles{};
    bool log = false;
    std::vector<std::string> files{};
};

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
    // The first thing wrong is the one reported.
    {.arguments = {"--quiet", "--max-cycles=0", "A.ROM", "B.ROM"},
     .usageError = "unknown option --quiet"},
    {.arguments = {"--max-cycles=0", "--quiet"},
     .usageError = "--max-cycles needs a whole number from 1 up, not '0'"},
};

std::string described(const std::vector<std::string>& arguments) {
    std::string text = "vireo";
    for (const std::string& argument : arguments) text += " [" + argument + "]";
    return text;
}

TEST(CommandLine, ArgumentsComeToWhatTheyAskFor) {
    for (const CommandLineCase& c : kCommandLineCases) {
        const CommandLine line = readCommandLine(c.arguments);
        const std::string what = described(c.arguments);
        EXPECT_EQ(line.usageError, c.usageError) << what;
        if (!c.usageError.empty()) continue;
        EXPECT_EQ(line.help, c.help) << what;
        EXPECT_EQ(line.version, c.version) << what;
        EXPECT_EQ(line.headless, c.headless) << what;
        EXPECT_EQ(line.headlessOptions.maxCycles, c.maxCycles) << what;
        EXPECT_EQ(line.headlessOptions.log, c.log) << what;
        EXPECT_EQ(line.files, c.files) << what;
    }
}

TEST(CommandLine, UsageErrorTextNamesTheErrorAndTheUsage) {
    EXPECT_EQ(usageErrorText("unknown option --foo"),
              "vireo: unknown option --foo\n"
              "Usage: vireo [--] [ROM-FILE]\n"
              "       vireo --headless [--max-cycles N] [--log] [--] ROM-FILE\n"
              "Try 'vireo --help' for more.\n");
}

// The lines after a usage error are the first lines of --help, which adds the third form.
TEST(CommandLine, UsageLinesOpenTheHelp) {
    ASSERT_TRUE(kUsage.starts_with(kUsageLine));
    EXPECT_TRUE(kUsage.substr(kUsageLine.size()).starts_with("       vireo --help | --version\n"));
}

}  // namespace
}  // namespace vireo
