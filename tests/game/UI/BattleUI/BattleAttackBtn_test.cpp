/*
 * Presses the attack button through its pointer handlers and counts the launches of its action. A
 * short press launches once, shortly after the release, while a long one launches nothing. The
 * press length is the length of the single frame between down and up.
 */
#include "game/UI/BattleUI/BattleAttackBtn.hpp"

#include <gtest/gtest.h>

#include "engine/platform/Log.hpp"
#include "framework/Utils/DoActionDelay.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

class BattleAttackBtnTest : public test::EngineTest {
  protected:
    BattleAttackBtnTest() {
        DoActionDelay::StaticType();
        button = Node::Create("Attack")->AddComponent<BattleAttackBtn>();
        button->onClick = [this] { ++launches; };
    }
    // A press held over frames totalling `seconds`: the engine reads real time once a frame.
    void Press(double seconds) {
        PointerEventData e;
        button->OnPointerDown(e);
        Frames(1, seconds);
        button->OnPointerUp(e);
    }

    BattleAttackBtn* button = nullptr;
    int launches = 0;
};

TEST_F(BattleAttackBtnTest, AShortTapLaunchesTheAttackAMomentAfterTheRelease) {
    Frames(1);
    Press(0.1);
    EXPECT_EQ(launches, 0) << "not during the release";
    Frames(1, 0.01);
    EXPECT_EQ(launches, 0) << "0.01 s after the release";
    Frames(1, 0.01);
    EXPECT_EQ(launches, 1) << "0.02 s after the release";
    Frames(10);
    EXPECT_EQ(launches, 1);
}

TEST_F(BattleAttackBtnTest, APressHeldForTheJudgeTimeOrLongerDoesNothing) {
    Frames(1);
    // Twice the press of the tap test, and already too long: the limit itself no longer counts as
    // a tap.
    Press(0.2);
    Frames(10);
    EXPECT_EQ(launches, 0);
}

TEST_F(BattleAttackBtnTest, ATapWithoutAnActionIsLoggedAsAnError) {
    button->onClick = nullptr;
    LogCapture log;
    Press(0.05);
    Frames(5);
    // The whole error list is compared, so the missing action must be logged exactly once and
    // nothing else may fail.
    EXPECT_EQ(log.errors(), std::vector<std::string>{"onClick == null"});
}

}  // namespace
}  // namespace rc
