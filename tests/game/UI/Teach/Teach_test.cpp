/*
 * Boots the level interface and checks the tutorial's pointing hand: where it points, how it holds
 * game time at 0, and what ends it. The fixture looks the hint up through the panel on each call,
 * so a test that restarts or switches the level reads the hint of the panel then present. The step
 * kept in PlayerPrefs decides whether the hand shows at all, and the table at the end feeds bad
 * and good stored values through the same boot. The time scale is static state that outlives a
 * test, so the fixture puts it back.
 */
#include "game/UI/Teach/Teach.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "tests/game/Battle/LevelDisplayTest.hpp"

namespace rc {
namespace {

class TeachTest : public test::LevelDisplayTest {
  protected:
    // A test may end with the hint still up and the time scale at 0; left so, the next test in the
    // process would start frozen.
    ~TeachTest() override { Time::setTimeScale(1); }

    Teach* Hint() const {
        MBattleMainUI* panel = Panel();
        return panel ? panel->teach.get() : nullptr;
    }
    // False as well when there is no panel or hint, and when a parent of the finger is hidden.
    bool HandShown() const {
        Teach* hint = Hint();
        return hint && hint->finger && hint->finger->node().activeInHierarchy();
    }
};

TEST_F(TeachTest, TheFirstPlayOfLevelOnePointsAtThePlayerFrozenUntilTheStartAndNeverAgain) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    ASSERT_NE(Hint(), nullptr);
    EXPECT_TRUE(HandShown());
    ASSERT_NE(Panel()->startHand.get(), nullptr);
    EXPECT_FALSE(Panel()->startHand->activeInHierarchy()) << "one pointing hand at a time";
    EXPECT_TRUE(Teach::s_InTeach());
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the level stands still under the hint";
    // The screen change that brought the level in finished before the freeze; a freeze
    // during it would leave the level covered.
    for (ViewControllerNav* nav : Hint()->node().GetComponentsInParent<ViewControllerNav>(true)) {
        if (ViewControllerLoadAnimation* anim = nav->UIChangeAnimation.get()) {
            EXPECT_FALSE(anim->inShowAnim || anim->inHideAnim || anim->inLoadingAnim);
        }
    }
    // The hand is expected one unit above the player's projected position, which is computed here
    // with no offset of its own.
    Player* me = Controller()->me();
    const Vec3 at = Panel()->WorldPosToUICameraPos(me->node().position(), {0, 0, 0});
    EXPECT_NEAR(Hint()->finger->node().position().x, at.x, 1e-2);
    EXPECT_NEAR(Hint()->finger->node().position().y, at.y + 1, 1e-2);

    // One drag from y 500 to y 560 is enough to start play, drop the hint, set the time scale back
    // to 1 and store the finished step.
    MouseFrame({200, 500}, 1);
    MouseFrame({200, 560});
    MouseFrame({200, 560}, 0);
    EXPECT_TRUE(Controller()->GamePlaying());
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(Teach::s_InTeach());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(Teach::GuideStepKey), Teach::guide_step_tap);

    // The step stored above must keep the hint away here. The panel is asked for again because the
    // restart builds a fresh level.
    UI()->OnClickRestart();
    Frames(kSwitchFrames);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FALSE(Controller()->GameStarted()) << "a fresh level";
    EXPECT_FALSE(HandShown()) << "not after a restart";
    ASSERT_NE(Panel()->startHand.get(), nullptr);
    EXPECT_TRUE(Panel()->startHand->activeInHierarchy()) << "the start hint has its hand again";
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TeachTest, AScreenOverTheLevelRunsOnWhileTheHintWaits) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    UI()->OnClickSetting();
    Frames(2);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The top of the navigation stack is no longer the level interface, so the running time
    // belongs to a screen over it.
    EXPECT_NE(Level()->battleSceneNav()->GetPeek(), UI());
}

TEST_F(TeachTest, AnotherLevelLoadingOverTheHintIsNotHeldUp) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    // The switch begins at time scale 0; reaching level 2 within kSwitchFrames shows that the
    // freeze does not stall it.
    game->LoadGame(2, true, 0);
    Frames(kSwitchFrames);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->level(), 2) << "the switch ran to its end";
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(HandShown()) << "level 2 has no hint";
}

// One row of the table: store runs during the boot, logged says whether a complaint is expected,
// shown whether the hand appears.
struct StoredStep {
    const char* name;
    std::function<void()> store;
    bool logged;
    bool shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoredStep.
void PrintTo(const StoredStep& c, std::ostream* os) {
    *os << c.name;
}

class StoredStepTable : public TeachTest, public ::testing::WithParamInterface<StoredStep> {};

TEST_P(StoredStepTable, ABadStoredStepIsLoggedOnceAndReadsAsTheStart) {
    const StoredStep& c = GetParam();
    // The capture opens before the boot, because the stored value is read while the level comes
    // up.
    LogCapture log;
    ASSERT_NE(BootIntoLevel([&](MGame&) { c.store(); }), nullptr);
    int lines = 0;
    for (const LogRecord& r : log.records())
        if (r.message.find("tutorial step") != std::string::npos) ++lines;
    EXPECT_EQ(lines, c.logged ? 1 : 0);
    EXPECT_EQ(HandShown(), c.shown);
}

// A value of the wrong type, one too high (7) and one below zero (-1) are each logged and read as
// the start, so the hand shows. The stored 1 hides it silently, and a missing key shows it
// silently, since a first play is no error. The names become part of the test names and must stay
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredStepTable,
    ::testing::Values(
        StoredStep{"Text", [] { PlayerPrefs::SetString(Teach::GuideStepKey, "one"); }, true, true},
        StoredStep{"TooHigh", [] { PlayerPrefs::SetInt(Teach::GuideStepKey, 7); }, true, true},
        StoredStep{"Negative", [] { PlayerPrefs::SetInt(Teach::GuideStepKey, -1); }, true, true},
        StoredStep{"Done", [] { PlayerPrefs::SetInt(Teach::GuideStepKey, 1); }, false, false},
        StoredStep{"Never", [] {}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rc
