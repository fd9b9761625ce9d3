// The bonus run as a display of the game: opened over the level, played, and closed again
// once the run is over, bringing the level back.
#include "game/Avatar/RunnerSceneViewController.hpp"

#include <gtest/gtest.h>

#include "engine/physics/Physics.hpp"
#include "engine/platform/Log.hpp"
#include "engine/window/Screen.hpp"
#include "game/Avatar/RunnerRun.hpp"
#include "tests/game/Battle/LevelDisplayTest.hpp"

namespace rc {
namespace {

using RunnerDisplayTest = test::LevelDisplayTest;

// Follows the whole round trip. Opening the bonus run drops the level's content but keeps its
// display object, so `level` stays usable and can be compared when the display returns.
TEST_F(RunnerDisplayTest, ABonusRunOpensOverTheLevelAndGivesItBackWhenItIsOver) {
    MBattleSceneViewController* level = BootIntoLevel();
    ASSERT_NE(level, nullptr);
    ViewControllerNav* root = game->rootNav();
    ASSERT_NE(root, nullptr);

    Physics::setGravity({0, -50, 0});  // as riding a vehicle leaves it
    RunnerSceneViewController* bonus = OpenRunnerTrack(*root, 2);
    ASSERT_NE(bonus, nullptr);
    // The change of display takes several frames; the new scene is looked at once they have
    // passed.
    Frames(kSwitchFrames);
    EXPECT_EQ(game->GetActiveScene(), bonus);
    ASSERT_NE(bonus->level(), nullptr);
    EXPECT_EQ(bonus->level()->trackId(), 2);
    EXPECT_EQ(level->battleController(), nullptr) << "the level's content made way";
    Avatar* runner = bonus->level()->avatar();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->CurrentState(), Avatar::State::Idle);
    EXPECT_EQ(Physics::gravity(), RunnerSceneViewController::kRunnerGravity);

    const Vec2 middle{static_cast<float>(Screen::width()) / 2,
                      static_cast<float>(Screen::height()) / 3};
    MouseFrame(middle, 1);
    EXPECT_EQ(runner->CurrentState(), Avatar::State::Walking) << "a press starts the run";
    Frames(30);
    // Ends the run at once instead of playing it out; the way back starts from the run being over,
    // however that came about.
    runner->OnKilled();
    // The wait in frames at 60 a second, plus the switch itself. The cast drops fractions, so a
    // wait of 2.5 seconds would be counted as 2.
    Frames(60 * static_cast<int>(RunnerSceneViewController::kBackSeconds) + kSwitchFrames);
    EXPECT_EQ(game->GetActiveScene(), level) << "the level display is back";
    EXPECT_NE(level->battleController(), nullptr) << "and rebuilt";
    EXPECT_EQ(bonus->level(), nullptr) << "the track went with the bonus display's content";
    EXPECT_EQ(Physics::gravity(), (Vec3{0, -50, 0})) << "the level's gravity is given back";
    // Gravity is a global setting and would otherwise carry over into the next test.
    Physics::ResetSettings();
}

// With three shipped tracks the number asked for is 4, which the expected message spells out. A
// missing track gives a null result and a log line.
TEST_F(RunnerDisplayTest, AMissingTrackOpensNothing) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    LogCapture log;
    EXPECT_EQ(OpenRunnerTrack(*game->rootNav(), RunnerTrackCount() + 1), nullptr);
    EXPECT_TRUE(log.Contains("no runner track 4"));
}

}  // namespace
}  // namespace rc
