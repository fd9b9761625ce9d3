// The whole game, from its first scene to a result screen, on two engines on two threads at
// once: the application object, the language tables and their labels, the profile's coin
// events, the tutorial switch and the result screen's interstitial rhythm are each engine's
// own, so each game ends as it does when played alone, in its own language.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <latch>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/assets/TextAsset.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Layers.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/ui/Text.hpp"
#include "framework/Localization/Localization.hpp"
#include "framework/UI/NumShow.hpp"
#include "game/Battle/BattleData.hpp"
#include "game/Battle/BattleSceneViewController.hpp"
#include "game/Battle/BattleUIViewController.hpp"
#include "game/Battle/ResultUIViewController.hpp"
#include "game/GameTypes.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Shell/MGame.hpp"
#include "game/Shell/Profile/GameUser.hpp"
#include "game/UI/BattleUI/BattleMainUI.hpp"
#include "game/UI/Teach/Teach.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

struct GamePlay {
    const char* name;
    LanguageType language;  // stored before the start
    LanguageType switchTo;  // chosen on the level's interface
    float score;            // the win's coins
};

// Boots the game on a fresh engine of this thread, past the tutorial into level 1, switches
// its language, wins and opens the result screen. `booted` runs once the level's interface
// is up, before anything is won.
nlohmann::json PlayGame(const GamePlay& play, const std::filesystem::path& dir,
                        const std::function<void()>& booted) {
    auto clock = std::make_shared<VirtualClock>();
    Engine engine(clock);
    Time::setFixedDeltaTime(1.0f / 60.0f);
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            clock->Advance(1.0 / 60.0);
            engine.Tick();
        }
    };
    PlayerPrefs::SetStorePath(dir / (std::string("prefs-") + play.name + ".json"));
    PlayerPrefs::SetString(Localization::LanguageType_Key, LanguageTypeName(play.language));
    Teach::setCurGuideStep(Teach::guide_step_tap);
    const auto layers = Resources::Load<TextAsset>("Settings/Layers");
    if (!layers || !LayerMask::Load(nlohmann::json::parse(layers->text())))
        return {{"error", "no layer table"}};
    Node* root = Instantiate(Resources::Load<Prefab>("Scene/Launch/FirstScene"));
    MGame* game = root ? root->GetComponent<MGame>() : nullptr;
    if (!game) return {{"error", "the first scene did not load"}};
    frames(240);
    booted();

    auto* level = dynamic_cast<MBattleSceneViewController*>(game->GetActiveScene());
    auto* ui = level ? level->battleSceneNav()->FindDisplay<MBattleUIViewController>() : nullptr;
    if (!ui || !ui->panel()) return {{"error", "the level's interface is not up"}};
    Node& panel = ui->panel()->node();
    const auto label = [&](const char* path) -> std::string {
        Node* n = panel.Find(path);
        Text* t = n ? n->GetComponent<Text>() : nullptr;
        return t ? t->text() : "?";
    };

    nlohmann::json seen;
    seen["ownGame"] = Game::Instance() == game;
    seen["hint"] = label("Home/Hint/Label");
    Localization::SwitchLanguage(play.switchTo);
    seen["switchedHint"] = label("Home/Hint/Label");
    seen["switchedLevel"] = label("LevelText");
    seen["back"] = Localization::instance().GetValue("back");
    frames(60);  // the level waits for the first move, its interface running

    int coinEvents = 0;
    const int subscription = GameUser::onUpdateCoin().Subscribe([&](float) { ++coinEvents; });
    Node* coinsNode = panel.Find("Home/CoinBar/Coins");
    const Ref<NumShow> coinLabel(coinsNode ? coinsNode->GetComponent<NumShow>() : nullptr);
    const float coinsBefore = game->user()->coin();
    auto result = std::make_shared<BattleResult>();
    result->level = level->MBattleController()->level();
    result->mapId = level->MBattleController()->mapId();
    result->win = true;
    result->score = play.score;
    result->star = 3;
    level->GotoResultScene(result);
    seen["coinsWon"] = game->user()->coin() - coinsBefore;
    seen["coinLabel"] = coinLabel ? coinLabel->num() - coinsBefore : -1.0f;
    frames(120);

    auto* shown = dynamic_cast<ResultUIViewController*>(level->battleSceneNav()->GetPeek());
    seen["resultShown"] = shown && shown->panel();
    if (shown) {
        // Two presses of next that do not lead on: the rhythm counts this engine's alone.
        shown->OnProcessAd([] {});
        shown->OnProcessAd([] {});
    }
    seen["pressesCounted"] = ResultUIViewController::s_count();
    seen["coinEvents"] = coinEvents;
    seen["inTeach"] = Teach::s_InTeach();
    seen["logErrors"] = Log::ErrorCount();
    GameUser::onUpdateCoin().Unsubscribe(subscription);
    return seen;
}

