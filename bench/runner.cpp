// The longest bonus track run headless by the runner bot at 1/60 s frames, from the first
// frame to the finish: the frame rate of the runner's simulation, to set beside map 1's
// chase (bench_level).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "engine/platform/Log.hpp"
#include "game/Avatar/RunnerRun.hpp"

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

BENCHMARK(BM_LongestRunnerTrackBot)->Unit(benchmark::kMillisecond);

}  // namespace
