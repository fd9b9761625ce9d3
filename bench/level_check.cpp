// The level validator's cost: every shipped map checked in full (structure, recordings and the
// forty plays of its ten seeds), on one core, and the headless frame rate of each map's plays.
// The slowest map's frames per second is the figure the maps are held to.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/assets/SharedAssets.hpp"
#include "engine/platform/Log.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Harness/HeadlessLevel.hpp"
#include "tools/level_check/LevelCheck.hpp"

namespace {

using namespace rc;

constexpr int kMaps = 20;

void BM_LevelCheckAllMaps(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ShareParsedAssets();  // as level_check runs
    int failed = 0;
    for (auto _ : state)
        for (int id = 1; id <= kMaps; ++id)
            if (!levelcheck::CheckMap(id, kMaps, levelcheck::Options{}).failures.empty()) ++failed;
    state.counters["failed_maps"] = failed;
}

// One map played by an idle player to the rival's arrival: frames per second of the whole
// level (the rival, the traffic, the props), as level_check plays it forty times a map.
void BM_MapIdleLevel(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ShareParsedAssets();
    const int mapId = static_cast<int>(state.range(0));
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<HeadlessLevel>(static_cast<std::uint32_t>(1000 * mapId + 1));
        LevelHarness::Options options;
        options.mapId = mapId;
        options.level = mapId;
        level->Load(options);
        state.ResumeTiming();
        frames += level->RunToOutcome(60 * 180);
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_LevelCheckAllMaps)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_MapIdleLevel)->DenseRange(1, kMaps)->Unit(benchmark::kMillisecond);

}  // namespace
