// Window rendering under Mesa's software renderer: the demo-sized scene of 200 lit boxes
// (turning, so every transform changes every frame) with fog, and 50 UI quads over it,
// in a 540 x 960 window. Reports frames per second, draw calls per frame, and the time
// from asking for a window to the first presented frame.
//
// Without DISPLAY a private Xvfb is started; when no X server can be had, each benchmark
// reports why and the program still exits 0.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GLRenderDevice.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"
#include "bench/BenchDisplay.hpp"
#include "engine/window/VirtualDisplay.hpp"
#include "engine/window/WindowHost.hpp"

namespace {

using namespace rc;

constexpr int kBoxes = 200;
constexpr int kUIQuads = 50;

class Spin : public Component {
    RC_COMPONENT(Spin, Component)

  public:
    void Update() override { node().Rotate({0, 90 * Time::deltaTime(), 0}); }
};

// 50 quads over three textures, interleaved so that few neighbours share one: the cost of
// a screen of icons and labels.
class IconGrid final : public UIDrawSource {
  public:
    IconGrid() {
        for (int i = 0; i < 3; ++i) {
            auto t = std::make_shared<Texture>(32, 32);
            t->Fill({0.3f * static_cast<float>(i), 0.8f, 1, 0.9f});
            textures_.push_back(t);
        }
        for (int i = 0; i < kUIQuads; ++i) {
            UIDrawBatch b;
            b.texture = textures_[static_cast<size_t>(i % 3)].get();
            const float x = 20.0f + static_cast<float>(i % 5) * 100,
                        y = 20.0f + static_cast<float>(i / 5) * 90;
            const Vec2 a{x, y}, c{x + 80, y + 70};
            const Vec2 quad[6] = {a, {c.x, a.y}, c, a, c, {a.x, c.y}};
            const Vec2 uv[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 6; ++k) b.vertices.push_back({quad[k], uv[k], Color::white()});
            batches_.push_back(std::move(b));
        }
    }
    void DrawCanvases(const Camera* camera, UIDrawSink& sink) override {
        if (!camera) sink.DrawUI(batches_);
    }

  private:
    std::vector<std::shared_ptr<Texture>> textures_;
    std::vector<UIDrawBatch> batches_;
};

void BuildScene() {
    Node* camNode = Node::Create("Main Camera");
    camNode->setPosition({0, 14, -22});
    camNode->setEulerAngles({30, 0, 0});
    camNode->AddComponent<Camera>()->setBackgroundColor({0.55f, 0.7f, 0.85f, 1});
    Node* sun = Node::Create("Sun");
    sun->setEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    RenderSettings::setFog(true);
    RenderSettings::setFogColor({0.55f, 0.7f, 0.85f, 1});
    RenderSettings::setFogDensity(0.02f);
    Node* ground = CreatePrimitive(PrimitiveType::Plane);
    ground->setLocalScale({4, 1, 8});
    auto grey = std::make_shared<Material>();
    grey->setColor({0.4f, 0.42f, 0.45f, 1});
    ground->GetComponent<MeshRenderer>()->setSharedMaterial(grey);
    std::vector<std::shared_ptr<Material>> paints;
    for (int i = 0; i < 8; ++i) {
        auto m = std::make_shared<Material>();
        m->setColor(
            {0.2f + 0.1f * static_cast<float>(i), 0.3f, 0.9f - 0.1f * static_cast<float>(i), 1});
        paints.push_back(m);
    }
    for (int i = 0; i < kBoxes; ++i) {
        Node* box = CreatePrimitive(PrimitiveType::Cube);
        box->setPosition(
            {static_cast<float>(i % 10) * 3 - 13.5f, 0.5f, static_cast<float>(i / 10) * 3 - 10});
        box->GetComponent<MeshRenderer>()->setSharedMaterial(
            paints[static_cast<size_t>(i) % paints.size()]);
        box->AddComponent<Spin>();
    }
}

WindowOptions BenchWindow() {
    WindowOptions o;
    o.title = "render benchmark";
    o.vsync = false;
    return o;
}

void BM_RenderFrame(benchmark::State& state) {
    if (const auto& problem = bench::DisplayProblem(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    Log::SetConsoleEnabled(false);
    WindowHost host;
    std::string error;
    if (!host.Open(BenchWindow(), &error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    Engine engine;
    Time::setTargetFrameRate(-1);  // as fast as it goes
    host.Attach(engine);
    IconGrid icons;
    host.renderer()->SetUISource(&icons);
    BuildScene();
    for (int i = 0; i < 10; ++i) host.RunFrame();  // uploads and warm-up
    for (auto _ : state) {
        host.RunFrame();
        host.device().api().Finish();
    }
    const RenderStats& s = host.renderer()->lastFrameStats();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws/frame"] = s.drawCalls;
    state.counters["triangles/frame"] = s.triangles;
    state.counters["ui_batches/frame"] = s.uiBatches;
    state.SetLabel(host.device().description());
    host.renderer()->SetUISource(nullptr);
    RenderSettings::Reset();
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// From asking for the window to the first frame on screen, scene set-up included.
void BM_StartupToFirstFrame(benchmark::State& state) {
    if (const auto& problem = bench::DisplayProblem(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    Log::SetConsoleEnabled(false);
    double totalMs = 0;
    for (auto _ : state) {
        WindowHost host;
        std::string error;
        if (!host.Open(BenchWindow(), &error)) {
            state.SkipWithError(("no window: " + error).c_str());
            break;
        }
        Engine engine;
        host.Attach(engine);
        IconGrid icons;
        host.renderer()->SetUISource(&icons);
        BuildScene();
        host.RunFrame();
        host.device().api().Finish();
        totalMs += host.firstFrameSeconds() * 1000;
        host.renderer()->SetUISource(nullptr);
    }
    state.counters["first_frame_ms"] =
        benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    RenderSettings::Reset();
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
