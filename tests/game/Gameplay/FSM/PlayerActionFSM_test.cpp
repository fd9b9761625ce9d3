/*
 * Drives PlayerActionFSM update by update and checks the order in which it enters, updates and
 * leaves states, how long a requested sign stays pending, and how timed actions run on level time.
 * In one update the current state is updated and its own transitions are tested, then those of the
 * any-state, and the late update goes to whichever state is current at the end. There is one slot
 * for a sign: a transition of the current state empties it, one of the any-state does not. Level
 * time stands still until GameStart, so tests with time thresholds start the battle first.
 */
#include "game/Gameplay/FSM/PlayerActionFSM.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Log.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/FSM/ActionStates.hpp"
#include "game/Gameplay/FSM/ActionTransitions.hpp"
#include "tests/framework/Utils/DevelopmentLog.hpp"
#include "tests/game/Gameplay/FSM/ActionFsmTest.hpp"

namespace rc::test {
namespace {

// A subclass of the generic attack: GetAction must not take it for one.
class HeavyAttack : public ActionStateAttack {
    RC_FSM_STATE(HeavyAttack)

  public:
    using ActionStateAttack::ActionStateAttack;
};

TEST_F(ActionFsmTest, TheAnyStateIsRegisteredFirstAndHoldsNoTime) {
    ASSERT_EQ(fsm->allStates().size(), 1u);
    EXPECT_EQ(fsm->allStates()[0].get(), fsm->anyState());
    EXPECT_EQ(fsm->anyState()->stateId(), -1);
    EXPECT_EQ(fsm->anyState()->actionFSM(), fsm.get());
    EXPECT_EQ(fsm->role(), role);
    EXPECT_EQ(fsm->battleContoller(), battle);

    // A default-constructed machine has no any-state, character or battle, and updating it has to
    // be harmless.
    PlayerActionFSM bare;
    EXPECT_TRUE(bare.allStates().empty());
    EXPECT_EQ(bare.anyState(), nullptr);
    EXPECT_EQ(bare.role(), nullptr);
    EXPECT_EQ(bare.battleContoller(), nullptr);
    bare.Update(0.1f);
    EXPECT_EQ(bare.curState(), nullptr);
}

TEST_F(ActionFsmTest, WithoutADefaultStateTheAnyStateIsEntered) {
    // Registering a state does not make it the default, so this one is never entered.
    new JournalState(fsm.get(), 1, journal);
    Step();
    EXPECT_EQ(fsm->curState(), fsm->anyState());
}

TEST_F(ActionFsmTest, LeavingTheAnyStateLogsTheNextStateClass) {
    auto* attack = new ActionStateAttack(fsm.get());
    fsm->anyState()->AddTransition(std::make_shared<Any2AttackTransition>(attack));
    // The first step makes the any-state current. Only then can the attack sign make the machine
    // leave it, which is what writes the log line.
    Step();
    DevelopmentLog on(true);
    LogCapture capture;
    fsm->InputSign(ActionStateType::attack, "");
    Step();
    EXPECT_EQ(fsm->curState(), attack);
    EXPECT_TRUE(capture.Contains("any  准备进入 : ActionStateAttack"));
}

TEST_F(ActionFsmTest, GetActionMatchesTheExactClassOnly) {
    // Registered before the plain attack on purpose: a search that accepted subclasses would meet
    // this one first and return it for ActionStateAttack.
    auto* heavy = new HeavyAttack(fsm.get());
    auto* attack = new ActionStateAttack(fsm.get());
    auto* die = new ActionStateDie(fsm.get());
    EXPECT_EQ(fsm->GetAction<ActionStateAttack>(), attack);
    EXPECT_EQ(fsm->GetAction<HeavyAttack>(), heavy);
    EXPECT_EQ(fsm->GetAction<ActionStateDie>(), die);
    EXPECT_EQ(fsm->GetAction<ActionStateByHit>(), nullptr);
    EXPECT_EQ(fsm->GetAction<AnyState>(), fsm->anyState());
}

TEST_F(ActionFsmTest, EntryFrameSkipsTheUpdateButTestsTheAnyStateAndRunsTheLateUpdate) {
    auto* idle = new JournalState(fsm.get(), 1, journal);
    auto* die = new JournalState(fsm.get(), 5, journal);
    auto* other = new JournalState(fsm.get(), 2, journal);
    idle->AddTransition(std::make_shared<SignTransition>(9, other));
    fsm->anyState()->AddTransition(std::make_shared<Any2DieTransition>(die));
    fsm->SetDefaultState(idle);

    // Alive: the default is entered, not updated, and its own sign is not yet read.
    fsm->InputSign(9, "");
    Step();
    EXPECT_EQ(Take(), (Journal{"1:enter()", "1:late()"}));
    // The sign outlives the entry frame because idle's own transitions are not tested in it; the
    // next step tests them and moves on to the other state.
    EXPECT_EQ(fsm->sign(), 9);
    Step();
    EXPECT_EQ(fsm->curState(), other);
    Take();

    // Dead from the start: the same frame goes on to the any-state's target.
    auto second = std::make_unique<PlayerActionFSM>(battle, role);
    auto* idle2 = new JournalState(second.get(), 1, journal);
    auto* die2 = new JournalState(second.get(), 5, journal);
    second->anyState()->AddTransition(std::make_shared<Any2DieTransition>(die2));
    second->SetDefaultState(idle2);
    role->SetHp(0);
    Frames(1, kStep);
    // Updated directly because Step drives the fixture's machine, not this one. Idle is entered
    // and left without an update, and only the final state gets the late update.
    second->Update(0.1f);
    EXPECT_EQ(Take(), (Journal{"1:enter()", "1:exit(5)", "5:enter(1)", "5:late()"}));
}

TEST_F(ActionFsmTest, TwoChangesInOneFrameEndInTheAnyStateTarget) {
    auto* idle = new JournalState(fsm.get(), 1, journal);
    auto* run = new JournalState(fsm.get(), 2, journal);
    auto* die = new JournalState(fsm.get(), 5, journal);
    idle->AddTransition(std::make_shared<SignTransition>(2, run));
    fsm->anyState()->AddTransition(std::make_shared<Any2DieTransition>(die));
    fsm->SetDefaultState(idle);
    Step();
    Take();

    fsm->InputSign(2, "");
    role->SetHp(0);
    Step();
    // Idle is updated and its sign transition leads to run, then the any-state finds the character
    // dead and moves on to die. Run is entered and left within the frame and gets neither an
    // update nor a late update.
    EXPECT_EQ(Take(), (Journal{"1:update()", "1:exit(2)", "2:enter(1)", "2:exit(5)", "5:enter(2)",
                               "5:late()"}));
    EXPECT_EQ(fsm->curState(), die);

    // Already in its target: the any-state changes nothing more.
    Step();
    EXPECT_EQ(Take(), (Journal{"5:update()", "5:late()"}));
}

TEST_F(ActionFsmTest, AnAnyStateSignStaysPendingAndHidesTheAnyStateConditions) {
    auto* idle = new JournalState(fsm.get(), 1, journal);
    auto* die = new JournalState(fsm.get(), 5, journal);
    auto* win = new JournalState(fsm.get(), 6, journal);
    fsm->anyState()->AddTransition(std::make_shared<Any2DieTransition>(die));
    // Added after the die transition, yet it wins while its sign is pending, so matching a sign
    // comes before testing conditions whatever the order of adding.
    fsm->anyState()->AddTransition(std::make_shared<SignTransition>(MActionStateType::win, win));
    fsm->SetDefaultState(idle);
    Step();

    fsm->InputSign(MActionStateType::win, "");
    Step();
    EXPECT_EQ(fsm->curState(), win);
    // Changing state through the any-state leaves the sign in the slot, unlike a change through
    // the current state's own transition.
    EXPECT_EQ(fsm->sign(), MActionStateType::win);

    // The win sign keeps matching first, so the die condition is never reached.
    role->SetHp(0);
    Step(3);
    EXPECT_EQ(fsm->curState(), win);

    // With the slot empty no sign can match, so the any-state gets to its conditions and the 0 hit
    // points take effect on the next step.
    fsm->ResetSign();
    Step();
    EXPECT_EQ(fsm->curState(), die);
}

TEST_F(ActionFsmTest, TheCurrentStateConsumesASignBeforeTheAnyStateSeesIt) {
    auto* idle = new JournalState(fsm.get(), 1, journal);
    auto* jump = new JournalState(fsm.get(), 11, journal);
    auto* win = new JournalState(fsm.get(), 6, journal);
    // Both transitions wait for sign 6. Idle's is tested first and empties the slot, so the
    // any-state finds nothing to match in the same frame and the machine stays in jump.
    idle->AddTransition(std::make_shared<SignTransition>(6, jump));
    fsm->anyState()->AddTransition(std::make_shared<SignTransition>(6, win));
    fsm->SetDefaultState(idle);
    Step();
    fsm->InputSign(6, "");
    Step();
    EXPECT_EQ(fsm->curState(), jump);
    EXPECT_EQ(fsm->sign(), FSMController::SignNone);
}

TEST_F(ActionFsmTest, EnteringATimedActionClearsThePendingSign) {
    auto* idle = new JournalState(fsm.get(), 1, journal);
    auto* attack = new ActionStateAttack(fsm.get());
    auto* hit = new ActionStateByHit(fsm.get());
    fsm->anyState()->AddTransition(std::make_shared<Any2AttackTransition>(attack));
    fsm->anyState()->AddTransition(std::make_shared<Any2ByHitTransition>(hit));
    fsm->SetDefaultState(idle);
    Step();

    // The any-state would leave the sign in place; the timed action drops it.
    fsm->InputSign(ActionStateType::byHit, "");
    Step();
    EXPECT_EQ(fsm->curState(), hit);
    EXPECT_EQ(fsm->sign(), FSMController::SignNone);

    // Only entering clears: a sign given while inside stays.
    fsm->InputSign(42, "");
    // No transition takes 42, and updating the timed action does not touch the slot, so the sign
    // is still there afterwards.
    Step();
    EXPECT_EQ(fsm->sign(), 42);

    // The same through the attack sign.
    fsm->SetCurState(idle);
    fsm->InputSign(ActionStateType::attack, "");
    Step();
    EXPECT_EQ(fsm->curState(), attack);
    EXPECT_EQ(fsm->sign(), FSMController::SignNone);
}

TEST_F(ActionFsmTest, ANewerSignReplacesOneThatNoStateTookYet) {
    // The jump state takes no attack sign; the landing sign overwrites the waiting one.
    auto* idle = new JournalState(fsm.get(), 1, journal);
    auto* run = new JournalState(fsm.get(), 2, journal);
    auto* jump = new JournalState(fsm.get(), 11, journal);
    auto* attack = new ActionStateAttack(fsm.get());
    // One transition object serves both idle and run. That works because a sign transition looks
    // only at the sign and its to-state, not at the state it leaves.
    auto toAttack = std::make_shared<SignTransition>(ActionStateType::attack, attack);
    idle->AddTransition(std::make_shared<SignTransition>(MActionStateType::jump, jump));
    idle->AddTransition(toAttack);
    run->AddTransition(toAttack);
    jump->AddTransition(std::make_shared<SignTransition>(ActionStateType::run, run));
    fsm->SetDefaultState(idle);
    Step();
    fsm->InputSign(MActionStateType::jump, "");
    Step();
    ASSERT_EQ(fsm->curState(), jump);

    fsm->InputSign(ActionStateType::attack, "");
    // Jump has no transition for the attack sign, so it waits in the slot however many frames
    // pass.
    Step(2);
    EXPECT_EQ(fsm->sign(), ActionStateType::attack);
    fsm->InputSign(ActionStateType::run, "");
    // The first of these steps takes jump to run and empties the slot. The other two give run the
    // chance to attack, which it would take if the earlier request had been kept anywhere.
    Step(3);
    EXPECT_EQ(fsm->curState(), run);
    EXPECT_EQ(fsm->sign(), FSMController::SignNone) << "the attack request is lost";
}

TEST_F(ActionFsmTest, ActionStatesReachTheirMachineAndCharacterOnlyThroughAnActionMachine) {
    auto* loose = new JournalState(nullptr, 1, journal);
    std::unique_ptr<JournalState> owned(loose);
    EXPECT_EQ(loose->actionFSM(), nullptr);
    EXPECT_EQ(loose->role(), nullptr);

    auto* inMachine = new JournalState(fsm.get(), 2, journal);
    EXPECT_EQ(inMachine->role(), role);
    // The machine does not keep the character alive: once the node is destroyed, role() returns
    // null from the machine and its states, so callers have to check it.
    DestroyImmediate(&role->node());
    EXPECT_EQ(fsm->role(), nullptr);
    EXPECT_EQ(inMachine->role(), nullptr);
}

TEST_F(ActionFsmTest, CurTimeIsLevelTimeSinceEntryAndStandsStillBeforeTheStart) {
    auto* timed = new TimedAction(fsm.get(), 3, 0.5f, 0.25f);
    fsm->SetDefaultState(timed);
    // The first step only enters the action and the other three update it, but level time is still
    // 0, so neither the effect nor the end comes closer.
    Step(4);
    EXPECT_EQ(timed->Elapsed(), 0.0f);
    EXPECT_FALSE(timed->hasExecuted()) << "0 s of level time never reach 0.25 s";
    EXPECT_FALSE(timed->finished());

    battle->GameStart();
    Step(3);
    EXPECT_FLOAT_EQ(timed->Elapsed(), 3 * kStep);
    // Three steps make 0.1875 s, and 0.1875 / 0.5 is 0.375. The fourth step reaches exactly 0.25
    // s, which is enough for the effect, so the threshold itself counts.
    EXPECT_FLOAT_EQ(timed->progress(), 0.375f);
    EXPECT_EQ(timed->executed, 0);
    Step();
    EXPECT_EQ(timed->executed, 1);
    Step(6);
    EXPECT_EQ(timed->executed, 1) << "once per entry";
    EXPECT_TRUE(timed->finished());
    // Ten steps after the start are 0.625 s, more than the length of 0.5 s, so progress is capped
    // at 1.
    EXPECT_EQ(timed->progress(), 1.0f);
    // Three updates before the start and ten after it. The per-frame hook runs while the clock
    // stands still and also after the action has finished.
    EXPECT_EQ(timed->updates, 13);
}

TEST_F(ActionFsmTest, ReenteringATimedActionRearmsItsEffect) {
    auto* idle = new JournalState(fsm.get(), 1, journal);
    auto* timed = new TimedAction(fsm.get(), 3, 0.25f, 0.125f);
    fsm->SetDefaultState(idle);
    battle->GameStart();
    Step();
    // Entered outside an update, so the next step already updates the action instead of being
    // spent as its entry frame.
    fsm->SetCurState(timed);
    Step(3);
    // The effect came at 2/16 s, the second step; the third does not repeat it.
    EXPECT_EQ(timed->executed, 1);
    EXPECT_TRUE(timed->hasExecuted());

    fsm->SetCurState(idle);
    // Entering again resets the start time and the executed flag but not the test's own counter.
    // The effect is therefore due again after two more steps, at 0.125 s, and the count goes from
    // 1 to 2.
    fsm->SetCurState(timed);
    EXPECT_FALSE(timed->hasExecuted());
    EXPECT_EQ(timed->Elapsed(), 0.0f);
    Step();
    EXPECT_EQ(timed->executed, 1);
    Step();
    EXPECT_EQ(timed->executed, 2);
}

TEST_F(ActionFsmTest, ZeroExecuteTimeFiresInTheFirstUpdateAfterEntry) {
    auto* idle = new JournalState(fsm.get(), 1, journal);
    auto* timed = new TimedAction(fsm.get(), 3, 1.0f, 0.0f);
    idle->AddTransition(std::make_shared<SignTransition>(3, timed));
    fsm->SetDefaultState(idle);
    Step();
    fsm->InputSign(3, "");
    Step();
    EXPECT_EQ(fsm->curState(), timed);
    EXPECT_EQ(timed->executed, 0) << "the entry frame does not update the new state";
    Step();
    // The elapsed time is 0 and so is the effect time, and reaching it is enough. Entry alone does
    // not fire the effect; it takes an update.
    EXPECT_EQ(timed->executed, 1) << "even with the level clock standing still";
}

TEST_F(ActionFsmTest, ATimedActionWithoutLengthIsFinishedAtOnce) {
    // A length of 0 or less counts as complete, so progress is 1 straight after entry instead of
    // the result of dividing by the length.
    for (float total : {0.0f, -1.0f}) {
        auto* timed = new TimedAction(fsm.get(), 3, total, 0.0f);
        fsm->SetCurState(timed);
        EXPECT_TRUE(timed->finished()) << total;
        EXPECT_EQ(timed->progress(), 1.0f) << total;
    }
}

TEST_F(ActionFsmTest, ProgressTransitionLeavesWhenTheActionHasRunItsLength) {
    auto* attack = new ActionStateAttack(fsm.get());
    auto* idle = new JournalState(fsm.get(), 1, journal);
    attack->AddTransition(std::make_shared<ProgressActionTransition>(attack, idle));
    fsm->SetDefaultState(attack);
    battle->GameStart();
    Step();  // enters at level time 1/16
    Step(3);
    EXPECT_EQ(fsm->curState(), attack) << "3/16 s is short of 0.2 s";
    // Now 4/16 s, or 0.25 s, have passed since entry, beyond the 0.2 s length, and the transition
    // is taken in that same step.
    Step();
    EXPECT_EQ(fsm->curState(), idle);

    // Added to a state that is no timed action, it never holds.
    auto stray = std::make_shared<ProgressActionTransition>(attack, attack);
    idle->AddTransition(stray);
    EXPECT_EQ(stray->fromState(), idle);
    EXPECT_FALSE(stray->Meet());
}

TEST_F(ActionFsmTest, GenericTimedActionsKeepTheirLengths) {
    auto* attack = new ActionStateAttack(fsm.get());
    auto* hit = new ActionStateByHit(fsm.get());
    EXPECT_EQ(attack->totalTime(), 0.2f);
    EXPECT_EQ(ActionStateAttack::normalActionTime, 0.2f);
    EXPECT_EQ(ActionStateAttack::execuateTime, 0.1f);
    EXPECT_EQ(hit->totalTime(), 0.2f);
    EXPECT_EQ(ActionStateByHit::byHitTime, 0.2f);

    // The effect of the attack fires 0.1 s in: on the second 1/16 s step after entry.
    battle->GameStart();
    fsm->SetCurState(attack);
    // One step is 0.0625 s, short of 0.1 s; the next makes 0.125 s and passes it.
    Step();
    EXPECT_FALSE(attack->hasExecuted());
    Step();
    EXPECT_TRUE(attack->hasExecuted());
    fsm->SetCurState(hit);
    Step();
    // By-hit has its effect within the first step, so its effect time is no more than 1/16 s,
    // earlier than that of the attack.
    EXPECT_TRUE(hit->hasExecuted());
}

TEST(ActionStateFrameCountTest, ScalesThirtyFramesPerSecondAndTruncatesTowardZero) {
    struct Case {
        int frames;
        int fps;
        int expected;
    };
    // The result is frames * fps / 30: 3 at 60 gives 6, and 1 at 45 gives 1.5, cut to 1. -3 at 45
    // gives -4.5 and becomes -4, where rounding down would give -5. Doubling INT_MAX or INT_MIN
    // does not fit an int, so the result stays at that limit instead of wrapping around.
    for (const Case& c : std::vector<Case>{{3, 60, 6},
                                           {1, 45, 1},
                                           {0, 60, 0},
                                           {7, 30, 7},
                                           {-3, 45, -4},
                                           {5, 20, 3},
                                           {INT_MAX, 60, INT_MAX},
                                           {INT_MIN, 60, INT_MIN}})
        EXPECT_EQ(ActionState::GetRealFrameCount(c.frames, c.fps), c.expected)
            << c.frames << " frames at " << c.fps;
}

TEST(ActionStateTypeTest, IdsOfTheGenericAndTheGameStates) {
    // These ids double as the signs passed to InputSign, and several tests write them as bare
    // numbers, such as 2 for run and 6 for win. Renumbering a state changes which requests its
    // transitions accept. The generic states take 1 to 5 and the game's own continue from 6, so no
    // two share a sign.
    EXPECT_EQ((std::vector<int>{ActionStateType::idle, ActionStateType::run,
                                ActionStateType::attack, ActionStateType::byHit,
                                ActionStateType::die, MActionStateType::win, MActionStateType::fail,
                                MActionStateType::winPrepare, MActionStateType::fever,
                                MActionStateType::winHit, MActionStateType::jump}),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(MActionStateType::idle, 1) << "the game's holder carries the generic ids too";
}

}  // namespace
}  // namespace rc::test
