// The longest bonus track run headless by the runner bot at 1/60 s frames, from the first
// frame to the finish: the frame rate of the runner's simulation, to set beside map 1's
// chase (bench_level).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/core/Application.hpp"
#include "engine/core/Engine.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/Log.hpp"
#include "game/Avatar/RunnerRun.hpp"
#include "game/GameTypes.hpp"

namespace {

using namespace rc;

void BM_LongestRunnerTrackBot(benchmark::State& state) {
    // The runner logs every landing at error level; the console is not what is measured.
    Log::SetConsoleEnabled(false);
    const auto dir = std::filesystem::temp_directory_path() / "roadchase-bench-runner";
    int64_t frames = 0;
    int runs = 0, finished = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        HostOptions host;
        host.seed = seed++;
        host.frames = 0;
        host.dataDir = dir;
        RunnerRunOptions options;
        options.trackId = RunnerTrackCount();  // the last is the longest
        options.driver = RunnerRunOptions::Driver::Bot;
        auto report = RunRunnerHeadless(host, options, nullptr);
        if (!report) {
            state.SkipWithError("no runner track");
            break;
        }
        frames += (*report)["frames"].get<int64_t>();
        finished += (*report)["runner"]["state"] == "Finished" ? 1 : 0;
        ++runs;
    }
    std::filesystem::remove_all(dir);
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames_per_run"] = static_cast<double>(frames) / std::max(runs, 1);
    state.counters["finished"] = static_cast<double>(finished) / std::max(runs, 1);
}

// The same runs with the set-up (engine, track asset, layer table) left out of the timing,
// as bench_level leaves out the map's: only the frames from the first to the finish.
void BM_LongestRunnerTrackBotFrames(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const auto dir = std::filesystem::temp_directory_path() / "roadchase-bench-runner-frames";
    HostOptions host;
    host.dataDir = dir;
    RegisterGameTypes();
    int64_t frames = 0;
    int runs = 0, finished = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Application::ClearQuit();
        auto clock = std::make_shared<VirtualClock>();
        auto engine = std::make_unique<Engine>(clock);
        PrepareRun(host);
        RunnerRunOptions options;
        options.trackId = RunnerTrackCount();
        options.driver = RunnerRunOptions::Driver::Bot;
        RunnerRunner runner(options, false, true);
        runner.Load(seed++);
        engine->AddSystem(&runner);
        state.ResumeTiming();
        int run = 0;
        while (!Application::quitRequested() && run < kMaxRunnerFrames) {
            clock->Advance(1.0 / 60.0);
            engine->Tick();
            ++run;
        }
        state.PauseTiming();
        frames += run;
        finished += runner.Report()["state"] == "Finished" ? 1 : 0;
        ++runs;
        engine->scene().Clear();
        engine.reset();
        state.ResumeTiming();
    }
    Application::ClearQuit();
    std::filesystem::remove_all(dir);
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames_per_run"] = static_cast<double>(frames) / std::max(runs, 1);
    state.counters["finished"] = static_cast<double>(finished) / std::max(runs, 1);
}

BENCHMARK(BM_LongestRunnerTrackBot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestRunnerTrackBotFrames)->Unit(benchmark::kMillisecond);

}  // namespace
