#include "frontend/command_line.h"

namespace vireo {

namespace {

void noteUsageError(CommandLine& line, const std::string& error) {
    if (line.usageError.empty()) line.usageError = error;
}

void readCycleLimit(CommandLine& line, const std::string& text) {
    line.headlessOptionGiven = true;
    line.headlessOptions.maxCycles = parseCycleLimit(text);
    if (!line.headlessOptions.maxCycles)
        noteUsageError(line, "--max-cycles needs a whole number from 1 up, not '" + text + "'");
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    constexpr std::string_view kMaxCyclesIs = "--max-cycles=";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool looksLikeOption = argument.size() > 1 && argument[0] == '-';
        if (optionsEnded || !looksLikeOption) line.files.push_back(argument);
        else if (argument == "--") optionsEnded = true;
        else if (argument == "--help") line.help = true;
        else if (argument == "--version") line.version = true;
        else if (argument == "--headless") line.headless = true;
        else if (argument == "--log") line.headlessOptions.log = line.headlessOptionGiven = true;
        else if (argument == "--max-cycles" && i + 1 < arguments.size())
            readCycleLimit(line, arguments[++i]);
        else if (argument == "--max-cycles") noteUsageError(line, "--max-cycles needs a number");
        else if (argument.starts_with(kMaxCyclesIs))
            readCycleLimit(line, argument.substr(kMaxCyclesIs.size()));
        else noteUsageError(line, "unknown option " + argument);
    }
    if (line.help || line.version || !line.usageError.empty()) return line;
    if (line.headlessOptionGiven && !line.headless)
        noteUsageError(line, "--max-cycles and --log go with --headless");
    else if (line.headless && line.files.size() != 1)
        noteUsageError(line, "--headless runs one ROM file");
    else if (line.files.size() > 1)
        noteUsageError(line, "extra argument " + line.files[1] + " (one ROM file at most)");
    return line;
}

std::string usageErrorText(std::string_view usageError) {
    std::string text = "vireo: ";
    text += usageError;
    text += '\n';
    text += kUsageLine;
    text += "Try 'vireo --help' for more.\n";
    return text;
}

}  // namespace vireo
