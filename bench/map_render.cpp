// Map 1 with its traffic, models, shadows, sky and scenery in a 540 x 960 window under
// Mesa's software renderer, played by the chase bot (the level starts again after each
// outcome, as the play command does). Reports frames per second, draw calls, triangles
// and texture memory per frame, the rasteriser threads' CPU time per frame, and the
// process's peak memory. Run it with LP_NUM_THREADS=1 for the low-end phone of our test
// bench.
//
// Without DISPLAY a private Xvfb is started; when no X server can be had, the benchmark
// reports why and the program still exits 0.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "bench/BenchDisplay.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/GLRenderDevice.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/window/VirtualDisplay.hpp"
#include "engine/window/WindowHost.hpp"
#include "game/GameTypes.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Harness/LevelHarness.hpp"

namespace {

using namespace rc;

// The process's peak resident memory (VmHWM) in megabytes; 0 when it cannot be read.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

// CPU seconds used so far by the process's threads whose name starts with `prefix`: the
// rasteriser threads of llvmpipe ("llvmpipe-N") do the pixel work of a frame, apart from
// the game's thread, and their time does not count the waits of the machine's other load.
double ThreadCpuSeconds(const std::string& prefix) {
    double total = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind(prefix, 0) != 0) continue;
        std::ifstream stat(entry.path() / "stat");
        const std::string text((std::istreambuf_iterator<char>(stat)),
                               std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::stod(field);
            if (i == 15) stime = std::stod(field);
        }
        total += (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return total;
}

LevelHarness* StartLevel() {
    auto* harness = Node::Create("LevelHarness")->AddComponent<LevelHarness>();
    harness->SetDriver(std::make_shared<ChaseBot>());
    return harness->Load({}) ? harness : nullptr;
}

void BM_Map1Frame(benchmark::State& state) {
    if (const auto& problem = bench::DisplayProblem(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    Log::SetConsoleEnabled(false);
    WindowHost host;
    WindowOptions window;
    window.title = "map 1 benchmark";
    window.vsync = false;
    std::string error;
    if (!host.Open(window, &error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    Engine engine;
    HostOptions options;
    options.seed = 1;
    PrepareRun(options);
    RegisterGameTypes();
    Time::setFixedDeltaTime(1.0f / 60.0f);
    Time::setTargetFrameRate(-1);  // as fast as it goes
    host.Attach(engine);
    Ref<LevelHarness> harness(StartLevel());
    if (!harness) {
        state.SkipWithError("map 1 did not load");
        return;
    }
    for (int i = 0; i < 10; ++i) host.RunFrame();  // uploads and warm-up
    double draws = 0, triangles = 0;
    const double rasterStart = ThreadCpuSeconds("llvmpipe");
    for (auto _ : state) {
        if (!harness || harness->result()) {
            engine.scene().Clear();
            harness = Ref<LevelHarness>(StartLevel());
        }
        host.RunFrame();
        host.device().api().Finish();
        const RenderStats& s = host.renderer()->lastFrameStats();
        draws += s.drawCalls;
        triangles += s.triangles;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["raster_ms/frame"] =
        (ThreadCpuSeconds("llvmpipe") - rasterStart) * 1000 / frames;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["draws/frame"] = draws / frames;
    state.counters["triangles/frame"] = triangles / frames;
    state.counters["texture_MB"] = static_cast<double>(host.device().textureBytes()) / (1 << 20);
    state.counters["peak_MB"] = PeakMegabytes();
    state.SetLabel(host.device().description());
    RenderSettings::Reset();
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_Map1Frame)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

}  // namespace
