// Map 1 played headless by the chase bot from the start to the outcome, bare and with the
// level's interface over it and every in-level widget at work: the timer, the progress bar,
// info widgets over both characters, a number popping up every half second, the number
// toast, the tips, the rival pointer and the catch moment, with the canvases laid out every
// frame as a headless host does. The difference is the interface's share of a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "engine/assets/Prefab.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Harness/HeadlessLevel.hpp"
#include "game/UI/BattleUI/MBattleMainUI.hpp"

namespace {

using namespace rc;

constexpr int kMaxFrames = 60 * 120;

// Keeps every widget of the panel busy while the level runs.
class WidgetLoad : public EngineSystem {
  public:
    WidgetLoad(MBattleMainUI* panel, MBattleController* controller)
        : m_Panel(panel), m_Controller(controller) {}

    void BeginFrame() override {
        MBattleMainUI* panel = m_Panel.get();
        MBattleController* controller = m_Controller.get();
        if (!panel || !controller || !controller->me()) return;
        Player* me = controller->me();
        auto* widgets = dynamic_cast<MBattleUIWidgetInfoCtrl*>(panel->widgetInfoController());
        auto func = [panel](const Vec3& p, const Vec3& o) {
            return panel->WorldPosToUICameraPos(p, o);
        };
        if (widgets && m_Frame == 0) {
            widgets->ShowPlayerInfo(me, 1, func, {0, 2, 0});
            if (Enemy* rival = controller->enemy())
                widgets->ShowPlayerInfo(rival, 1, func, {0, 2, 0});
        }
        if (m_Frame % 30 == 0)
            panel->AddNumInfo(m_Frame / 30, &me->node(), MBattleMainUI::winNumOffset, true,
                              MBattleMainUI::winNumRise, true);
        if (m_Frame % 60 == 0)
            if (NumShowToast* toast = panel->addNumToast.get()) {
                toast->node().SetActive(true);
                toast->Show(5);
            }
        if (m_Frame % 120 == 0)
            if (BattleTipsCtrl* tips = panel->tips.get())
                tips->ShowTips(m_Frame % 240 == 0 ? "a" : "b", 1, "Catch it!");
        ++m_Frame;
    }

  private:
    Ref<MBattleMainUI> m_Panel;
    Ref<MBattleController> m_Controller;
    int m_Frame = 0;
};

void RunLevels(benchmark::State& state, bool withUI) {
    // The game logs its jumps and exits at error level; the console is not what is measured.
    Log::SetConsoleEnabled(false);
    int64_t frames = 0;
    int wins = 0, levels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<HeadlessLevel>(7);
        level->Load({}, std::make_shared<ChaseBot>());
        CanvasUpdateSystem canvases;
        std::unique_ptr<WidgetLoad> load;
        if (withUI) {
            level->engine().AddSystem(&canvases);
            auto prefab = ResourceManager::Load<Prefab>("Scene/Battle/UI/BattleUI/BattleUI");
            Node* ui = prefab ? Instantiate(prefab) : nullptr;
            auto* panel = ui ? ui->GetComponent<MBattleMainUI>() : nullptr;
            if (!panel) {
                state.SkipWithError("no level interface");
                return;
            }
            // The tutorial hint holds the game still before a start the harness makes itself.
            if (Teach* hint = panel->teach.get()) DestroyImmediate(&hint->node());
            panel->Init(level->controller());
            panel->ShowBattle();
            load = std::make_unique<WidgetLoad>(panel, level->controller());
            level->engine().AddSystem(load.get());
        }
        state.ResumeTiming();
        frames += level->RunToOutcome(kMaxFrames);
        state.PauseTiming();
        if (level->harness()->result() && level->harness()->result()->win) ++wins;
        ++levels;
        if (withUI) {
            level->engine().RemoveSystem(load.get());
            level->engine().RemoveSystem(&canvases);
        }
        level.reset();
        state.ResumeTiming();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames_per_level"] = static_cast<double>(frames) / std::max(levels, 1);
    state.counters["won"] = static_cast<double>(wins) / std::max(levels, 1);
}

void BM_Map01ChaseBotBare(benchmark::State& state) {
    RunLevels(state, false);
}
void BM_Map01ChaseBotWithLevelUI(benchmark::State& state) {
    RunLevels(state, true);
}

}  // namespace

BENCHMARK(BM_Map01ChaseBotBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map01ChaseBotWithLevelUI)->Unit(benchmark::kMillisecond);
