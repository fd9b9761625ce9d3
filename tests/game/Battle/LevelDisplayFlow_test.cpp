/*
 * Follows the real path from the first scene into level 1 and then into play. The first test
 * checks how the display, controller, map, stack and panel are tied together once booting is done;
 * the second feeds mouse frames and checks that a drag, not a mere press, starts the level and
 * moves the player. Both read the objects through the fixture after the boot frames have run.
 */
#include <gtest/gtest.h>

#include "game/Battle/MBattle3DScene.hpp"
#include "tests/game/Battle/LevelDisplayTest.hpp"

namespace rc {
namespace {

using LevelDisplayFlowTest = test::LevelDisplayTest;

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
    MBattleUIViewController* ui = UI();
    ASSERT_NE(ui, nullptr);
    MBattleMainUI* panel = Panel();
    ASSERT_NE(panel, nullptr);
    // The links run both ways: the panel knows the controller and reports input to the display,
    // and the controller reports the battle to the panel.
    EXPECT_EQ(panel->battleController(), controller);
    EXPECT_EQ(panel->uiListener(), static_cast<IBattleMainUI*>(ui));
    EXPECT_EQ(controller->battleListener(), static_cast<IBattleControllerView*>(panel));
    EXPECT_EQ(panel->levelText->text(), "Level 1");
    EXPECT_FALSE(controller->GameStarted()) << "the level waits for the player";
    EXPECT_EQ(level->parentNav()->UIChangeAnimation->node().name(), "BlackSceneLoadingAnimPath")
        << "later switches on the root stack use the black cover";
}

TEST_F(LevelDisplayFlowTest, ADragOnTheScreenStartsTheLevelAndSteersThePlayer) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    MBattleController* controller = Controller();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->me(), nullptr);
    const Vec3 before = controller->me()->node().position();

    const Vec2 press{270, 300};
    MouseFrame(press, 1);
    // No button state is passed, so the button stays held from the frame before.
    MouseFrame(press + Vec2{0, 4});
    EXPECT_FALSE(controller->GameStarted()) << "4 pixels are not a drag";
    // The offset from the press point grows from 6 to 84 pixels in steps of 2. No single step
    // exceeds the 4 pixels that started nothing above.
    for (int i = 1; i <= 40; ++i) MouseFrame(press + Vec2{0, 4.0f + 2.0f * static_cast<float>(i)});
    EXPECT_TRUE(controller->GamePlaying());
    // The pointer rests at its last offset with the button down, so the player must keep moving
    // without new mouse movement.
    for (int i = 0; i < 60; ++i) MouseFrame(press + Vec2{0, 84});
    const Vec3 after = controller->me()->node().position();
    // The length is compared and not one axis, so the test does not depend on how screen
    // directions map to the world.
    EXPECT_GT((after - before).magnitude(), 0.5f) << "the held drag steers the player";
}

}  // namespace
}  // namespace rc
