// Whole levels of map 1 played headless at 1/60 s frames, from the start to the outcome:
// the frame rate of the simulation with the shipped traffic and with ten times as much.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Harness/HeadlessLevel.hpp"

namespace {

using namespace rc;

constexpr int kMaxFrames = 60 * 120;

// Nine more copies of every vehicle, spread along its lane.
void TenfoldTraffic(MBattle3DScene& map) {
    Node* logic = map.logicItemsParent();
    if (!logic) return;
    for (Vehicle* vehicle : logic->GetComponentsInChildren<Vehicle>(true)) {
        for (int k = 1; k < 10; ++k) {
            Node* copy = Instantiate(vehicle->node(), vehicle->node().parent(), true);
            Vec3 p = copy->position();
            p.z = -25 + std::fmod(p.z + 25 + 15.0f * static_cast<float>(k), 150.0f);
            copy->setPosition(p);
        }
    }
}

void RunLevels(benchmark::State& state, bool chase, bool tenfold) {
    // The game logs its jumps and exits at error level; the console is not what is measured.
    Log::SetConsoleEnabled(false);
    int64_t frames = 0;
    int wins = 0, levels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<HeadlessLevel>(7);
        LevelHarness::Options options;
        if (tenfold) options.prepareMap = TenfoldTraffic;
        level->Load(options, chase ? std::make_shared<ChaseBot>() : nullptr);
        state.ResumeTiming();
        frames += level->RunToOutcome(kMaxFrames);
        state.PauseTiming();
        if (level->harness()->result() && level->harness()->result()->win) ++wins;
        ++levels;
        level.reset();
        state.ResumeTiming();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames_per_level"] = static_cast<double>(frames) / std::max(levels, 1);
    state.counters["won"] = static_cast<double>(wins) / std::max(levels, 1);
}

void BM_Map01IdlePlayer(benchmark::State& state) {
    RunLevels(state, false, false);
}
void BM_Map01ChaseBot(benchmark::State& state) {
    RunLevels(state, true, false);
}
void BM_Map01IdlePlayerTenfoldTraffic(benchmark::State& state) {
    RunLevels(state, false, true);
}

BENCHMARK(BM_Map01IdlePlayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map01ChaseBot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map01IdlePlayerTenfoldTraffic)->Unit(benchmark::kMillisecond);

}  // namespace
