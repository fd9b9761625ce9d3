/*
 * Drives FSMController with small states and transitions that write their callbacks into a
 * journal, so the tests can compare the exact order of calls. An update either enters the default
 * or first state, or updates the current one and then tests its transitions, the pending sign
 * before the conditions; the late hook comes last. States register with the controller they are
 * built with, which then owns them, while transitions are shared pointers that several states may
 * hold. Later tests cover refused switches, ownership, and Delete called from inside a callback.
 */
#include "framework/FSM/FSMController.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Log.hpp"
#include "framework/FSM/FSMState.hpp"
#include "framework/FSM/FSMTransition.hpp"

namespace rc {
namespace {

using Journal = std::vector<std::string>;

// Writes every callback into the journal as "<id>:<event>(<other id>)".
class RecordingState : public FSMState {
    RC_FSM_STATE(RecordingState)

  public:
    RecordingState(FSMController* fsm, int id, Journal& journal)
        : FSMState(fsm), id_(id), journal_(journal) {}

    int stateId() const override { return id_; }
    void OnEnter(FSMState* preState) override { Write("enter", preState); }
    void Update(float) override {
        Write("update", nullptr);
        if (onUpdate) onUpdate();
    }
    void OnExit(FSMState* nextState) override { Write("exit", nextState); }

    // Runs inside Update after the journal entry, so a test can act on the machine while one of
    // its states is executing. Left empty, it is skipped.
    std::function<void()> onUpdate;

  private:
    // A null state prints as nothing between the brackets: a first entry reads 1:enter(), a switch
    // from 1 to 2 reads 1:exit(2) and then 2:enter(1).
    void Write(const char* event, FSMState* other) {
        journal_.push_back(std::to_string(id_) + ":" + event + "(" +
                           (other ? std::to_string(other->stateId()) : "") + ")");
    }

    int id_;
    Journal& journal_;
};

// A condition the test switches; it counts how often it was asked.
class FlagTransition : public FSMTransition {
  public:
    FlagTransition(FSMState* from, FSMState* to, bool& flag)
        : FSMTransition(from, to), flag_(flag) {}
    bool Meet() override {
        ++asked;
        return flag_;
    }
    int asked = 0;

  private:
    // A reference to the test's own bool, so the test can flip the condition after the transition
    // was added; the bool has to live as long as updates are run.
    bool& flag_;
};

// Fires on one sign value only. Meet is left to the base class, which answers false, so this
// transition has no effect as a condition.
class AcceptTransition : public FSMTransition {
  public:
    // Names only the target; AddTransition fills in the from state.
    AcceptTransition(int sign, FSMState* to) : FSMTransition(to), sign_(sign) {}
    bool MeetSign(int sign) override { return sign == sign_; }

  private:
    int sign_;
};

// Overrides neither Meet nor MeetSign and passes each constructor through, so the tests see the
// base class's own answers and the errors its constructors log.
class BareTransition : public FSMTransition {
  public:
    BareTransition() = default;
    explicit BareTransition(FSMState* to) : FSMTransition(to) {}
    BareTransition(FSMState* from, FSMState* to) : FSMTransition(from, to) {}
};

// Journals the machine's own hooks too.
class RecordingController : public FSMController {
  public:
    explicit RecordingController(Journal& journal) : journal_(journal) {}

  protected:
    void _LateUpdate(float) override { journal_.push_back("late"); }
    // preState is null on the first entry, which then reads change(,2) for state 2. curAction is
    // used without a check, so a report needs a state that was entered.
    void OnStateChange(FSMState* preState, FSMState* curAction) override {
        journal_.push_back("change(" + (preState ? std::to_string(preState->stateId()) : "") + "," +
                           std::to_string(curAction->stateId()) + ")");
    }

  private:
    Journal& journal_;
};

class FSMControllerTest : public ::testing::Test {
  protected:
    // The states are made with new and not deleted here, because registering with fsm hands them
    // over to it.
    FSMControllerTest()
        : fsm(journal),
          a(new RecordingState(&fsm, 1, journal)),
          b(new RecordingState(&fsm, 2, journal)),
          c(new RecordingState(&fsm, 3, journal)) {}

