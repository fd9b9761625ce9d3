/*
 * Runs the whole game from its first scene and checks what the level display does around a level:
 * loading, restarting, going back, music, crediting a win and passing joypad input on. A test
 * boots into the level, gives an order and, where the order switches displays, runs kSwitchFrames
 * for the switch to finish. After a switch the controller, map, stack and panel are new objects,
 * so they are fetched again through the fixture's helpers and not kept as raw pointers.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/Audio/AudioController.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Battle/ResultUIViewController.hpp"
#include "tests/game/Battle/LevelDisplayTest.hpp"

namespace rc {
namespace {

class BattleSceneViewControllerTest : public test::LevelDisplayTest {
  protected:
    // The clip on the music source (the test engine has no mixer to play it).
    std::string MusicClip() const {
        // The controller, its source and the clip may each be absent, and all of these cases give
        // an empty string. Otherwise the result is the file name without folder and extension,
        // such as "mq_home_01".
        AudioController* audio = AudioController::instance();
        AudioSource* music = audio ? audio->musicSource.get() : nullptr;
        if (!music || !music->clip()) return "";
        return music->clip()->file().stem().string();
    }
};

TEST_F(BattleSceneViewControllerTest, ARecordWhoseMapIsMissingShowsMapOne) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    LogCapture log;
    game->LoadGame(1, true, 99);
    Frames(kSwitchFrames);
    MBattleSceneViewController* level = Level();
    ASSERT_NE(level, nullptr);
    // The display keeps the number it was asked for, 99, while the map it shows reports 1. Code
    // that needs the real map must ask the map.
    EXPECT_EQ(level->mapId(), 99);
    ASSERT_NE(level->battle3DScene(), nullptr);
    EXPECT_EQ(level->battle3DScene()->mapId(), 1);
    EXPECT_NE(level->MBattleController()->me(), nullptr) << "the level runs on map 1";
    EXPECT_TRUE(log.Contains("load battle scene:99"));
    EXPECT_TRUE(log.Contains("load scene prefab fail: Scene/Battle/场景/99.prefab"));
}

TEST_F(BattleSceneViewControllerTest, EveryLoadReplacesTheMapTheControllerAndTheLevelsStack) {
    MBattleSceneViewController* level = BootIntoLevel();
    ASSERT_NE(level, nullptr);
    // These references report whether their target still lives. A raw pointer could not show that,
    // and a new object might even reuse the old address.
    Ref<BattleController> oldController(level->battleController());
    Ref<Battle3DScene> oldMap(level->battle3DScene());
    Ref<ViewControllerNav> oldNav(level->battleSceneNav());
    Ref<MBattleMainUI> oldPanel(Panel());
    ASSERT_TRUE(oldController && oldMap && oldNav && oldPanel);

    game->LoadGame(2, true, 1);
    Frames(kSwitchFrames);
    EXPECT_EQ(Level(), level) << "the level display is reused";
    EXPECT_FALSE(oldController.alive());
    EXPECT_FALSE(oldMap.alive());
    EXPECT_FALSE(oldNav.alive());
    EXPECT_FALSE(oldPanel.alive());
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->level(), 2);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->levelText->text(), "Level 2");
    EXPECT_EQ(Controller()->battleListener(), static_cast<IBattleControllerView*>(Panel()));
    // Exactly one map, one controller and one stack under the display.
    EXPECT_EQ(level->node().childCount(), 2u);
}

TEST_F(BattleSceneViewControllerTest, RestartReplaysTheSameLevelOnTheSameMap) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    // Level 12 on map 7 is set explicitly, so a restart that worked out the map again from the
    // level could end up elsewhere.
    game->LoadGame(12, true, 7);
    Frames(kSwitchFrames);
    ASSERT_NE(UI(), nullptr);
    UI()->OnClickRestart();
    Frames(kSwitchFrames);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->battleData()->level, 12);
    EXPECT_EQ(Level()->mapId(), 7) << "a looped level keeps its map";
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->mapId(), 7);
}

TEST_F(BattleSceneViewControllerTest, GoingBackReloadsTheCurrentLevel) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    // Changes the saved level while another one is on screen. Going back must read this value and
    // not the level that was showing.
    Game::setS_CurLevel(3);
    ASSERT_NE(UI(), nullptr);
    UI()->OnClickGoBack();
    Frames(kSwitchFrames);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->level(), 3);
}

TEST_F(BattleSceneViewControllerTest, TheHomeMusicLoopsUntilTheBattleMusicIsAskedFor) {
    // The setting is switched on before the first frame, so it is already in force when the level
    // display starts its music.
    MBattleSceneViewController* level =
        BootIntoLevel([](MGame& g) { g.gameSetting()->setBgMusic(true); });
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(MusicClip(), "mq_home_01");
    AudioSource* music = AudioController::instance()->musicSource.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop());
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    level->PlayBattleMusic();
    EXPECT_EQ(MusicClip(), "mq_battle_01");
    LogCapture log;
    // A clip that cannot be found leaves the current one in place and logs no error.
    BattleSceneViewController::PlayMusic("Music/none");
    EXPECT_EQ(MusicClip(), "mq_battle_01") << "a missing clip puts nothing in its place";
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}

TEST_F(BattleSceneViewControllerTest, AWinIsCreditedOnceAndOpensTheResultDisplay) {
    MBattleSceneViewController* level = BootIntoLevel();
    ASSERT_NE(level, nullptr);
    LogCapture log;
    // The null case comes first, while the listener is still attached. Had it been handled like a
    // real outcome, the listener would be gone already.
    level->GotoResultScene(nullptr);
    EXPECT_TRUE(log.Contains("GotoResultScene: no battle result"));
    EXPECT_NE(Controller()->battleListener(), nullptr) << "a missing outcome changes nothing";

    auto result = std::make_shared<BattleResult>();
    result->win = true;
    result->score = 10;
    const float before = game->user()->coin();
    // The coins, the removal of the listener and the new top of the stack are all checked before
    // another frame runs, so they must happen within this call.
    level->GotoResultScene(result);
    EXPECT_FLOAT_EQ(game->user()->coin(), before + 10);
    EXPECT_EQ(Controller()->battleListener(), nullptr);
    auto* shown = dynamic_cast<ResultUIViewController*>(level->battleSceneNav()->GetPeek());
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->data(), nullptr);
    EXPECT_TRUE(shown->data()->win);
    EXPECT_EQ(shown->data()->coin, 10);
    // Lets the result display finish opening. The balance must still be exactly 10 above the
    // start, so nothing on the way credits the win again.
    Frames(kSwitchFrames);
    EXPECT_FLOAT_EQ(game->user()->coin(), before + 10);
}

TEST_F(BattleSceneViewControllerTest, JoypadOperationsSteerTheControllersPlayer) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    MBattleUIViewController* ui = UI();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->battleScene(), Level());
    // The level waits for the player after loading, so it has to be started before steering is
    // tested.
    Panel()->OnClickStart();
    Player* me = Controller()->me();
    ASSERT_NE(me, nullptr);
    const Vec3 start = me->node().position();
    for (int i = 0; i < 60; ++i) {
        // The move is sent anew on each of the 60 frames, the way a held stick would report it.
        ui->OnOptMove({1, 0});
        Frames(1);
    }
    const Vec3 moved = me->node().position();
    EXPECT_GT(moved.x - start.x, 0.5f) << "a move to the right steers the player along x";
    ui->OnOptStop();
    // Gives the player 30 frames to come to rest before the position is taken. The next 30 frames
    // then measure drift alone.
    Frames(30);
    const Vec3 stopped = me->node().position();
    Frames(30);
    EXPECT_NEAR(me->node().position().x, stopped.x, 0.05f) << "a stop holds the player";
}

}  // namespace
}  // namespace rc
