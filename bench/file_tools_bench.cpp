// The exporters over the whole memory: the disassembly listing of all 65,536 words, and a
// ROM file of all 65,536 words written and read back. They run as a user runs them, with
// the typed entries on scripted keys, and write to a temporary directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "filetools/filetools.h"
#include "support/scripted_keys.h"

namespace vireo {
namespace {

struct ExportScene {
    ScriptedKeys input;
    Settings settings;
    Console console;
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vireo-bench-" + std::to_string(::getpid()));

    ExportScene() {
        console.settings = &settings;
        console.backend = &input;
        initialiseMachine(*machine);
        // Every opcode, with and without operands, and words that are no instruction.
        for (int address = 0; address < kAddressCount; ++address)
            machine->bus.memory[address] = static_cast<Word>(address * 37 % 263);
        std::filesystem::create_directories(dir);
    }
    ~ExportScene() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    ExportScene(const ExportScene&) = delete;
    ExportScene& operator=(const ExportScene&) = delete;

    // The first address, the last, the name, and the key after "Done.".
    std::string typeWholeRange(const std::string& name) {
        std::string path = (dir / name).string();
        for (const std::string& entry : {std::string("0"), std::string("$ffff"), path}) {
            for (char c : entry) input.script.push_back(characterKey(static_cast<std::uint8_t>(c)));
            input.script.push_back(specialKey(VkEnter));
        }
        input.script.push_back(characterKey(' '));
        return path;
    }
};

void BM_ListingExportAllWords(benchmark::State& state) {
    ExportScene scene;
    for (auto _ : state) {
        scene.typeWholeRange("listing");
        runListingExport(scene.console, scene.machine->bus);
    }
    state.counters["words/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kAddressCount, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListingExportAllWords)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RomExportAndReloadAllWords(benchmark::State& state) {
    ExportScene scene;
    auto loaded = std::make_unique<Machine>();
    for (auto _ : state) {
        const std::string path = scene.typeWholeRange("image") + ".ROM";
        runRomExport(scene.console, scene.machine->bus);
        const RomLoadResult result = loadRomFile(loaded->bus, path);
        if (!result.loaded() || result.corrupt || loaded->bus.memory != scene.machine->bus.memory)
            state.SkipWithError("the ROM file did not load back");
    }
    state.counters["words/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kAddressCount, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RomExportAndReloadAllWords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vireo
