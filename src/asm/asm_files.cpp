// The assembler's files. The outputs of a run go out in steps: first what each output's
// name holds is looked at (and a directory, a FIFO or a socket is refused), then every new
// file is written in full under a temporary name, then character devices are written, and
// last the new files are renamed into place one after another. While the renames run, each
// earlier file that a later rename could still leave stranded is kept under a second name,
// so that a failing rename can put back the ones already replaced.
#include "asm/asm_files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>

#include "asm/assembler.h"
#include "common/platform_io.h"

namespace vireo {
namespace {

namespace fs = std::filesystem;

// Tries at a name of its own before giving up (another file may hold the name drawn).
constexpr int kNameAttempts = 16;
// Symbolic links followed from an output's name to its final target.
constexpr int kMaxLinks = 40;

// One output on its way into place.
struct Output {
    const OutputFileText* file = nullptr;
    fs::path target;          // the file to replace: the name itself or its links' final target
    bool inPlace = false;     // a character device: written where it is
    bool replaces = false;    // a regular file is there already
    fs::perms permissions{};  // that file's permission bits, which the new file takes over
    std::string temporary;    // the new file under its temporary name, until it is renamed
    std::string backup;       // the earlier file's second name while the renames run
    bool movedAside = false;  // the earlier file left its name for `backup` (no hard link)
    bool renamed = false;     // the new file has its final name
};

// A name beside `path`: the name, ".tmp" and eight hexadecimal digits drawn at random.
std::string nameBeside(const fs::path& path) {
    std::random_device random;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".tmp%08x", static_cast<unsigned>(random()));
    return path.string() + suffix;
}

// The file a name leads to at the end of its symbolic links (the name itself when it is no
// link). The new file is made beside that target and renamed onto it: the link stays and
// still leads to the output, and the output stays all or nothing. Writing through the link
// in place would keep the target's other hard links too, but a failure would leave it half
// written and could not be undone.
bool finalTarget(const fs::path& name, fs::path& target, std::string& problem) {
    target = name;
    for (int links = 0; links < kMaxLinks; ++links) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error))) return true;
        const fs::path next = fs::read_symlink(target, error);
        if (error) {
            problem = error.message();
            return false;
        }
        // A relative link is read from the folder that holds it.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    problem = std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
    return false;
}

// What the output's name holds decides how it is written.
bool planOutput(Output& output, std::string& problem) {
    std::error_code error;
    const fs::file_status status = fs::status(output.file->path, error);
    switch (status.type()) {
        case fs::file_type::not_found: break;
        case fs::file_type::regular:
            output.replaces = true;
            // The permission bits only: set-user-ID and the like are not handed on to a file
            // with new contents.
            output.permissions = status.permissions() & fs::perms::all;
            break;
        case fs::file_type::character: output.inPlace = true; return true;
        default:
            problem = error ? error.message()
                            : std::string("it is ") + fileKindOf(status.type()) +
                                  ", not a regular file or a character device";
            return false;
    }
    return finalTarget(output.file->path, output.target, problem);
}

// Writes the bytes and closes the file, checking each step.
bool putAndClose(std::FILE* file, std::string_view bytes, std::string& problem) {
    errno = 0;
    bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    int error = lastSystemError();
    errno = 0;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = lastSystemError();
    }
    if (!written) problem = systemErrorText(error);
    return written;
}

// The new file, complete, under a name of its own beside the target.
bool writeTemporary(Output& output, std::string& problem) {
    if (output.inPlace) return true;
    std::FILE* file = nullptr;
    errno = 0;
    for (int attempt = 0; attempt < kNameAttempts && file == nullptr; ++attempt) {
        output.temporary = nameBeside(output.target);
        file = std::fopen(output.temporary.c_str(), "wbx");  // x: never an existing file
        if (file == nullptr && errno != EEXIST) break;
    }
    if (file == nullptr) {
        problem = systemErrorText(lastSystemError());
        output.temporary.clear();
        return false;
    }
    if (!putAndClose(file, output.file->text, problem)) return false;
    if (output.replaces) {
        std::error_code error;
        fs::permissions(output.temporary, output.permissions, error);
        if (error) {
            problem = error.message();
            return false;
        }
    }
    return true;
}

