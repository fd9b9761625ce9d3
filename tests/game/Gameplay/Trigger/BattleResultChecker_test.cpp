/*
 * Checks how the outcome of a battle is decided and reported. A table of values pins the rounding
 * rule, then a small level with one player drives the checker through its states: undecided, won
 * and lost. The tests change the player's state and read the checker directly, without any goal or
 * rival. Both outcomes carry the same score and stars, so only the win flag tells them apart.
 */
#include "game/Gameplay/Trigger/BattleResultChecker.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>

#include "../Vehicle/TestLevel.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"

namespace rc {
namespace {

struct RoundCase {
    float value;
    int expected;
    friend void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.value; }
};

class RoundTest : public ::testing::TestWithParam<RoundCase> {};

// Worked cases: 2.5 + 0.5 = 3, -2.5 + 0.5 = -2, and -2.6 + 0.5 = -2.1, which is cut to -2.
// Negative halves therefore round up. Values beyond the int range stop at its limits, and NaN
// gives 0.
TEST_P(RoundTest, AddsHalfAndTruncatesTowardZero) {
    EXPECT_EQ(BattleResultChecker::Round(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTest,
                         ::testing::Values(RoundCase{2.5f, 3}, RoundCase{2.4f, 2},
                                           RoundCase{-2.5f, -2}, RoundCase{-2.6f, -2},
                                           RoundCase{-0.4f, 0}, RoundCase{0, 0},
                                           RoundCase{3e9f, std::numeric_limits<int>::max()},
                                           RoundCase{-3e9f, std::numeric_limits<int>::min()},
                                           RoundCase{std::numeric_limits<float>::quiet_NaN(), 0}));

class AchievedBattleResultCheckerTest : public test::TestLevel {
  protected:
    AchievedBattleResultCheckerTest() {
        player = AddRole<Player>("Player", {0, 0, 0}, "Player");
        // Level 7 and map 3 differ from each other, so a result that swapped them would be
        // noticed. The checker is looked up only after this call.
        InitLevel(7, 3);
        checker = controllerNode->GetComponent<AchievedBattleResultChecker>();
    }

    Player* player = nullptr;
    AchievedBattleResultChecker* checker = nullptr;
};

TEST_F(AchievedBattleResultCheckerTest, IsAttachedToTheControllerAndUndecidedAtFirst) {
    ASSERT_NE(checker, nullptr);
    Frames(3);
    EXPECT_FALSE(checker->battleFinished());
    EXPECT_FALSE(controller->battleFinished());
}

TEST_F(AchievedBattleResultCheckerTest, APlayerWhoWonReportsAWin) {
    Frames(1);
    player->InputActionSign(MActionStateType::win);
    // The win is only a request until a frame lets the player's state change.
    Frames(1);
    ASSERT_TRUE(player->win());
    EXPECT_TRUE(checker->battleFinished());
    const std::shared_ptr<BattleResult> result = checker->GetBattleResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->level, 7);
    EXPECT_EQ(result->mapId, 3);
    EXPECT_TRUE(result->win);
    EXPECT_EQ(result->score, 10);
    EXPECT_EQ(result->star, 3);
    EXPECT_EQ(result->me, nullptr);
}

TEST_F(AchievedBattleResultCheckerTest, ADeadPlayerReportsALossWithTheSameReward) {
    Frames(1);
    // Death counts at once, without a frame in between, and still holds three frames later.
    player->ReceiveDeadlyDamage();
    EXPECT_TRUE(checker->battleFinished());
    Frames(3);
    EXPECT_TRUE(checker->battleFinished());
    const std::shared_ptr<BattleResult> result = checker->GetBattleResult();
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->win);
    EXPECT_EQ(result->score, 10);
    EXPECT_EQ(result->star, 3);
    EXPECT_EQ(result->level, 7);
}

TEST_F(AchievedBattleResultCheckerTest, ACheckerWithoutControllerNeverFinishes) {
    auto* lone = Node::Create("Lone")->AddComponent<AchievedBattleResultChecker>();
    // With no controller there is no player to judge, yet a result object is still returned, as a
    // loss with the usual reward.
    lone->Init(nullptr);
    EXPECT_FALSE(lone->battleFinished());
    const std::shared_ptr<BattleResult> result = lone->GetBattleResult();
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->win);
    EXPECT_EQ(result->score, 10);
    EXPECT_EQ(result->star, 3);
}

}  // namespace
}  // namespace rc
