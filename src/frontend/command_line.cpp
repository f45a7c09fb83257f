/*
 * Turns the argument list into a CommandLine in one pass. Plain words, a lone "-" and everything
 * after "--" become files, and bare flags set booleans. Options that take a value go through
 * kValueOptions to a reader that stores the value and notes any error. Only the first usage error
 * is kept. After the pass, a fixed chain of checks on how the options fit together adds at most
 * one error, and usageErrorText frames that error for standard error.
 */
#include "frontend/command_line.h"

#include "core/debug_points.h"
#include "frontend/headless_debug.h"

namespace vireo {

namespace {

void noteUsageError(CommandLine& line, const std::string& error) {
    // The first error wins; later ones are dropped, so the message always names the earliest
    // problem found.
    if (line.usageError.empty()) line.usageError = error;
}

void readCycleLimit(CommandLine& line, const std::string& text) {
    line.headlessOptionGiven = true;
    // An empty result means parseCycleLimit rejected the text; it stays empty in the options.
    line.headlessOptions.maxCycles = parseCycleLimit(text);
    if (!line.headlessOptions.maxCycles)
        noteUsageError(line, "--max-cycles needs a whole number from 1 up, not '" + text + "'");
}

// A breakpoint or a watchpoint: kept as text, since a name in it can only be looked up
// once the program's symbol file is loaded; what is wrong without names shows at once.
void readPoint(CommandLine& line, const std::string& text, bool watch) {
    CommandLinePoint point{watch, text};
    if (const std::string problem = earlyPointProblem(point); !problem.empty())
        noteUsageError(line, problem);
    // The point is stored even when earlyPointProblem objects, because the problem is only noted
    // as an error and not returned.
    line.headlessOptions.points.push_back(std::move(point));
}

void readBreak(CommandLine& line, const std::string& text) { readPoint(line, text, false); }
void readWatch(CommandLine& line, const std::string& text) { readPoint(line, text, true); }

void readHistory(CommandLine& line, const std::string& text) {
    line.historyGiven = true;
    const std::optional<int> length = parseHistoryLength(text);
    // A rejected length is stored as 0, beside the noted error.
    line.headlessOptions.history = length.value_or(0);
    if (!length)
        noteUsageError(line, "--history needs a whole number from 1 to " +
                                 std::to_string(kHistoryLength) + ", not '" + text + "'");
}

// The options that take a value, as "--name VALUE" (the next argument, whatever it looks
// like) or "--name=VALUE".
struct ValueOption {
    std::string_view name;
    void (*read)(CommandLine&, const std::string&);
    const char* missing;  // the usage error when the value is missing
};
constexpr ValueOption kValueOptions[] = {
    {"--max-cycles", readCycleLimit, "--max-cycles needs a number"},
    {"--break", readBreak, "--break needs an address"},
    {"--watch", readWatch, "--watch needs an address or a range"},
    {"--history", readHistory, "--history needs a number"},
};

const ValueOption* findValueOption(std::string_view argument) {
    for (const ValueOption& option : kValueOptions) {
        // "--break=$100" matches on the '=' right after the name, but "--breakx" matches nothing,
        // so a name that starts with another option's name is not taken for it.
        if (argument == option.name ||
            (argument.starts_with(option.name) && argument.size() > option.name.size() &&
             argument[option.name.size()] == '='))
            return &option;
    }
    return nullptr;
}

// Reads the value of the option at arguments[i], from the argument itself or the next one.
void readValueOption(CommandLine& line, const ValueOption& option,
                     const std::vector<std::string>& arguments, std::size_t& i) {
    const std::string& argument = arguments[i];
    // A longer argument matched only with '=' right after the name, so the value starts one past
    // the name: "--history=16" gives "16", and "--history=" gives "", which the reader rejects.
    if (argument.size() > option.name.size())
        option.read(line, argument.substr(option.name.size() + 1));
    else if (i + 1 < arguments.size()) option.read(line, arguments[++i]);
    else noteUsageError(line, option.missing);
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool looksLikeOption = argument.size() > 1 && argument[0] == '-';
        if (optionsEnded || !looksLikeOption) line.files.push_back(argument);
        else if (argument == "--") optionsEnded = true;
        else if (argument == "--help") line.help = true;
        else if (argument == "--version") line.version = true;
        else if (argument == "--headless") line.headless = true;
        else if (argument == "--log") line.headlessOptions.log = line.headlessOptionGiven = true;
        else if (const ValueOption* option = findValueOption(argument))
            readValueOption(line, *option, arguments, i);
        else noteUsageError(line, "unknown option " + argument);
    }
    // --help, --version and errors in single options return before the checks on how options fit
    // together, so "--help a b" still gets help.
    if (line.help || line.version || !line.usageError.empty()) return line;
    // This is an else-if chain, so only the first fit that fails is reported, in this order.
    if (line.headlessOptionGiven && !line.headless)
        noteUsageError(line, "--max-cycles and --log go with --headless");
    else if (line.historyGiven && !line.headless)
        noteUsageError(line, "--history goes with --headless");
    else if (!line.headlessOptions.points.empty() && line.files.empty())
        noteUsageError(line, "--break and --watch need a ROM-FILE");
    else if (line.headless && line.files.size() != 1)
        noteUsageError(line, "--headless runs one ROM file");
    else if (line.files.size() > 1)
        noteUsageError(line, "extra argument " + line.files[1] + " (one ROM file at most)");
    return line;
}

std::string usageErrorText(std::string_view usageError) {
    // For example, "unknown option -x" becomes "vireo: unknown option -x", then the usage lines
    // and the --help hint.
    std::string text = "vireo: ";
    text += usageError;
    text += '\n';
    text += kUsageLine;
    text += "Try 'vireo --help' for more.\n";
    return text;
}

}  // namespace vireo