// The console and the data folder are the process's.
struct SharedSetting {
    explicit SharedSetting(const std::filesystem::path& data) {
        Log::SetConsoleEnabled(false);
        Files::SetPersistentDataPath(data);
    }
    ~SharedSetting() {
        Files::SetPersistentDataPath("");
        Log::SetConsoleEnabled(wasConsole);
    }
    bool wasConsole = Log::ConsoleEnabled();
};

TEST(GamesSideBySide, TwoGamesOnTwoThreadsKeepTheirOwnLanguageProfileAndResultScreen) {
    RegisterGameTypes();
    test::TempDir dir;
    const SharedSetting shared(dir.path());
    const std::array<GamePlay, 2> plays{{{"cn-en", LanguageType::CN, LanguageType::EN, 10},
                                         {"en-cn", LanguageType::EN, LanguageType::CN, 25}}};
    // One player, one save file: each game starts from a new profile and new preferences.
    const auto freshProfile = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove_all(entry.path());
    };

    std::array<nlohmann::json, 2> alone;
    for (size_t i = 0; i < plays.size(); ++i) {
        freshProfile();
        alone[i] = PlayGame(plays[i], dir.path(), [] {});
    }

    freshProfile();
    std::array<nlohmann::json, 2> together;
    {
        // Both have read the new profile before either wins coins into the shared file.
        std::latch booted(plays.size());
        std::array<std::jthread, 2> threads;
        for (size_t i = 0; i < plays.size(); ++i)
            threads[i] = std::jthread([&, i] {
                together[i] = PlayGame(plays[i], dir.path(), [&] { booted.arrive_and_wait(); });
            });
    }

    EXPECT_EQ(alone[0]["hint"], "拖动开始追击") << alone[0].dump();
    EXPECT_EQ(alone[0]["switchedHint"], "Drag to start the chase");
    EXPECT_EQ(alone[0]["switchedLevel"], "Level 1");
    EXPECT_EQ(alone[0]["back"], "Back");
    EXPECT_EQ(alone[1]["hint"], "Drag to start the chase") << alone[1].dump();
    EXPECT_EQ(alone[1]["switchedHint"], "拖动开始追击");
    EXPECT_EQ(alone[1]["switchedLevel"], "第1关");
    for (size_t i = 0; i < plays.size(); ++i) {
        SCOPED_TRACE(plays[i].name);
        const nlohmann::json& a = alone[i];
        ASSERT_FALSE(a.contains("error")) << a.dump();
        EXPECT_EQ(a["ownGame"], true);
        EXPECT_EQ(a["coinsWon"], plays[i].score);
        EXPECT_EQ(a["coinLabel"], plays[i].score) << "the coin bar heard its own profile";
        EXPECT_EQ(a["coinEvents"], 1);
        EXPECT_EQ(a["resultShown"], true);
        EXPECT_EQ(a["pressesCounted"], 2);
        EXPECT_EQ(a["inTeach"], false);
        EXPECT_EQ(together[i], a) << "together: " << together[i].dump() << "\nalone: " << a.dump();
    }
}

}  // namespace
}  // namespace rc
