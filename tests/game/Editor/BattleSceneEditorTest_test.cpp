// The designer's harness plays a map on its own and starts it again from an untouched copy.
#include "game/Editor/BattleSceneEditorTest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/platform/Log.hpp"
#include "game/Editor/EditorTestUI.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Harness/HeadlessLevel.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Vehicle/Road.hpp"
#include "game/UI/BattleUI/LevelProgress.hpp"

namespace rc::test {
namespace {

// Every node of the played map, by its path, with where it stands.
struct MapState {
    // Every node by its path, and where it stands when the map placed it (a road, a
    // vehicle, a character, a prop: the limbs of a character follow its animation clock).
    std::vector<std::tuple<std::string, Vec3, bool>> nodes;
    size_t vehicles = 0;
    int recordingMap = -1;
    // Operations of the rival's recording not played yet, short of the whole recording.
    size_t opsPlayed = 0;
};

void Collect(Node& n, const std::string& path, MapState& out) {
    const bool placed = n.GetComponent<ViewEntity>() || n.GetComponent<Road>() ||
                        std::count(path.begin(), path.end(), '/') <= 2;
    out.nodes.emplace_back(path, n.position(), placed);
    for (const auto& child : n.children()) Collect(*child, path + "/" + child->name(), out);
}

MapState StateOf(const LevelHarness& h) {
    MapState s;
    MBattleController* c = h.controller();
    if (!c || !c->battle3DScene()) return s;
    Collect(c->battle3DScene()->node(), "", s);
    s.vehicles = c->vehicles().size();
    if (Enemy* rival = c->enemy(); rival && rival->curAIData) {
        s.recordingMap = rival->curAIData->mapId;
        // Each try picks one of the map's recordings at random: it must start unplayed.
        for (const EnemyAIData& d : rival->AIData.datas)
            if (d.mapId == rival->curAIData->mapId && d.id == rival->curAIData->id)
                s.opsPlayed = d.opts.size() - rival->curAIData->opts.size();
    }
    return s;
}

void ExpectSameMap(const MapState& a, const MapState& b) {
    ASSERT_EQ(a.nodes.size(), b.nodes.size()) << "the copy holds exactly the scene's nodes";
    for (size_t i = 0; i < a.nodes.size(); ++i) {
        const auto& [path, at, placed] = a.nodes[i];
        EXPECT_EQ(path, std::get<0>(b.nodes[i]));
        if (placed) {
            EXPECT_LT((at - std::get<1>(b.nodes[i])).magnitude(), 1e-3f) << path;
        }
    }
    EXPECT_EQ(a.vehicles, b.vehicles);
    EXPECT_EQ(a.recordingMap, b.recordingMap);
    EXPECT_LE(b.opsPlayed, 1u) << "the new try's rival has its whole recording ahead";
}

class EditorTestHarness : public ::testing::Test {
  protected:
    EditorTestHarness() { Log::SetConsoleEnabled(false); }
    ~EditorTestHarness() override { Log::SetConsoleEnabled(true); }
    // The harness's first frame of a try: the level built, nothing started yet.
    void FirstFrame() {
        for (int f = 0; f < 3 && harness().frame() == 0; ++f) level.Frame();
    }
    LevelHarness& harness() { return *level.harness(); }
    size_t Count(bool includeInactive) {
        return level.engine().scene().FindObjectsOfType<MBattleController>(includeInactive).size();
    }
    HeadlessLevel level{5};
};

TEST_F(EditorTestHarness, ARestartBuildsTheMapAgainFromItsUntouchedCopy) {
    ASSERT_TRUE(level.Load({}, std::make_shared<ChaseBot>()));
    FirstFrame();
    const MapState atLoad = StateOf(harness());
    ASSERT_GT(atLoad.vehicles, 0u);
    ASSERT_EQ(atLoad.recordingMap, 1) << "the rival has its recording";
    ASSERT_LE(atLoad.opsPlayed, 1u);

    // Played far enough that the player character has moved: the copy must not have
    // followed it.
    const Vec3 playerAtLoad = harness().controller()->me()->node().position();
    for (int f = 0; f < 300; ++f) level.Frame();
    ASSERT_GT((harness().controller()->me()->node().position() - playerAtLoad).magnitude(), 1.0f);

    // Twice: each restart uses up the backup and the fresh copy makes its own.
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        MBattleSceneEditorTest* before = harness().editorTest();
        harness().Restart();
        FirstFrame();
        ASSERT_NE(harness().editorTest(), nullptr);
        EXPECT_NE(harness().editorTest(), before);
        EXPECT_EQ(Count(false), 1u) << "the played level is gone";
        ExpectSameMap(atLoad, StateOf(harness()));
        EXPECT_EQ(harness().result(), nullptr);
        EXPECT_TRUE(harness().started()) << "the bot starts the new try at once";
        ASSERT_NE(harness().editorTest()->backup(), nullptr);
        EXPECT_FALSE(harness().editorTest()->backup()->node().activeSelf());
        for (int f = 0; f < 120; ++f) level.Frame();
    }
}

TEST_F(EditorTestHarness, TheTestInterfaceStartsAtTheFirstMoveAndShowsTheOutcome) {
    LevelHarness::Options options;
    options.autoStartFrame.reset();
    ASSERT_TRUE(level.Load(options));
    FirstFrame();
    MEditorTestUI* ui = harness().testUI();
    ASSERT_NE(ui, nullptr);
    MBattleController* c = harness().controller();
    ASSERT_FALSE(c->GameStarted());
    ASSERT_NE(ui->targetText.get(), nullptr);
    EXPECT_FALSE(ui->targetText->activeSelf()) << "the goal hint waits for the start";
    EXPECT_EQ(ui->timeText->num(), c->limitTime());

    ui->OnMove({0, 1});
    EXPECT_TRUE(c->GameStarted());
    EXPECT_TRUE(ui->targetText->activeSelf());
    level.Frame();
    // Truncated: a limit of 60 reads 59 as soon as any level time has passed.
    EXPECT_EQ(ui->timeText->num(), c->limitTime() - 1);
    for (int f = 0; f < 30; ++f) level.Frame();
    EXPECT_GT(c->me()->node().position().z, 0.5f) << "the move steers the player character";
    auto* progress = ui->GetComponentInChildren<LevelProgress>(true);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->curLevelText->text(), "1") << "the bar finds the test interface's level";
    EXPECT_EQ(progress->nextLevelText->text(), "2");

