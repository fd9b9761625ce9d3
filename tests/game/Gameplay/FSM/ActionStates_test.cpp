/*
 * Checks what the idle, attack, by-hit and die states do to their character when they are entered
 * or left. Most tests put states straight into the machine with SetCurState and then read the
 * effects from the stop counter of TestRole, the animator parameters and the captured log. Two
 * characters share one battle: the animated one built here and the bare one of ActionFsmTest,
 * which shows that the states also work without an animator. The last test hands the machine to
 * the character and lets engine frames drive it.
 */
#include "game/Gameplay/FSM/ActionStates.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/platform/Log.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "game/Gameplay/FSM/ActionTransitions.hpp"
#include "game/Gameplay/Role/RagdollCtrl.hpp"
#include "tests/framework/Utils/DevelopmentLog.hpp"
#include "tests/game/Gameplay/FSM/ActionFsmTest.hpp"

namespace rc::test {
namespace {

// Parameters only: nothing consumes the triggers, so a test can read what was set.
constexpr std::string_view kRoleParameters = R"({
  "parameters": [
    {"name": "Move", "type": "Bool", "default": true},
    {"name": "Attack", "type": "Trigger"},
    {"name": "Hurt", "type": "Trigger"},
    {"name": "Lose", "type": "Trigger"}
  ]
})";

// A character with an animator behind its ZRoleAnim and a ragdoll switch, and one
// without either.
class ActionStatesTest : public ActionFsmTest {
  protected:
    ActionStatesTest() {
        Node* n = Node::Create("Animated");
        animator = n->AddComponent<Animator>();
        animator->setRuntimeAnimatorController(
            AnimatorController::FromText(kRoleParameters, "role.controller"));
        n->AddComponent<ZRoleAnim>();
        n->AddComponent<RagdollCtrl>();
        animated = n->AddComponent<TestRole>();
        animatedFsm = std::make_unique<PlayerActionFSM>(battle, animated);
    }

    // GetBool reads triggers here as well as the Move flag. A pulled trigger stays true for the
    // rest of the test, so a check that it is still down has to come before the state that pulls
    // it.
    bool Set(std::string_view parameter) const { return animator->GetBool(parameter); }

    Animator* animator = nullptr;
    TestRole* animated = nullptr;
    std::unique_ptr<PlayerActionFSM> animatedFsm;
};

TEST_F(ActionStatesTest, IdsAndClassNames) {
    struct Case {
        FSMState* state;
        int id;
        std::string name;
    };
    PlayerActionFSM& m = *animatedFsm;
    // States built with a machine are registered in it and belong to it, so no test deletes them.
    for (const Case& c : std::vector<Case>{{m.anyState(), -1, "AnyState"},
                                           {new ActionStateIdle(&m), 1, "ActionStateIdle"},
                                           {new ActionStateAttack(&m), 3, "ActionStateAttack"},
                                           {new ActionStateByHit(&m), 4, "ActionStateByHit"},
                                           {new ActionStateDie(&m), 5, "ActionStateDie"}}) {
        EXPECT_EQ(c.state->stateId(), c.id) << c.name;
        EXPECT_EQ(c.state->className(), c.name);
    }
}

TEST_F(ActionStatesTest, IdleStopsTheCharacterLowersMoveAndLogsBothWays) {
    auto* idle = new ActionStateIdle(animatedFsm.get());
    auto* attack = new ActionStateAttack(animatedFsm.get());
    DevelopmentLog on(true);
    LogCapture capture;

    animatedFsm->SetCurState(idle);
    EXPECT_EQ(animated->stops, 1);
    EXPECT_FALSE(Set("Move"));
    // Raised by hand because the first entry has already lowered it; without this the check after
    // the second entry would pass even if re-entering did nothing.
    animator->SetBool("Move", true);
    animatedFsm->SetCurState(attack);
    animatedFsm->SetCurState(idle);
    EXPECT_EQ(animated->stops, 2);
    EXPECT_FALSE(Set("Move"));

    std::vector<std::string> showy;
    for (const LogRecord& r : capture.records())
        if (r.severity == LogSeverity::Warning) showy.push_back(r.message);
    // The first entry has no previous state, so the id after the colon is blank. The round trip
    // through attack, id 3, produces the other two lines.
    EXPECT_EQ(showy, (std::vector<std::string>{"Idle Enter preState:", "Idle Exit  nextState:3",
                                               "Idle Enter preState:3"}));
}

