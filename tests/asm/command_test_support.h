// Running the vireo-asm command in the tests, and looking at the files it leaves.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "asm/asm_command.h"
#include "support/temp_dir.h"

namespace vireo {

struct CommandResult {
    int status = -1;  // -1 when the command did not end by itself
    std::string out;
    std::string err;
};

inline CommandResult runCommand(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    CommandResult result;
    result.status = runAssemblerCommand(arguments, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// The same in a child process, after `prepare` has run there (to set limits that must not
// hold for the tests). An alarm ends the child should the command hang, as opening a FIFO
// would; the status is then -1 and `err` names the signal.
template <typename Prepare>
CommandResult runCommandInChild(const std::vector<std::string>& arguments, Prepare prepare) {
    CommandResult result;
    int channel[2];
    if (::pipe(channel) != 0) return result;
    const pid_t child = ::fork();
    if (child < 0) return result;
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(30);
        prepare();
        const CommandResult inside = runCommand(arguments);
        const std::string err = inside.err;
        if (::write(channel[1], err.data(), err.size()) != static_cast<ssize_t>(err.size())) {
            ::_exit(98);
        }
        ::_exit(inside.status);
    }
    ::close(channel[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        result.err.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return result;
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else {
        result.err += "(ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    }
    return result;
}

inline CommandResult runCommandInChild(const std::vector<std::string>& arguments) {
    return runCommandInChild(arguments, [] {});
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names in the directory, sorted: temporary files left behind would show here.
inline std::vector<std::string> filesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline constexpr const char* kProgram =
    "start: LDAN 'A'\n SNDA 0\n HLT\n .org $FFFF\n .word start\n";
inline constexpr const char* kProgramRom =
    "M0000=0005\r\nM0001=0041\r\nM0002=0094\r\nM0003=0000\r\nM0004=00ff\r\nMffff=0000\r\n";

}  // namespace vireo
