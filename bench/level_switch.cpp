// The work of a level switch in the whole game: from the result screen's next button to the
// first frame of the next level with its interface up. The scene-change animations run on
// real time, which the virtual clock advances by a quarter second a frame with the game
// clock stopped, so their own durations drop out and what is measured is the work: the old
// level thrown away, the next map, its controller and interface built.
//
// Next also saves the stored preferences and the profile, each written durably (fsync), so
// the wall time depends on the disk under the temporary folder: run with TMPDIR=/dev/shm
// to see the switch's own work apart from the disk's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "game/Battle/BattleUIViewController.hpp"
#include "game/Battle/ResultUIViewController.hpp"
#include "game/GameTypes.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Shell/Game.hpp"

namespace {

using namespace rc;

class GameUnderTest {
  public:
    GameUnderTest()
        : m_Clock(std::make_shared<VirtualClock>()), m_Engine(std::make_unique<Engine>(m_Clock)) {
        m_Dir = std::filesystem::temp_directory_path() / "roadchase-bench-level-switch";
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        HostOptions options;
        options.dataDir = m_Dir;
        PrepareRun(options);
        PlayerPrefs::SetStorePath(m_Dir / "prefs.json");
        RegisterGameTypes();
        Time::setFixedDeltaTime(1.0f / 60.0f);
        Instantiate(Resources::Load<Prefab>("Scene/Launch/FirstScene"));
        Frames(300, 1.0 / 60);
    }
    ~GameUnderTest() {
        m_Engine.reset();
        PlayerPrefs::SetStorePath("");
        std::filesystem::remove_all(m_Dir);
    }
    void Frames(int n, double dt) {
        for (int i = 0; i < n; ++i) {
            m_Clock->Advance(dt);
            m_Engine->Tick();
        }
    }
    static BattleSceneViewController* Level() {
        Game* game = Game::Instance();
        return game ? dynamic_cast<BattleSceneViewController*>(game->GetActiveScene()) : nullptr;
    }
    static ViewController* LevelTop() {
        BattleSceneViewController* level = Level();
        return level ? level->battleSceneNav()->GetPeek() : nullptr;
    }
    // A won level with its result screen up.
    ResultUIViewController* ToResult() {
        BattleSceneViewController* level = Level();
        if (!level || !level->battleController()) return nullptr;
        auto result = std::make_shared<BattleResult>();
        result->level = level->battleController()->level();
        result->mapId = level->mapId();
        result->win = true;
        result->score = 10;
        result->star = 3;
        level->GotoResultScene(result);
        for (int i = 0; i < 240; ++i) {
            auto* shown = dynamic_cast<ResultUIViewController*>(LevelTop());
            if (shown && shown->panel()) return shown;
            Frames(1, 1.0 / 60);
        }
        return nullptr;
    }

  private:
    std::filesystem::path m_Dir;
    std::shared_ptr<VirtualClock> m_Clock;
    std::unique_ptr<Engine> m_Engine;
};

void BM_LevelSwitch(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    GameUnderTest game;
    int64_t frames = 0, switches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResultUIViewController* result = game.ToResult();
        if (!result) {
            state.SkipWithError("no result screen");
            break;
        }
        Ref<BattleController> old(GameUnderTest::Level()->battleController());
        state.ResumeTiming();
        Time::setTimeScale(0);
        result->OnClickNext();
        int n = 0;
        for (; n < 40; ++n) {
            game.Frames(1, 0.25);
            BattleSceneViewController* level = GameUnderTest::Level();
            auto* ui = dynamic_cast<BattleUIViewController*>(GameUnderTest::LevelTop());
            if (!old.alive() && level && level->battleController() && ui && ui->panel()) break;
        }
        state.PauseTiming();
        Time::setTimeScale(1);
        frames += n + 1;
        ++switches;
        game.Frames(60, 1.0 / 60);
        state.ResumeTiming();
    }
    state.counters["frames_per_switch"] = benchmark::Counter(
        static_cast<double>(frames) / static_cast<double>(std::max<int64_t>(switches, 1)));
}
BENCHMARK(BM_LevelSwitch)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