TEST_F(ActionStatesTest, AttackAndByHitPullTheirTriggers) {
    auto* attack = new ActionStateAttack(animatedFsm.get());
    auto* hit = new ActionStateByHit(animatedFsm.get());
    animatedFsm->SetCurState(attack);
    EXPECT_TRUE(Set("Attack"));
    EXPECT_FALSE(Set("Hurt"));
    EXPECT_EQ(animated->stops, 0) << "an attack does not stop the character";

    animatedFsm->SetCurState(hit);
    EXPECT_TRUE(Set("Hurt"));
    EXPECT_EQ(animated->stops, 1);
}

TEST_F(ActionStatesTest, DieLosesOnTheAnimatorFallsAsARagdollStopsAndLogsTheEngineTime) {
    auto* die = new ActionStateDie(animatedFsm.get());
    // Three frames of 1/16 s bring the engine time to 0.1875 s, the figure in the log line. The
    // battle is never started, so level time could not give it.
    Frames(3, kStep);
    LogCapture capture;
    animatedFsm->SetCurState(die);
    EXPECT_TRUE(Set("Lose"));
    EXPECT_TRUE(animated->ragdollCtrl()->showingRagdoll());
    EXPECT_FALSE(animator->enabled());
    EXPECT_EQ(animated->stops, 1);
    EXPECT_EQ(capture.errors(), (std::vector<std::string>{"die begin  :0.1875"}));
}

TEST_F(ActionStatesTest, ACharacterWithoutAnimatorWrapperStillStopsAndDies) {
    auto* idle = new ActionStateIdle(fsm.get());
    auto* attack = new ActionStateAttack(fsm.get());
    auto* hit = new ActionStateByHit(fsm.get());
    auto* die = new ActionStateDie(fsm.get());
    LogCapture capture;
    for (FSMState* s : std::vector<FSMState*>{idle, attack, hit, die}) fsm->SetCurState(s);
    // Idle, by-hit and die each stop the character and attack does not, so four entries make three
    // stops. No frame has run, hence the time 0 in the log.
    EXPECT_EQ(role->stops, 3);
    EXPECT_EQ(capture.errors(), (std::vector<std::string>{"die begin  :0"}));
}

TEST_F(ActionStatesTest, StatesOfACharacterThatIsGoneOnlyLog) {
    auto* idle = new ActionStateIdle(animatedFsm.get());
    auto* hit = new ActionStateByHit(animatedFsm.get());
    auto* die = new ActionStateDie(animatedFsm.get());
    // The machine outlives its character here, so each state entered below finds no role and has
    // to skip the stop and the animator.
    DestroyImmediate(&animated->node());
    LogCapture capture;
    for (FSMState* s : std::vector<FSMState*>{idle, hit, die}) animatedFsm->SetCurState(s);
    EXPECT_EQ(animatedFsm->curState(), die);
    EXPECT_EQ(capture.errors(), (std::vector<std::string>{"die begin  :0"}));
}

TEST_F(ActionStatesTest, TheCharacterShowsItsCurrentActionByClassName) {
    auto* idle = new ActionStateIdle(animatedFsm.get());
    auto* die = new ActionStateDie(animatedFsm.get());
    animatedFsm->anyState()->AddTransition(std::make_shared<Any2DieTransition>(die));
    animatedFsm->SetDefaultState(idle);
    // The machine moves into the character and animatedFsm is empty from here on. The states live
    // on inside it, and each engine frame now updates it.
    animated->AttachMachine(std::move(animatedFsm));

    Frames(1, kStep);
    EXPECT_EQ(animated->curActionStr, "ActionStateIdle");
    animated->ReceiveDeadlyDamage();
    Frames(1, kStep);
    EXPECT_EQ(animated->curActionStr, "ActionStateDie");
}

}  // namespace
}  // namespace rc::test
