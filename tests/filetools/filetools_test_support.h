// Temporary directories and a headless console for the file tool tests.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "console/console.h"
#include "core/machine.h"
#include "support/headless_console.h"

namespace vireo {

// A fresh directory under the system's temporary directory, removed afterwards.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        static std::atomic<int> counter{0};
        const std::string name =
            "vireo-filetools-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    // Writes the bytes exactly as given (no line-end translation).
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path / name, std::ios::binary);
        out << bytes;
        return file(name);
    }
};

// Works in another directory for the lifetime of the object.
struct ScopedWorkingDirectory {
    std::filesystem::path previous;
    explicit ScopedWorkingDirectory(const std::filesystem::path& directory)
        : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    ~ScopedWorkingDirectory() { std::filesystem::current_path(previous); }
};

// A console whose keys come from a script; a fresh, start-up memory map.
struct LoaderBench : testing::HeadlessConsole {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();

    LoaderBench() { initialiseMachine(*machine); }
    MemoryBus& bus() { return machine->bus; }
    void typeLine(const std::string& text) {
        type(text);
        input.script.push_back(specialKey(VkEnter));
    }
    void pressKey() { input.script.push_back(characterKey(' ')); }
    // A row's text without the blanks at its end.
    std::string trimmedRow(int r) const { return testing::trimmed(row(r)); }
    // Every row, trimmed, joined with line feeds: the screen as the user reads it.
    std::string screenText() const {
        std::string text;
        for (int r = 0; r < kConsoleRows; ++r) text += trimmedRow(r) + "\n";
        return text;
    }
};

}  // namespace vireo
