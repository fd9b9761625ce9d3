/*
 * Checks what happens when someone reaches the goal. The rival wins and the player dies, while the
 * player's own arrival has no effect and nothing happens after the level has ended. Characters are
 * moved by setting their positions, and a few frames then let physics report the contact.
 */
#include "game/Gameplay/Trigger/ResultChecker.hpp"

#include <gtest/gtest.h>

#include "../Vehicle/TestLevel.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"

namespace rc {
namespace {

// A goal volume at z = 20; the rival's hand reaches 3 units ahead of its body, so the
// hand alone can enter the goal.
class ResultCheckerTest : public test::TestLevel {
  protected:
    ResultCheckerTest() {
        Node* goal = Node::Create("Goal", logic);
        goal->setPosition({0, 0, 20});
        auto* box = goal->AddComponent<BoxCollider>();
        box->setIsTrigger(true);
        box->setSize({2, 2, 2});
        checker = goal->AddComponent<ResultChecker>();
        checker->enemyEscapePos = Node::Create("Escape", logic);

        // The player starts 30 units to the side, so that only the rival can touch the goal unless
        // a test moves the player there.
        player = AddRole<Player>("Player", {30, 0, 0}, "Player");
        enemy = AddRole<Enemy>("Rival", {0, 0, 10}, "Npc");
        hand = Node::Create("Hand", &enemy->node());
        hand->setLocalPosition({0, 0, 3});
        hand->AddComponent<SphereCollider>()->setRadius(0.3f);
        InitLevel();
        Frames(2);
    }

    int EnemyState() const {
        const ActionState* action = enemy->curAction();
        return action ? action->stateId() : 0;
    }

    ResultChecker* checker = nullptr;
    Player* player = nullptr;
    Enemy* enemy = nullptr;
    Node* hand = nullptr;
};

TEST_F(ResultCheckerTest, TheControllerFindsTheGoal) {
    EXPECT_EQ(controller->resultChecker(), checker);
}

TEST_F(ResultCheckerTest, ARivalReachingTheGoalWithAnyPartWinsAndKillsThePlayer) {
    // The hand lands at 17 + 3 = 20, the middle of a goal that spans 19 to 21, while the body's
    // origin stays outside.
    enemy->node().setPosition({0, 0, 17});
    Frames(3);
    EXPECT_TRUE(player->dead());
    EXPECT_EQ(EnemyState(), MActionStateType::win);
    EXPECT_TRUE(controller->battleFinished());
    EXPECT_FALSE(controller->GetBattleResult()->win);

    // Coming back in again changes nothing more.
    enemy->node().setPosition({0, 0, 10});
    // These frames let the rival be seen leaving, so the next move is a real second entry.
    Frames(2);
    enemy->node().setPosition({0, 0, 17});
    Frames(3);
    EXPECT_TRUE(player->dead());
    EXPECT_EQ(EnemyState(), MActionStateType::win);
}

TEST_F(ResultCheckerTest, TheGoalIsIgnoredOnceTheLevelHasEnded) {
    // The state is set before the move, so the contact arrives in a level that is already over.
    controller->setState(BattleController::State_End);
    enemy->node().setPosition({0, 0, 17});
    Frames(3);
    EXPECT_FALSE(player->dead());
    EXPECT_NE(EnemyState(), MActionStateType::win);
}

TEST_F(ResultCheckerTest, ThePlayerReachingTheGoalChangesNothing) {
    player->node().setPosition({0, 0, 20});
    Frames(3);
    EXPECT_FALSE(player->dead());
    EXPECT_NE(EnemyState(), MActionStateType::win);
    EXPECT_FALSE(controller->battleFinished());
}

}  // namespace
}  // namespace rc
