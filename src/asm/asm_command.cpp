// The vireo-asm command: options, the source file in, the ROM file and listing out.
#include "asm/asm_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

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
    bool help = false;
    bool version = false;
};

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
        options.output = fs::path(options.source).replace_extension(".ROM").string();
    }
    return true;
}

bool samePath(const fs::path& a, const fs::path& b) {
    std::error_code ignored;
    if (fs::equivalent(a, b, ignored)) return true;
    return fs::absolute(a, ignored).lexically_normal() ==
           fs::absolute(b, ignored).lexically_normal();
}

bool readSource(const std::string& path, std::string& text, std::string& problem) {
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) {
        problem = "it is a directory";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        problem = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (static_cast<std::int64_t>(text.size() + count) > kMaxSourceBytes) {
            problem =
                "it is larger than " + std::to_string(kMaxSourceBytes / (1024 * 1024)) + " MiB";
            std::fclose(file);
            return false;
        }
        text.append(buffer, count);
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) problem = std::strerror(error);
    return !failed;
}

// Writes `bytes` to a new file beside `path` under a name of its own; `temporary` names it.
bool writeTemporary(const std::string& path, std::string_view bytes, std::string& temporary,
                    std::string& problem) {
    std::random_device random;
    std::FILE* file = nullptr;
    for (int attempt = 0; attempt < 16 && file == nullptr; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".tmp%08x", static_cast<unsigned>(random()));
        temporary = path + suffix;
        file = std::fopen(temporary.c_str(), "wbx");  // x: never an existing file
        if (file == nullptr && errno != EEXIST) break;
    }
    if (file == nullptr) {
        problem = std::strerror(errno);
        return false;
    }
    bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        problem = std::strerror(error);
        std::remove(temporary.c_str());
    }
    return written;
}

// Gives the temporary file its final name; on failure the temporary file is removed.
bool commitFile(const std::string& temporary, const std::string& path, std::string& problem) {
    std::error_code error;
    fs::rename(temporary, path, error);
    if (!error) return true;
    problem = error.message();
    std::remove(temporary.c_str());
    return false;
}

// A file to write: its final name, its text, and the temporary name it is written under.
struct PendingFile {
    std::string path;
    std::string text;
    std::string temporary;
};

// Writes every file under its temporary name, then renames them in order. On any failure
// nothing new stays behind: temporaries are removed, and so are the files already renamed.
bool writeFiles(std::vector<PendingFile>& files, std::ostream& err) {
    std::string problem;
    std::size_t failedAt = files.size();
    bool renaming = false;
    for (std::size_t i = 0; i < files.size() && failedAt == files.size(); ++i) {
        if (!writeTemporary(files[i].path, files[i].text, files[i].temporary, problem)) {
            files[i].temporary.clear();
            failedAt = i;
        }
    }
    for (std::size_t i = 0; i < files.size() && failedAt == files.size(); ++i) {
        renaming = true;
        if (!commitFile(files[i].temporary, files[i].path, problem)) failedAt = i;
    }
    if (failedAt == files.size()) return true;
    err << "vireo-asm: cannot write '" << files[failedAt].path << "': " << problem << "\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (renaming && i < failedAt) {
            std::remove(files[i].path.c_str());
        } else if (i != failedAt && !files[i].temporary.empty()) {
            std::remove(files[i].temporary.c_str());
        }
    }
    return false;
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
    const std::string listingPath = fs::path(options.output).replace_extension(".lst").string();
    if (samePath(options.output, options.source) ||
        (options.listing && samePath(listingPath, options.source))) {
        err << "vireo-asm: the output would overwrite the source '" << options.source << "'\n";
        return kExitFailure;
    }
    if (options.listing && samePath(listingPath, options.output)) {
        err << "vireo-asm: the listing would overwrite the output '" << options.output << "'\n";
        return kExitFailure;
    }

    std::string source;
    if (!readSource(options.source, source, problem)) {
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

    // The ROM file comes last, so that it appears only when everything else succeeded.
    std::vector<PendingFile> files;
    if (options.listing) files.push_back({listingPath, formatListing(program, source), ""});
    files.push_back({options.output, formatRomText(program), ""});
    return writeFiles(files, err) ? 0 : kExitFailure;
}

}  // namespace vireo