// A character device takes the bytes where it is; nothing of it can be kept or put back.
bool writeDevice(Output& output, std::string& problem) {
    if (!output.inPlace) return true;
    errno = 0;
    std::FILE* file = openForWriting(output.file->path.c_str());
    if (file == nullptr) {
        problem = systemErrorText(lastSystemError());
        return false;
    }
    return putAndClose(file, output.file->text, problem);
}

// Keeps the earlier file under a second name until every output is in place: a hard link,
// so that its own name never goes missing; where the file system has none, the file moves
// aside to that name instead.
bool keepEarlierFile(Output& output, std::string& problem) {
    std::error_code error;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = nameBeside(output.target);
        fs::create_hard_link(output.target, name, error);
        if (!error) {
            output.backup = name;
            return true;
        }
        if (error == std::errc::file_exists) continue;
        fs::rename(output.target, name, error);
        if (!error) {
            output.backup = name;
            output.movedAside = true;
            return true;
        }
        break;
    }
    problem = error.message();
    return false;
}

bool renameIntoPlace(Output& output, bool laterRenames, std::string& problem) {
    if (output.inPlace) return true;
    if (output.replaces && laterRenames && !keepEarlierFile(output, problem)) return false;
    std::error_code error;
    fs::rename(output.temporary, output.target, error);
    if (error) {
        problem = error.message();
        return false;
    }
    output.temporary.clear();
    output.renamed = true;
    return true;
}

// Puts the output's name back as it was before the run and removes what the run made.
void undo(Output& output) {
    std::error_code ignored;
    if (!output.temporary.empty()) fs::remove(output.temporary, ignored);
    if (output.renamed || output.movedAside) {
        if (!output.backup.empty()) {
            fs::rename(output.backup, output.target, ignored);
        } else if (output.renamed && !output.replaces) {
            fs::remove(output.target, ignored);  // there was no file before: the new one goes
        }
    } else if (!output.backup.empty()) {
        fs::remove(output.backup, ignored);  // only a second name: the file kept its own
    }
}

}  // namespace

bool readSourceFile(const std::string& path, std::string& text, std::string& problem) {
    const ReadableFile file = openRegularFile(path);
    if (file.notRegular != nullptr) {
        problem = std::string("it is ") + file.notRegular + ", not a regular file";
        return false;
    }
    if (file.fd < 0) {
        problem = systemErrorText(file.error);
        return false;
    }
    char buffer[65536];
    std::ptrdiff_t count = 0;
    while ((count = readBytes(file.fd, buffer, sizeof buffer)) > 0) {
        if (static_cast<std::int64_t>(text.size()) + count > kMaxSourceBytes) {
            problem =
                "it is larger than " + std::to_string(kMaxSourceBytes / (1024 * 1024)) + " MiB";
            closeFile(file.fd);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    const int error = lastSystemError();
    closeFile(file.fd);
    if (count < 0) problem = systemErrorText(error);
    return count == 0;
}

bool writeOutputFiles(const std::vector<OutputFileText>& files, std::string& failedPath,
                      std::string& problem) {
    std::vector<Output> outputs(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) outputs[i].file = &files[i];
    const Output* failed = nullptr;
    // The last file first: it is the main one (the ROM file), and a problem that all of them
    // share (a missing folder, a full disk) is then told with its name.
    for (auto step : {planOutput, writeTemporary, writeDevice}) {
        for (auto output = outputs.rbegin(); output != outputs.rend(); ++output) {
            if (failed == nullptr && !step(*output, problem)) failed = &*output;
        }
    }
    for (std::size_t i = 0; i < outputs.size() && failed == nullptr; ++i) {
        if (!renameIntoPlace(outputs[i], i + 1 < outputs.size(), problem)) failed = &outputs[i];
    }
    if (failed != nullptr) {
        failedPath = failed->file->path;
        for (Output& output : outputs) undo(output);
        return false;
    }
    std::error_code ignored;
    for (const Output& output : outputs) {
        if (!output.backup.empty()) fs::remove(output.backup, ignored);
    }
    return true;
}

}  // namespace vireo
