// The vireo-asm command: options, the source file in, the ROM file, the symbol file and the
// listing out.
#include "asm/asm_command.h"

#include <filesystem>

#include "asm/asm_files.h"
#include "asm/assembler.h"
#include "common/identity.h"

namespace vireo {
namespace {

namespace fs = std::filesystem;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct AssemblerOptions {
    std::string source;
    std::string output;
    bool listing = false;
    bool symbols = true;
    bool help = false;
    bool version = false;
};

// `path` with its extension replaced (or added).
std::string withExtension(const std::string& path, const char* extension) {
    return fs::path(path).replace_extension(extension).string();
}

// Reads the options; false with `problem` set when the command line is wrong.
bool parseOptions(const std::vector<std::string>& arguments, AssemblerOptions& options,
                  std::string& problem) {
    bool onlyFiles = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!onlyFiles && argument == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && argument == "--help") {
            options.help = true;
        } else if (!onlyFiles && argument == "--version") {
            options.version = true;
        } else if (!onlyFiles && argument == "-l") {
            options.listing = true;
        } else if (!onlyFiles && argument == "--no-sym") {
            options.symbols = false;
        } else if (!onlyFiles && argument == "-o") {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                problem = "-o needs a file name";
                return false;
            }
            options.output = arguments[++i];
        } else if (!onlyFiles && argument.size() > 1 && argument[0] == '-') {
            problem = "unknown option '" + argument + "'";
            return false;
        } else if (options.source.empty()) {
            options.source = argument;
        } else {
            problem = "only one source file can be assembled at a time";
            return false;
        }
    }
    if (!options.help && !options.version && options.source.empty()) {
        problem = "no source file given";
        return false;
    }
    if (options.output.empty() && !options.source.empty()) {
        options.output = withExtension(options.source, ".ROM");
    }
    return true;
}

bool samePath(const fs::path& a, const fs::path& b) {
    std::error_code ignored;
    if (fs::equivalent(a, b, ignored)) return true;
    return fs::absolute(a, ignored).lexically_normal() ==
           fs::absolute(b, ignored).lexically_normal();
}

// One file a run writes: what it is (for the messages), its name, and how its text is made.
struct PlannedOutput {
    const char* role;
    std::string path;
    std::string (*format)(const AssembledProgram& program, std::string_view source);
};

std::string romText(const AssembledProgram& program, std::string_view /*source*/) {
    return formatRomText(program);
}

std::string symbolText(const AssembledProgram& program, std::string_view /*source*/) {
    return formatSymbolFile(program);
}

// A ROM file sent to a character device (-o /dev/null checks a source) leaves no file for
// the symbol file to stand beside; it would land in the device's folder instead.
bool romGoesToDevice(const std::string& path) {
    std::error_code ignored;
    return fs::is_character_file(fs::status(path, ignored));
}

// Every file the run writes, in the order they are put into place: the ROM file last, so
// that it appears only once everything else is there. Another output is one more line here.
std::vector<PlannedOutput> plannedOutputs(const AssemblerOptions& options) {
    std::vector<PlannedOutput> outputs;
    if (options.listing)
        outputs.push_back({"listing", withExtension(options.output, ".lst"), formatListing});
    if (options.symbols && !romGoesToDevice(options.output)) {
        outputs.push_back({"symbol file", withExtension(options.output, ".sym"), symbolText});
    }
    outputs.push_back({"output", options.output, romText});
    return outputs;
}

// Why the outputs cannot be written because one of them would overwrite the source or
// another output; "" when none would.
std::string overlapProblem(const std::vector<PlannedOutput>& outputs, const std::string& source) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        std::string problem = std::string("the ") + outputs[i].role + " would overwrite the ";
        if (samePath(outputs[i].path, source)) return problem += "source '" + source + "'";
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (samePath(outputs[i].path, outputs[j].path)) {
                return problem += std::string(outputs[j].role) + " '" + outputs[i].path + "'";
            }
        }
    }
    return "";
}

}  // namespace

int runAssemblerCommand(const std::vector<std::string>& arguments, std::ostream& out,
                        std::ostream& err) {
    AssemblerOptions options;
    std::string problem;
    if (!parseOptions(arguments, options, problem)) {
        err << "vireo-asm: " << problem << "\nTry 'vireo-asm --help'.\n";
        return kExitUsage;
    }
    if (options.help) {
        out << kAssemblerUsage;
        return 0;
    }
    if (options.version) {
        out << "Vireo assembler version " << kVersion << "\n";
        return 0;
    }
    const std::vector<PlannedOutput> outputs = plannedOutputs(options);
    problem = overlapProblem(outputs, options.source);
    if (!problem.empty()) {
        err << "vireo-asm: " << problem << "\n";
        return kExitFailure;
    }

    std::string source;
    if (!readSourceFile(options.source, source, problem)) {
        err << "vireo-asm: cannot read '" << options.source << "': " << problem << "\n";
        return kExitFailure;
    }
    const AssembledProgram program = assemble(source);
    if (!program.errors.empty()) {
        for (const AsmError& error : program.errors) {
            err << formatDiagnostic(options.source, error) << "\n";
        }
        if (program.tooManyErrors) {
            err << "vireo-asm: too many errors, stopped after " << kMaxErrors << "\n";
        }
        return kExitFailure;
    }

    std::vector<OutputFileText> files;
    files.reserve(outputs.size());
    for (const PlannedOutput& output : outputs) {
        files.push_back({output.path, output.format(program, source)});
    }
    std::string failedPath;
    if (!writeOutputFiles(files, failedPath, problem)) {
        err << "vireo-asm: cannot write '" << failedPath << "': " << problem << "\n";
        return kExitFailure;
    }
    return 0;
}

}  // namespace vireo
