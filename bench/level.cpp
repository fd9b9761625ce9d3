// Whole levels of map 1 played headless at 1/60 s frames, from the start to the outcome:
// the frame rate of the simulation with the shipped traffic (20 vehicles), with a standard
// level's 40 vehicles and with 120, and the two heavy ones against each other. The added
// vehicles crowd the first 150 units of the road, so that most of them queue.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Harness/HeadlessLevel.hpp"

namespace {

using namespace rc;

constexpr int kMaxFrames = 60 * 120;

// Copies of the shipped vehicles, taken in turn, until the map holds `total`; each copy
// keeps its lane and speed and is spread along the lane from its original.
void Traffic(MBattle3DScene& map, int total) {
    Node* logic = map.logicItemsParent();
    if (!logic) return;
    const std::vector<Vehicle*> shipped = logic->GetComponentsInChildren<Vehicle>(true);
    if (shipped.empty()) return;
    const int n = static_cast<int>(shipped.size());
    const int extra = std::max(total - n, 0);
    const float spacing = 150.0f / static_cast<float>((extra + n - 1) / n + 1);
    for (int i = 0; i < extra; ++i) {
        Vehicle* vehicle = shipped[static_cast<size_t>(i % n)];
        Node* copy = Instantiate(vehicle->node(), vehicle->node().parent(), true);
        Vec3 p = copy->position();
        p.z = -25 + std::fmod(p.z + 25 + spacing * static_cast<float>(1 + i / n), 150.0f);
        copy->setPosition(p);
    }
}

std::unique_ptr<HeadlessLevel> LoadLevel(bool chase, int vehicles) {
    auto level = std::make_unique<HeadlessLevel>(7);
    LevelHarness::Options options;
    if (vehicles > 0)
        options.prepareMap = [vehicles](MBattle3DScene& map) { Traffic(map, vehicles); };
    level->Load(options, chase ? std::make_shared<ChaseBot>() : nullptr);
    return level;
}

void RunLevels(benchmark::State& state, bool chase, int vehicles) {
    // The game logs its jumps and exits at error level; the console is not what is measured.
    Log::SetConsoleEnabled(false);
    int64_t frames = 0;
    int wins = 0, levels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = LoadLevel(chase, vehicles);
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
    RunLevels(state, false, 0);
}
void BM_Map01ChaseBot(benchmark::State& state) {
    RunLevels(state, true, 0);
}
// The argument is the number of vehicles on the map.
void BM_Map01IdlePlayerTraffic(benchmark::State& state) {
    RunLevels(state, false, static_cast<int>(state.range(0)));
}

// A level with 40 vehicles and one with 120 in turn, so that a shared machine's drift falls on
// both alike: `ratio` is 120 vehicles' frames per second over 40 vehicles'. Cost that grows
// with the traffic and no faster keeps it at a third or more.
void BM_Map01TrafficRatio(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    constexpr int kVehicles[2] = {40, 120};
    double seconds[2] = {0, 0};
    int64_t frames[2] = {0, 0};
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            state.PauseTiming();
            auto level = LoadLevel(false, kVehicles[k]);
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            frames[k] += level->RunToOutcome(kMaxFrames);
            seconds[k] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
            level.reset();
            state.ResumeTiming();
        }
    }
    const double fps40 = static_cast<double>(frames[0]) / std::max(seconds[0], 1e-9);
    const double fps120 = static_cast<double>(frames[1]) / std::max(seconds[1], 1e-9);
    state.counters["fps_40"] = fps40;
    state.counters["fps_120"] = fps120;
    state.counters["ratio"] = fps120 / std::max(fps40, 1e-9);
}

BENCHMARK(BM_Map01IdlePlayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map01ChaseBot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map01IdlePlayerTraffic)->Arg(40)->Arg(120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map01TrafficRatio)->Unit(benchmark::kMillisecond);

}  // namespace