    struct Case {
        bool win;
        const char* text;
    };
    for (const Case k : {Case{true, "胜利\n3星\n10分"}, Case{false, "失败\n0星\n0分"}}) {
        auto result = std::make_shared<BattleResult>();
        result->win = k.win;
        result->star = k.win ? 3 : 0;
        result->score = k.win ? 10 : 0;
        ui->TestShowResult(result);
        EXPECT_EQ(ui->testResultText->text(), k.text);
        EXPECT_EQ(ui->winObj->activeSelf(), k.win);
        EXPECT_EQ(ui->failObj->activeSelf(), !k.win);
        EXPECT_FALSE(ui->targetText->activeSelf());
    }
}

TEST_F(EditorTestHarness, APressHeldAcrossARestartSteersTheNewLevel) {
    // A finger pressed and dragged up the screen by a whole reach, then held still while the
    // level is started again.
    std::string error;
    auto script = InputScript::Parse(R"({"events": [
        {"frame": 5, "type": "mouseMove", "x": 270, "y": 300},
        {"frame": 5, "type": "mouseDown"},
        {"frame": 6, "type": "mouseMove", "x": 270, "y": 400}]})",
                                     &error);
    ASSERT_TRUE(script) << error;
    InputScriptSystem input(*script);
    level.engine().AddSystem(&input);
    LevelHarness::Options options;
    options.autoStartFrame.reset();
    ASSERT_TRUE(level.Load(options));
    for (int f = 0; f < 30; ++f) level.Frame();
    ASSERT_TRUE(harness().controller()->GameStarted()) << "the drag started the first try";

    harness().Restart();
    FirstFrame();
    MBattleController* again = harness().controller();
    ASSERT_NE(again, nullptr);
    const Vec3 start = again->me()->node().position();
    for (int f = 0; f < 30; ++f) level.Frame();
    EXPECT_TRUE(again->GameStarted()) << "the held press starts the new try";
    EXPECT_GT(again->me()->node().position().z - start.z, 0.5f)
        << "and steers it up the screen, as the finger still asks";
    EXPECT_NEAR(again->me()->node().position().x, start.x, 0.2f);
    level.engine().RemoveSystem(&input);
    Input::Reset();
}

TEST_F(EditorTestHarness, AControllersLeftStickStartsAndSteersTheLevelAsTheJoypadDoes) {
    Input::Reset();
    LevelHarness::Options options;
    options.autoStartFrame.reset();
    ASSERT_TRUE(level.Load(options));
    FirstFrame();
    MBattleController* c = harness().controller();
    const Vec3 start = c->me()->node().position();
    Input::FeedGamepadCount(1);
    Input::FeedGamepadStick({0, 1});
    for (int f = 0; f < 30; ++f) level.Frame();
    EXPECT_TRUE(c->GameStarted()) << "the first push starts the level";
    EXPECT_GT(c->me()->node().position().z - start.z, 0.5f) << "pushed away steers ahead";
    ASSERT_NE(harness().testUI()->joyPad.get(), nullptr);
    EXPECT_TRUE(harness().testUI()->joyPad->joinPadView->activeSelf()) << "the pad shows it";

    Input::FeedGamepadStick({0, 0});
    level.Frame();
    const Vec3 letGo = c->me()->node().position();
    for (int f = 0; f < 20; ++f) level.Frame();
    EXPECT_LT((c->me()->node().position() - letGo).magnitude(), 0.3f) << "let go, it stops";
    EXPECT_FALSE(harness().testUI()->joyPad->joinPadView->activeSelf());
    Input::Reset();
}

}  // namespace
}  // namespace rc::test
