#include <gtest/gtest.h>

#include "engine/assets/TextAsset.hpp"
#include "engine/core/Layers.hpp"
#include "engine/input/Input.hpp"
#include "game/Battle/BattleSceneViewController.hpp"
#include "game/Battle/BattleUIViewController.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/UI/BattleUI/MBattleMainUI.hpp"
#include "tests/game/Shell/ShellTest.hpp"

namespace rc {
namespace {

class LevelDisplayFlowTest : public test::ShellTest {
  protected:
    // The program's host reads the layer table before the first scene; maps name layers.
    LevelDisplayFlowTest() {
        auto layers = Resources::Load<TextAsset>("Settings/Layers");
        EXPECT_TRUE(layers && LayerMask::Load(nlohmann::json::parse(layers->text())));
    }
    ~LevelDisplayFlowTest() override { LayerMask::Reset(); }

    // One frame with the mouse at `position`; `pressed` 1 presses, 0 releases the button.
    void MouseFrame(Vec2 position, int pressed = -1) {
        Input::BeginFrame();
        Input::FeedMouseMove(position);
        if (pressed == 1) Input::FeedMouseButton(0, true);
        if (pressed == 0) Input::FeedMouseButton(0, false);
        clock().Advance(1.0 / 60);
        engine().Tick();
    }

    // The first scene, through the splash, into the current level with its interface up.
    MBattleSceneViewController* BootIntoLevel() {
        MGame* game = Boot();
        if (!game) return nullptr;
        Frames(240);
        return dynamic_cast<MBattleSceneViewController*>(game->GetActiveScene());
    }
};

TEST_F(LevelDisplayFlowTest, TheFirstSceneEntersMapOneWithTheMainInterfaceWaitingForADrag) {
    MBattleSceneViewController* level = BootIntoLevel();
    ASSERT_NE(level, nullptr);
    MBattleController* controller = level->MBattleController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->node().IsChildOf(level->node()));
    auto* map = dynamic_cast<MBattle3DScene*>(level->battle3DScene());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->node().parent(), &controller->node()) << "the map lives under the controller";
    EXPECT_EQ(map->mapId(), 1);
    ASSERT_NE(controller->me(), nullptr) << "the level was initialised on the map";

    ViewControllerNav* nav = level->battleSceneNav();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->node().name(), "BattleSceneNav");
    EXPECT_EQ(nav->node().parent(), &level->node());
    auto* ui = dynamic_cast<MBattleUIViewController*>(nav->GetPeek());
    ASSERT_NE(ui, nullptr);
    auto* panel = dynamic_cast<MBattleMainUI*>(ui->panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->battleController(), controller);
    EXPECT_EQ(panel->uiListener(), static_cast<IBattleMainUI*>(ui));
    EXPECT_EQ(controller->battleListener(), static_cast<IBattleControllerView*>(panel));
    EXPECT_EQ(panel->levelText->text(), "Level 1");
    EXPECT_FALSE(controller->GameStarted()) << "the level waits for the player";
    EXPECT_EQ(level->parentNav()->UIChangeAnimation->node().name(), "BlackSceneLoadingAnimPath")
        << "later switches on the root stack use the black cover";
}

TEST_F(LevelDisplayFlowTest, ADragOnTheScreenStartsTheLevelAndSteersThePlayer) {
    MBattleSceneViewController* level = BootIntoLevel();
    ASSERT_NE(level, nullptr);
    MBattleController* controller = level->MBattleController();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->me(), nullptr);
    const Vec3 before = controller->me()->node().position();

    const Vec2 press{270, 300};
    MouseFrame(press, 1);
    MouseFrame(press + Vec2{0, 4});
    EXPECT_FALSE(controller->GameStarted()) << "4 pixels are not a drag";
    for (int i = 1; i <= 40; ++i) MouseFrame(press + Vec2{0, 4.0f + 2.0f * static_cast<float>(i)});
    EXPECT_TRUE(controller->GamePlaying());
    for (int i = 0; i < 60; ++i) MouseFrame(press + Vec2{0, 84});
    const Vec3 after = controller->me()->node().position();
    EXPECT_GT((after - before).magnitude(), 0.5f) << "the held drag steers the player";
}

}  // namespace
}  // namespace rc
