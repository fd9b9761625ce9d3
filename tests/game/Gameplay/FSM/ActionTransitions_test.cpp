/*
 * Checks when each kind of transition lets a machine change state, mostly by asking the transition
 * directly instead of running the machine. MeetSign answers for a requested sign and Meet for a
 * condition on the character, and a transition here responds to one of them only. The character is
 * looked up through the machine of the to-state at the time of the call, so tests change hit
 * points, move command or lifetime and ask again.
 */
#include "game/Gameplay/FSM/ActionTransitions.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/FSM/ActionStates.hpp"
#include "tests/game/Gameplay/FSM/ActionFsmTest.hpp"

namespace rc::test {
namespace {

class ActionTransitionsTest : public ActionFsmTest {
  protected:
    // The base fixture has already built fsm and journal, which these initializers need. A
    // JournalState with id 2 serves as the run state.
    ActionTransitionsTest()
        : idle(new ActionStateIdle(fsm.get())),
          run(new JournalState(fsm.get(), 2, journal)),
          die(new ActionStateDie(fsm.get())) {}

    ActionStateIdle* idle;
    JournalState* run;
    ActionStateDie* die;
};

TEST_F(ActionTransitionsTest, SignTransitionsAcceptTheirSignOnlyAndHaveNoCondition) {
    struct Case {
        std::shared_ptr<FSMTransition> transition;
        int accepted;
        std::vector<int> refused;
    };
    const std::vector<Case> cases{
        {std::make_shared<SignTransition>(11, run), 11, {0, -1, 2, 3, 12}},
        {std::make_shared<SignTransition>(-5, run), -5, {0, -1, 5}},
        {std::make_shared<Any2AttackTransition>(run), 3, {0, -1, 4, 6}},
        {std::make_shared<Any2ByHitTransition>(run), 4, {0, -1, 3, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.transition->MeetSign(c.accepted)) << c.accepted;
        for (int sign : c.refused) EXPECT_FALSE(c.transition->MeetSign(sign)) << sign;
        EXPECT_FALSE(c.transition->Meet()) << c.accepted;
        EXPECT_EQ(c.transition->toState(), run);
        // No from-state has been set on these transitions, so the machine can only come from the
        // to-state.
        EXPECT_EQ(c.transition->controller(), fsm.get());
    }
}

TEST_F(ActionTransitionsTest, LifeConditionsFollowTheHitPointsOfALiveCharacterOnly) {
    Any2DieTransition toDie(die);
    Die2IdleTransition toIdle(die, idle);
    EXPECT_FALSE(toDie.MeetSign(ActionStateType::die));

    EXPECT_FALSE(toDie.Meet());
    EXPECT_TRUE(toIdle.Meet());
    role->ReceiveDeadlyDamage();
    EXPECT_TRUE(toDie.Meet());
    EXPECT_FALSE(toIdle.Meet());
    // Dead means 0 or less, not exactly 0: -3 still meets the die condition, and 1 is enough to
    // count as alive again.
    role->SetHp(-3);
    EXPECT_TRUE(toDie.Meet());
    role->SetHp(1);
    EXPECT_FALSE(toDie.Meet());
    EXPECT_TRUE(toIdle.Meet());

    DestroyImmediate(&role->node());
    EXPECT_FALSE(toDie.Meet()) << "a character that is gone is neither dead nor alive";
    EXPECT_FALSE(toIdle.Meet());
}

TEST_F(ActionTransitionsTest, MoveConditionsReadTheCommandOfAGameRoleOnly) {
    Idle2RunTransition toRun(idle, run);
    Run2IdleTransition toIdle(run, idle);
    EXPECT_FALSE(toRun.Meet());
    EXPECT_TRUE(toIdle.Meet());
    role->SetMoveVec({0, 0, -0.5f});
    EXPECT_TRUE(toRun.Meet());
    EXPECT_FALSE(toIdle.Meet());
    // 1e-30 squared is 1e-60, far below the smallest float, so it becomes 0 and counts as standing
    // still. The -0.5 above squares to 0.25, so direction does not matter.
    role->SetMoveVec({0, 1e-30f, 0});
    EXPECT_FALSE(toRun.Meet()) << "its square is no longer above 0";
    EXPECT_TRUE(toIdle.Meet());

    // A command that would meet the run condition is set first, so the refusal below comes from
    // the missing character and not from a zero vector.
    role->SetMoveVec({1, 0, 0});
    DestroyImmediate(&role->node());
    EXPECT_FALSE(toRun.Meet());
    EXPECT_FALSE(toIdle.Meet());

    auto* plain = Node::Create("Plain")->AddComponent<PlainRole>();
    PlayerActionFSM other(battle, plain);
    auto* otherIdle = new ActionStateIdle(&other);
    auto* otherRun = new JournalState(&other, 2, journal);
    Idle2RunTransition plainRun(otherIdle, otherRun);
    Run2IdleTransition plainIdle(otherRun, otherIdle);
    // Both a zero and a non-zero command are tried, since each would satisfy one of the two
    // conditions on a GameRole.
    for (const Vec3& move : {Vec3{0, 0, 0}, Vec3{1, 0, 0}}) {
        plain->SetMove(move);
        EXPECT_FALSE(plainRun.Meet()) << "not a GameRole";
        EXPECT_FALSE(plainIdle.Meet()) << "not a GameRole";
    }
}

TEST_F(ActionTransitionsTest, TheCharacterIsTheOneOfTheToStateMachine) {
    auto* other = Node::Create("Other")->AddComponent<TestRole>();
    PlayerActionFSM otherFsm(battle, other);
    auto* otherDie = new ActionStateDie(&otherFsm);
    Any2DieTransition acrossMachines(otherDie);
    // AddTransition makes idle the from-state. Its character is alive and the other one is dead,
    // so Meet can only be true by asking the to-state's machine.
    idle->AddTransition(std::make_shared<Any2DieTransition>(otherDie));
    other->ReceiveDeadlyDamage();
    EXPECT_TRUE(acrossMachines.Meet());
    EXPECT_TRUE(idle->transitions()[0]->Meet()) << "its from-state's character is alive";
}

TEST_F(ActionTransitionsTest, TransitionsIntoStatesOutsideAnActionMachineFindNoCharacter) {
    // Without a machine nobody else owns the state, so the test has to.
    std::unique_ptr<ActionStateDie> loose(new ActionStateDie(nullptr));
    Any2DieTransition toLoose(loose.get());
    role->ReceiveDeadlyDamage();
    EXPECT_FALSE(toLoose.Meet());
    EXPECT_EQ(toLoose.controller(), nullptr);
}

}  // namespace
}  // namespace rc::test
