/*
 * Boots the game from its first scene and checks its state at three moments: right after creation,
 * after the first frame, and after enough frames for the splash to hand over to a level. Creation
 * registers the game and its services, the first frame loads the profile and opens the splash on
 * the root stack, and the splash later leads into the level. Whatever a test wants start-up to
 * find, such as a save file, a stored level or an event system, has to be in place before Boot.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/StandaloneInputModule.hpp"
#include "framework/Audio/AudioController.hpp"
#include "framework/View/NormalSceneLoadingAnim.hpp"
#include "game/Shell/Profile/UserSaveFile.hpp"
#include "game/Shell/SplashSceneDisplayController.hpp"
#include "tests/game/Shell/ShellTest.hpp"

namespace rc {
namespace {

using StartUpTest = test::ShellTest;

// No frame runs in this test, so all that it finds was done inside Boot, and the null root stack
// and absent profile file mark what is left for the first frame.
TEST_F(StartUpTest, CreationRegistersTheGameAndItsServices) {
    MGame* game = Boot();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Game::Instance(), game);
    ASSERT_NE(game->gameSetting(), nullptr);
    EXPECT_TRUE(PlayerPrefs::HasKey(GameSetting::BgMusicKey)) << "the settings store was loaded";
    AudioController* audio = AudioController::instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->MusicOn) << "registered with the store: music is off on a first run";
    EXPECT_TRUE(audio->SoundOn);
    EXPECT_NE(game->adManager(), nullptr);
    EXPECT_NE(game->MUser(), nullptr) << "the profile of this game is an MGameUser";
    EXPECT_EQ(game->battleDataConfig(), game->GetComponent<MBattleDataConfig>());
    EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep);
    EXPECT_EQ(game->rootNav(), nullptr) << "the rest waits for the first frame";
    EXPECT_FALSE(Files::Exists(dir.path() / "user_data.data"));
}

TEST_F(StartUpTest, FirstFrameLoadsTheProfileAndOpensTheSplashOnTheRootStack) {
    MGame* game = Boot();
    ASSERT_NE(game, nullptr);
    Frames(1);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_TRUE(Files::Exists(dir.path() / "user_data.data"));
    EXPECT_EQ(game->curLevel(), 1) << "a new profile starts at level 1";

    // Looked up by name, which is what the start-up gives the node it creates; a scene with its
    // own event system gets no node of this name.
    Node* events = scene().FindNode("EventSystem");
    ASSERT_NE(events, nullptr) << "the scene had no event system";
    EXPECT_NE(events->GetComponent<EventSystem>(), nullptr);
    EXPECT_NE(events->GetComponent<StandaloneInputModule>(), nullptr);

    Node* root = scene().FindNode("DisplayControllerRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(game->rootNav(), root->GetComponent<ViewControllerNav>());
    ViewControllerLoadAnimation* cover = game->rootNav()->UIChangeAnimation.get();
    ASSERT_NE(dynamic_cast<NormalSceneLoadingAnim*>(cover), nullptr);
    EXPECT_EQ(cover->node().name(), "BlackSceneLoadingAnimPath");
    EXPECT_EQ(cover->node().parent(), nullptr);
    auto* splash = game->rootNav()->FindDisplay<SplashSceneDisplayController>();
    ASSERT_NE(splash, nullptr);
    // The splash has to be both the top of the stack and the game's active scene, since later code
    // reaches the current display through either.
    EXPECT_EQ(game->rootNav()->GetPeek(), splash);
    EXPECT_EQ(game->GetActiveScene(), splash);
}

TEST_F(StartUpTest, AFirstRunEntersTheProfileLevelAfterTheSplash) {
    MGame* game = Boot();
    ASSERT_NE(game, nullptr);
    // Without a stored level the run takes the level from the profile, which is 1 for a new one. A
    // key left in the preferences would decide it instead.
    ASSERT_FALSE(PlayerPrefs::HasKey(Game::CurLevelKey));
    Frames(240);
    // The cast gives null while the splash is still the active scene, so a hand-over that comes
    // too late fails here.
    auto* level = dynamic_cast<MBattleSceneViewController*>(game->GetActiveScene());
    ASSERT_NE(level, nullptr) << "the splash hands over once its logo has been shown";
    EXPECT_EQ(Game::s_CurLevel(), 1);
    auto record = std::dynamic_pointer_cast<GameBattleData>(level->battleData());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->level, 1);
    EXPECT_EQ(record->mapId, 1);
    EXPECT_TRUE(record->firstTimeLevelGame);
    ASSERT_EQ(record->players.size(), 1u);
    EXPECT_EQ(record->players[0].playerId, 1);
    EXPECT_EQ(record->players[0].roleId, 1);
    EXPECT_EQ(game->rootNav()->UIChangeAnimation->node().name(), "BlackSceneLoadingAnimPath")
        << "once in, the level display leaves the black cover for the next switches";
    auto* splash = game->rootNav()->FindDisplay<SplashSceneDisplayController>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->panel(), nullptr) << "the splash let go of its panel when it was hidden";
    // The level is pushed on top of the splash and does not replace it: the hidden splash stays
    // below, without its panel.
    EXPECT_EQ(game->rootNav()->stack().size(), 2u);
}

TEST_F(StartUpTest, AStoredProfileAndLevelAreWhereTheRunResumes) {
    MLocalUserData saved;
    // Fills the profile first, so the three values set afterwards are the ones that get saved.
    saved.InitTestData();
    saved.id = 42;
    saved.level = 6;
    saved.curRoleId = 3;
    ASSERT_TRUE(UserSaveFile::Write(saved));
    // The stored level, 4, differs from the profile's 6 on purpose: the battle must open level 4
    // while the game still reports 6 as the profile's level.
    PlayerPrefs::SetInt(Game::CurLevelKey, 4);
    MGame* game = Boot();
    ASSERT_NE(game, nullptr);
    Frames(240);
    auto* level = dynamic_cast<MBattleSceneViewController*>(game->GetActiveScene());
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->battleData()->players.size(), 1u);
    EXPECT_EQ(level->battleData()->level, 4);
    EXPECT_EQ(level->battleData()->players[0].playerId, 42);
    EXPECT_EQ(level->battleData()->players[0].roleId, 3);
    EXPECT_EQ(game->curLevel(), 6);
}

// The scene's own node has another name, so a count of one together with no node called
// "EventSystem" shows that start-up added none.
TEST_F(StartUpTest, AnEventSystemOfTheSceneIsKept) {
    Node* own = Node::Create("OwnEvents");
    own->AddComponent<EventSystem>();
    ASSERT_NE(Boot(), nullptr);
    Frames(1);
    EXPECT_EQ(scene().FindObjectsOfType<EventSystem>().size(), 1u);
    EXPECT_EQ(scene().FindNode("EventSystem"), nullptr);
}

TEST_F(StartUpTest, ASecondGameKeepsTheFirstRegistered) {
    MGame* first = Boot();
    ASSERT_NE(first, nullptr);
    // Capturing starts after the first boot, so the message can only come from creating the second
    // game, which happens inside AddComponent without a frame.
    LogCapture log;
    auto* second = Node::Create("Second")->AddComponent<MGame>();
    EXPECT_EQ(Game::Instance(), first);
    EXPECT_TRUE(log.Contains("GameInstance Not null"));
    EXPECT_NE(second->gameSetting(), nullptr) << "it still runs its own start-up steps";
    EXPECT_NE(second->adManager(), nullptr);
}

}  // namespace
}  // namespace rc