    // Returns the entries so far and leaves the journal empty, so the next comparison sees only
    // what happened since. The swap keeps the journal object itself in place, which the states and
    // the controller refer to.
    Journal Take() {
        Journal out;
        out.swap(journal);
        return out;
    }

    // The order of these members matters. The journal is built first and destroyed last, since the
    // controller and its states hold references to it, and fsm has to exist before a, b and c
    // register with it.
    Journal journal;
    RecordingController fsm;
    RecordingState* a;
    RecordingState* b;
    RecordingState* c;
};

TEST_F(FSMControllerTest, StatesRegisterInConstructionOrderAndSignStartsAtZero) {
    ASSERT_EQ(fsm.allStates().size(), 3u);
    EXPECT_EQ(fsm.allStates()[0].get(), a);
    EXPECT_EQ(fsm.allStates()[2].get(), c);
    EXPECT_EQ(a->controller(), &fsm);
    EXPECT_EQ(fsm.curState(), nullptr);
    EXPECT_EQ(fsm.sign(), 0);
    fsm.InputSign(7, "first");
    fsm.InputSign(9, "second");
    EXPECT_EQ(fsm.sign(), 9) << "the latest sign replaces the pending one";
    fsm.ResetSign();
    EXPECT_EQ(fsm.sign(), FSMController::SignNone);
}

TEST_F(FSMControllerTest, EntryFrameNeitherUpdatesNorTestsTransitionsButLateUpdateRuns) {
    // True from the start, so only the rule that the entry frame tests nothing keeps b from being
    // left at once.
    bool go = true;
    auto toC = std::make_shared<FlagTransition>(b, c, go);
    b->AddTransition(toC);
    fsm.SetDefaultState(b);

    fsm.Update(0.016f);
    EXPECT_EQ(Take(), (Journal{"2:enter()", "change(,2)", "late"}));
    EXPECT_EQ(toC->asked, 0);

    // The second frame updates b before its condition is tested, and c, entered in this frame,
    // gets no update yet.
    fsm.Update(0.016f);
    EXPECT_EQ(Take(), (Journal{"2:update()", "2:exit(3)", "3:enter(2)", "change(2,3)", "late"}));
    EXPECT_EQ(fsm.curState(), c);
}

TEST_F(FSMControllerTest, WithoutDefaultTheFirstRegisteredStateIsEntered) {
    fsm.Update(0.016f);
    EXPECT_EQ(fsm.curState(), a);
    EXPECT_EQ(Take(), (Journal{"1:enter()", "change(,1)", "late"}));
}

TEST(FSMControllerEmptyTest, AnEmptyMachineDoesNothing) {
    FSMController fsm;
    LogCapture capture;
    fsm.Update(0.016f);
    EXPECT_EQ(fsm.curState(), nullptr);
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(FSMControllerTest, AcceptedSignIsConsumedAndSkipsTheConditionsThatFrame) {
    // This condition is true and is added before the sign transition, so reaching b shows that
    // signs are tested first, whatever the order of addition.
    bool go = true;
    auto toC = std::make_shared<FlagTransition>(a, c, go);
    a->AddTransition(toC);
    a->AddTransition(std::make_shared<AcceptTransition>(5, b));
    fsm.Update(0);  // enters a
    Take();

    fsm.InputSign(5, "");
    fsm.Update(0);
    EXPECT_EQ(fsm.curState(), b) << "the sign test runs before any condition";
    EXPECT_EQ(toC->asked, 0);
    EXPECT_EQ(fsm.sign(), FSMController::SignNone);
}

TEST_F(FSMControllerTest, SignLeadingToTheCurrentStateIsClearedWithoutExitOrEntry) {
    bool go = true;
    auto toC = std::make_shared<FlagTransition>(a, c, go);
    a->AddTransition(std::make_shared<AcceptTransition>(5, a));
    a->AddTransition(toC);
    fsm.Update(0);
    Take();

    fsm.InputSign(5, "");
    fsm.Update(0);
    EXPECT_EQ(Take(), (Journal{"1:update()", "late"}));
    EXPECT_EQ(fsm.sign(), FSMController::SignNone);
    EXPECT_EQ(toC->asked, 0) << "the accepted sign still ends the frame's tests";

    // The sign is gone now, so the condition it held back for one frame gets its turn.
    fsm.Update(0);
    EXPECT_EQ(fsm.curState(), c);
}

TEST_F(FSMControllerTest, UnacceptedSignWaitsUntilAStateTakesItOrANewerOneReplacesIt) {
    // a has no transition that accepts a sign. A pending one can be used only after this flag has
    // moved the machine to b.
    bool aToB = false;
    a->AddTransition(std::make_shared<FlagTransition>(a, b, aToB));
    b->AddTransition(std::make_shared<AcceptTransition>(3, c));
    b->AddTransition(std::make_shared<AcceptTransition>(1, a));
    fsm.Update(0);

    fsm.InputSign(3, "");
    fsm.Update(0);
    fsm.Update(0);
    EXPECT_EQ(fsm.curState(), a);
    EXPECT_EQ(fsm.sign(), 3) << "nothing in a accepts 3, so it stays pending";

    aToB = true;
    // a still does not accept 3, so the conditions are tested and lead to b. Since b is entered in
    // this frame, it gets to see the sign only at the next update.
    fsm.Update(0);
    EXPECT_EQ(fsm.curState(), b);
    EXPECT_EQ(fsm.sign(), 3);
    fsm.Update(0);
    EXPECT_EQ(fsm.curState(), c) << "b takes the sign that waited";
    EXPECT_EQ(fsm.sign(), FSMController::SignNone);
}

TEST_F(FSMControllerTest, ASignReplacedBeforeItIsTakenIsLost) {
    bool aToB = false;
    a->AddTransition(std::make_shared<FlagTransition>(a, b, aToB));
    b->AddTransition(std::make_shared<AcceptTransition>(3, c));
    b->AddTransition(std::make_shared<AcceptTransition>(1, a));
    fsm.Update(0);
    fsm.InputSign(3, "");
    fsm.Update(0);
    // Sign 3 is still pending here and is overwritten. Had it survived, b would have gone to c.
    fsm.InputSign(1, "");
    aToB = true;
    // The first update takes the flag from a to b, the second takes sign 1 from b back to a.
    fsm.Update(0);
    fsm.Update(0);
    EXPECT_EQ(fsm.curState(), a) << "b took the newer sign 1, never 3";
}

TEST_F(FSMControllerTest, TheFirstMatchingTransitionInOrderOfAdditionWins) {
    bool yes = true;
    // Two transitions accept sign 4 and two conditions are true, each pair with different targets,
    // so the state reached shows which one was tried first.
    a->AddTransition(std::make_shared<AcceptTransition>(4, c));
    a->AddTransition(std::make_shared<AcceptTransition>(4, b));
    a->AddTransition(std::make_shared<FlagTransition>(a, b, yes));
    a->AddTransition(std::make_shared<FlagTransition>(a, c, yes));
    fsm.Update(0);

    fsm.InputSign(4, "");
    fsm.Update(0);
    EXPECT_EQ(fsm.curState(), c);

    // Entering a by hand uses up no frame: the very next Update already tests its conditions and
    // takes the one to b, added before the one to c.
    fsm.SetCurState(a);
    fsm.Update(0);
    EXPECT_EQ(fsm.curState(), b);
}

TEST_F(FSMControllerTest, ConditionToTheCurrentStateChangesNothing) {
    bool yes = true;
    a->AddTransition(std::make_shared<FlagTransition>(a, a, yes));
    fsm.Update(0);
    Take();
    fsm.Update(0);
    EXPECT_EQ(Take(), (Journal{"1:update()", "late"}));
}

TEST_F(FSMControllerTest, SetCurStateExitsEntersThenReportsAndReentersTheSameState) {
    fsm.SetCurState(a);
    fsm.SetCurState(b);
    // Unlike a transition that leads to the current state, which does nothing, a direct
    // SetCurState to it runs a full exit and entry.
    fsm.SetCurState(b);
    EXPECT_EQ(Take(), (Journal{"1:enter()", "change(,1)", "1:exit(2)", "2:enter(1)", "change(1,2)",
                               "2:exit(2)", "2:enter(2)", "change(2,2)"}));
}

TEST_F(FSMControllerTest, SwitchesToNoStateOrToAForeignStateAreLoggedAndIgnored) {
    FSMController other;
    Journal j;
    // Registered with other and owned by it, so fsm cannot find it among its own states.
    auto* foreign = new RecordingState(&other, 7, j);
    fsm.SetCurState(a);
    Take();

    // Both refusals have to come before the exit callback: the journal stays empty, so a was never
    // told to leave.
    LogCapture capture;
    fsm.SetCurState(nullptr);
    fsm.SetCurState(foreign);
    EXPECT_EQ(capture.errors(), (std::vector<std::string>{"DoTransition targetState == null ",
                                                          "cannot find state:7"}));
    EXPECT_EQ(fsm.curState(), a);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(j.empty());

    // A transition to a foreign state fails the same way at every update.
    bool yes = true;
    a->AddTransition(std::make_shared<FlagTransition>(a, foreign, yes));
    capture.Clear();
    // a has been current since SetCurState, so both updates test the condition, and each failed
    // switch logs once.
    fsm.Update(0);
    fsm.Update(0);
    EXPECT_EQ(capture.errors(),
              (std::vector<std::string>{"cannot find state:7", "cannot find state:7"}));
    EXPECT_EQ(fsm.curState(), a);
}

TEST_F(FSMControllerTest, DefaultStateOfAnotherMachineIsNeverEntered) {
    FSMController other;
    Journal j;
    fsm.SetDefaultState(new RecordingState(&other, 8, j));
    // Capturing starts after SetDefaultState, so the error expected below is the one from the
    // update that tries to enter the state.
    LogCapture capture;
    fsm.Update(0);
    EXPECT_EQ(capture.errors(), (std::vector<std::string>{"cannot find state:8"}));
    EXPECT_EQ(fsm.curState(), nullptr);
}

TEST_F(FSMControllerTest, TransitionsWithoutToStateAreRefused) {
    LogCapture capture;
    // A transition without a target and a null pointer are refused with the same message, and
    // neither ends up in the state's list.
    a->AddTransition(std::make_shared<BareTransition>(a, nullptr));
    a->AddTransition(nullptr);
    EXPECT_EQ(capture.errors(), (std::vector<std::string>{"toState == null", "toState == null"}));
    EXPECT_TRUE(a->transitions().empty());
}

TEST_F(FSMControllerTest, TransitionControllerComesFromTheFromStateElseTheToState) {
    FSMController other;
    Journal j;
    auto* foreign = new RecordingState(&other, 7, j);
    LogCapture capture;
    // The two states belong to different controllers, so the result shows that the from state is
    // preferred.
    BareTransition both(foreign, a);
    BareTransition toOnly(b);
    BareTransition toOnlyPair(nullptr, foreign);
    EXPECT_TRUE(capture.errors().empty());
    EXPECT_EQ(both.controller(), &other);
    EXPECT_EQ(both.fromState(), foreign);
    EXPECT_EQ(toOnly.controller(), &fsm);
    EXPECT_EQ(toOnly.fromState(), nullptr);
    EXPECT_EQ(toOnlyPair.controller(), &other);

    BareTransition none(nullptr, nullptr);
    BareTransition defaulted;
    EXPECT_EQ(capture.errors(), (std::vector<std::string>{"fromState == null && toState == null"}))
        << "only the constructors with states check them";
    EXPECT_EQ(none.controller(), nullptr);
    EXPECT_FALSE(none.Meet());
    EXPECT_FALSE(none.MeetSign(0));
}

TEST_F(FSMControllerTest, ASharedTransitionBelongsToTheStateItWasLastAddedTo) {
    auto shared = std::make_shared<AcceptTransition>(6, c);
    a->AddTransition(shared);
    b->AddTransition(shared);
    EXPECT_EQ(shared->fromState(), b);
    // The three owners are the local pointer and the transition lists of a and b.
    EXPECT_EQ(shared.use_count(), 3);

    // Both states still use it.
    fsm.SetCurState(a);
    fsm.InputSign(6, "");
    // The transition's from state is b by now, yet it still leads out of a: what counts is the
    // list of the current state.
    fsm.Update(0);
    EXPECT_EQ(fsm.curState(), c);
    fsm.SetCurState(b);
    fsm.InputSign(6, "");
    fsm.Update(0);
    EXPECT_EQ(fsm.curState(), c);
}

TEST(FSMControllerOwnershipTest, AMachineFreesItsStatesAndSharedTransitionsOnce) {
    std::weak_ptr<FSMTransition> watch;
    {
        FSMController fsm;
        Journal j;
        auto* a = new RecordingState(&fsm, 1, j);
        auto* b = new RecordingState(&fsm, 2, j);
        auto shared = std::make_shared<AcceptTransition>(2, b);
        a->AddTransition(shared);
        b->AddTransition(shared);
        // The weak pointer does not keep the transition alive. It expires only when both states
        // have let go of it, which happens when fsm frees them at the end of the block.
        watch = shared;
    }
    EXPECT_TRUE(watch.expired());
}

TEST_F(FSMControllerTest, DeleteForgetsEveryState) {
    fsm.SetDefaultState(b);
    fsm.Update(0);
    fsm.Delete();
    EXPECT_TRUE(fsm.allStates().empty());
    EXPECT_EQ(fsm.curState(), nullptr);
    EXPECT_EQ(fsm.defaultState(), nullptr);
    Take();
    // With no states left the machine behaves like an empty one, and only the late hook still
    // runs.
    fsm.Update(0);
    EXPECT_EQ(Take(), (Journal{"late"}));
}

TEST_F(FSMControllerTest, DeleteFromInsideAStateKeepsItAliveUntilTheUpdateReturns) {
    bool yes = true;
    a->AddTransition(std::make_shared<FlagTransition>(a, b, yes));
    fsm.Update(0);
    // Drops all states while a's Update is still running. This lambda is stored in a, so a has to
    // stay alive until the call returns. The transition to b is not taken afterwards, although its
    // flag is true.
    a->onUpdate = [this] {
        fsm.Delete();
        journal.push_back("deleted");
    };
    Take();
    fsm.Update(0);
    EXPECT_EQ(Take(), (Journal{"1:update()", "deleted", "late"}));
    EXPECT_EQ(fsm.curState(), nullptr);
    EXPECT_TRUE(fsm.allStates().empty());
}

TEST(FSMControllerOwnershipTest, DeleteWhileLeavingAStateEntersNothingThatOutlivesIt) {
    Journal j;
    FSMController fsm;
    auto* a = new RecordingState(&fsm, 1, j);
    auto* b = new RecordingState(&fsm, 2, j);

    // Dropping the states while the old one exits still finishes the switch, but the
    // machine does not keep the freed target as its current state.
    class Leaving : public RecordingState {
        RC_FSM_STATE(Leaving)
      public:
        using RecordingState::RecordingState;
        void OnExit(FSMState* next) override {
            RecordingState::OnExit(next);
            // Runs in the middle of SetCurState, when the old state has been told to leave and the
            // target has not yet been entered.
            controller()->Delete();
        }
    };
    auto* leaving = new Leaving(&fsm, 3, j);
    fsm.SetCurState(leaving);
    // Set only to show that Delete forgets the default state as well.
    fsm.SetDefaultState(a);
    fsm.SetCurState(b);
    EXPECT_EQ(fsm.curState(), nullptr);
    EXPECT_EQ(fsm.defaultState(), nullptr);
    // b is entered although Delete has already dropped it, so it must still be alive until the
    // switch is over.
    EXPECT_EQ(j, (Journal{"3:enter()", "3:exit(2)", "2:enter(3)"}));
}

}  // namespace
}  // namespace rc
