// The console model: how fast the main menu is drawn into it.
#include <benchmark/benchmark.h>

#include <memory>

#include "frontend/main_menu.h"
#include "frontend/startup.h"
#include "support/scripted_keys.h"

namespace vireo {
namespace {

void BM_MainMenuRedrawsIntoTheModel(benchmark::State& state) {
    ScriptedKeys input;
    auto emulator = std::make_unique<Emulator>();
    emulator->console.backend = &input;
    startEmulator(*emulator, {});
    for (auto _ : state) {
        drawMainMenu(*emulator);
        benchmark::DoNotOptimize(emulator->console.screen.cells.data());
    }
    state.counters["redraws/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MainMenuRedrawsIntoTheModel);

}  // namespace
}  // namespace vireo
