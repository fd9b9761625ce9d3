// The in-level interface as the player sees it while steering, drawn from the game's sprite
// atlases under Mesa's software renderer in a 540 x 960 window: the level badge, timer,
// progress bar with its marker and level discs, and the joypad held out, over a cleared
// screen. Reports frames per second, draw calls and UI batches per frame, and the texture
// memory of the pages drawn.
//
// Without DISPLAY a private Xvfb is started; when no X server can be had, the benchmark
// reports why and the program still exits 0.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GLRenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/text/Font.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasDrawSource.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "bench/BenchDisplay.hpp"
#include "engine/window/VirtualDisplay.hpp"
#include "engine/window/WindowHost.hpp"
#include "game/GameTypes.hpp"

namespace {

using namespace rc;

// The interface panel on an overlay canvas scaled like the game's panels, in its playing
// state with the joypad shown and its knob pushed out.
Node* BuildInterface() {
    Node* root = Node::Create("Canvas");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->setUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->setScreenMatchMode(ScreenMatchMode::MatchWidthOrHeight);
    scaler->setReferenceResolution({1080, 1920});
    scaler->setMatchWidthOrHeight(0);
    const auto panel = Resources::Load<Prefab>("Scene/Battle/UI/BattleUI/BattleUI");
    if (!panel) return nullptr;
    return Instantiate(panel, root);
}

void ShowPlaying(Node& ui) {
    for (const char* hidden : {"StartArea", "Home"})
        if (Node* n = ui.Find(hidden)) n->SetActive(false);
    if (Node* n = ui.Find("Battle")) n->SetActive(true);
    if (Node* n = ui.Find("JoyPad/View")) n->SetActive(true);
    if (Node* n = ui.Find("JoyPad/View/Ball")) n->setLocalPosition({60, 80, 0});
    // What the level controller writes into the labels at the start of level 1.
    const std::pair<const char*, const char*> labels[] = {{"LevelText", "Level 1"},
                                                          {"Battle/Timer", "60"},
                                                          {"Battle/Progress/CurLevel", "1"},
                                                          {"Battle/Progress/NextLevel", "2"}};
    for (const auto& [path, text] : labels)
        if (Node* n = ui.Find(path))
            if (auto* label = n->GetComponent<Text>()) label->setText(text);
}

// Bytes of the distinct textures the interface's images draw from.
double PageBytes(Node& ui) {
    std::set<const Texture*> pages;
    for (Image* image : ui.GetComponentsInChildren<Image>(true))
        if (const Texture* t = image->mainTexture()) pages.insert(t);
    double bytes = 0;
    for (const Texture* t : pages) bytes += static_cast<double>(t->pixels().size());
    return bytes;
}

void BM_InterfaceFrame(benchmark::State& state) {
    if (const auto& problem = bench::DisplayProblem(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    Log::SetConsoleEnabled(false);
    RegisterGameTypes();
    WindowHost host;
    std::string error;
    WindowOptions options;
    options.title = "interface benchmark";
    options.vsync = false;
    if (!host.Open(options, &error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    Engine engine;
    Time::setTargetFrameRate(-1);
    host.Attach(engine);
    host.renderer()->SetUISource(&CanvasDrawSource::instance());
    Node::Create("Main Camera")->AddComponent<Camera>();
    Text::setDefaultFont(Resources::Load<Font>("Font/EN"));
    Node* ui = BuildInterface();
    if (!ui) {
        state.SkipWithError("the interface panel did not load");
        return;
    }
    for (int i = 0; i < 5; ++i) host.RunFrame();  // start steps, uploads
    ShowPlaying(*ui);
    for (int i = 0; i < 5; ++i) host.RunFrame();
    for (auto _ : state) {
        host.RunFrame();
        host.device().api().Finish();
    }
    const RenderStats& s = host.renderer()->lastFrameStats();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws/frame"] = s.drawCalls;
    state.counters["ui_batches/frame"] = s.uiBatches;
    state.counters["triangles/frame"] = s.triangles;
    state.counters["sprite_pages_MB"] = PageBytes(*ui) / (1024.0 * 1024.0);
    state.SetLabel(host.device().description());
    host.renderer()->SetUISource(nullptr);
    Text::setDefaultFont(nullptr);
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_InterfaceFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
