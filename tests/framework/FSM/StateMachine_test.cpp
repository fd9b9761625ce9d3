// A door told as a small table: closed <-> open, locked from closed, broken for ever.
#include "framework/FSM/StateMachine.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rc {
namespace {

// Unknown has no label in Definition and stands for a start state the table does not know.
enum class Door { Closed, Open, Locked, Broken, Unknown };
enum class Act { Push, Pull, Lock, Unlock, Kick };

using Machine = StateMachine::StateMachine<Door, Act>;

struct Change {
    Door from, to;
    Act e;
    // Lets a test compare a whole list of changes with one EXPECT_EQ.
    bool operator==(const Change&) const = default;
};

// Observer and state table in one. A sent event is stored here through setCurrentEvent, the
// routine reads it through CurrentEvent and yields the state that follows, and OnStateChange
// records what the machine reports.
class DoorOwner : public StateMachine::IObserver<Door, Act> {
  public:
    explicit DoorOwner(Door initial) : initialState(initial) {
        // Created in the constructor body, when initialState and the other members are already
        // set, because Definition reads them. The lambda and the machine are given this, so the
        // owner must stay at its address.
        sm = std::make_unique<Machine>([this] { return Definition(); }, this);
    }

    void OnStateChange(Door from, Door to, Act e) override {
        changes.push_back({from, to, e});
        // Called after the change is recorded, so changes caused by a nested send are listed
        // behind the one that caused them.
        if (onChange) onChange(from, to, e);
    }
    Act CurrentEvent() const override { return m_CurrentEvent; }
    void setCurrentEvent(Act e) override { m_CurrentEvent = e; }

    Door initialState;
    std::unique_ptr<Machine> sm;
    std::vector<Change> changes;
    std::function<void(Door, Door, Act)> onChange;

  private:
    // Each label is one state and begins by yielding it, and the routine then waits there for an
    // event. A handled event jumps to a label, whose first yield is the new state. From closed,
    // Push resumes the loop, goes to open and yields Open.
    Machine::Routine Definition() {
        switch (initialState) {
            case Door::Closed:
                goto closed;
            case Door::Open:
                goto open;
            case Door::Locked:
                goto locked;
            case Door::Broken:
                goto broken;
            default:
                // Ends before the first yield, which leaves the machine without a state.
                co_return;
        }
    closed:
        co_yield Door::Closed;
        for (;;) {
            switch (CurrentEvent()) {
                case Act::Push:
                    goto open;
                case Act::Lock:
                    goto locked;
                case Act::Kick:
                    goto broken;
                case Act::Pull:
                    goto closed;  // pulling a closed door shuts it again: a change to itself
                default:
                    break;
            }
            // One unhandled event uses up both yields. The nullopt says that nothing happened, and
            // the repeated state leaves the routine waiting just before the loop's next look at
            // the event. The two must stay together, or the routine falls out of step with the
            // events sent.
            co_yield std::nullopt;
            co_yield Door::Closed;
        }
    open:
        co_yield Door::Open;
        for (;;) {
            if (CurrentEvent() == Act::Pull) goto closed;
            co_yield std::nullopt;
            co_yield Door::Open;
        }
    locked:
        co_yield Door::Locked;
        for (;;) {
            if (CurrentEvent() == Act::Unlock) goto closed;
            if (CurrentEvent() == Act::Kick) goto broken;
            co_yield std::nullopt;
            co_yield Door::Locked;
        }
    broken:
        co_yield Door::Broken;
        // No jump leads out of this loop, so whatever is sent is answered with nullopt, and the
        // state is final.
        for (;;) {
            co_yield std::nullopt;
            co_yield Door::Broken;
        }
    }

    // The first yield comes before any read of this value, so it has no influence on the initial
    // state.
    Act m_CurrentEvent = Act::Push;
};

TEST(EventStateMachine, TheFirstYieldIsTheInitialStateAndIsNotReported) {
    for (Door initial : {Door::Closed, Door::Open, Door::Locked, Door::Broken}) {
        DoorOwner door(initial);
        EXPECT_TRUE(door.sm->hasState());
        EXPECT_EQ(door.sm->CurrentState(), initial);
        EXPECT_TRUE(door.changes.empty());
    }
}

TEST(EventStateMachine, EventsFollowTheTableAndAreStoredOnTheObserver) {
    struct Case {
        Door initial;
        Act e;
        Door after;
        // False when the event is not handled. Pull on a closed door counts as reported although
        // the state stays the same, because the routine jumps to its label and yields Closed
        // instead of nullopt.
        bool reported;
    };
    const Case cases[] = {
        {Door::Closed, Act::Push, Door::Open, true},
        {Door::Closed, Act::Lock, Door::Locked, true},
        {Door::Closed, Act::Unlock, Door::Closed, false},
        {Door::Closed, Act::Pull, Door::Closed, true},
        {Door::Open, Act::Pull, Door::Closed, true},
        {Door::Open, Act::Lock, Door::Open, false},
        {Door::Locked, Act::Push, Door::Locked, false},
        {Door::Locked, Act::Kick, Door::Broken, true},
    };
    for (const Case& c : cases) {
        DoorOwner door(c.initial);
        door.sm->SendEvent(c.e);
        EXPECT_EQ(door.CurrentEvent(), c.e);
        EXPECT_EQ(door.sm->CurrentState(), c.after) << static_cast<int>(c.initial);
        if (c.reported)
            EXPECT_EQ(door.changes, (std::vector<Change>{{c.initial, c.after, c.e}}));
        else
            EXPECT_TRUE(door.changes.empty());
    }
}

TEST(EventStateMachine, AnUnhandledEventLeavesTheStateAsIfItHadNotBeenSent) {
    DoorOwner door(Door::Closed);
    door.sm->SendEvent(Act::Unlock);
    // Sent twice, since a routine left out of step by the first unhandled event would show it only
    // at the next one.
    door.sm->SendEvent(Act::Unlock);
    EXPECT_EQ(door.sm->CurrentState(), Door::Closed);
    door.sm->SendEvent(Act::Push);
    door.sm->SendEvent(Act::Push);  // open ignores a push
    door.sm->SendEvent(Act::Pull);
    EXPECT_EQ(door.sm->CurrentState(), Door::Closed);
    EXPECT_EQ(door.changes, (std::vector<Change>{{Door::Closed, Door::Open, Act::Push},
                                                 {Door::Open, Door::Closed, Act::Pull}}));
}

TEST(EventStateMachine, ATerminalStateAnswersEveryEventWithNothing) {
    DoorOwner door(Door::Closed);
    door.sm->SendEvent(Act::Kick);
    // Removes the change from Closed to Broken, so anything found later comes from the rounds
    // below.
    door.changes.clear();
    for (int round = 0; round < 3; ++round)
        for (Act e : {Act::Push, Act::Pull, Act::Lock, Act::Unlock, Act::Kick})
            door.sm->SendEvent(e);
    EXPECT_EQ(door.sm->CurrentState(), Door::Broken);
    EXPECT_TRUE(door.changes.empty());
}

TEST(EventStateMachine, ANestedSendIsReportedBeforeTheOuterSendReturns) {
    DoorOwner door(Door::Closed);
    // Opening lets the door swing shut at once, from inside the report.
    door.onChange = [&](Door, Door to, Act) {
        // Push yields Open and reports it. The report sends Pull, and that inner send reaches
        // Closed and reports it before the outer send returns, which must then not put Open back
        // as the current state.
        if (to == Door::Open) door.sm->SendEvent(Act::Pull);
    };
    door.sm->SendEvent(Act::Push);
    EXPECT_EQ(door.changes, (std::vector<Change>{{Door::Closed, Door::Open, Act::Push},
                                                 {Door::Open, Door::Closed, Act::Pull}}));
    EXPECT_EQ(door.sm->CurrentState(), Door::Closed) << "the inner transition's state holds";
    EXPECT_EQ(door.CurrentEvent(), Act::Pull);
    door.onChange = nullptr;
    door.sm->SendEvent(Act::Lock);
    EXPECT_EQ(door.sm->CurrentState(), Door::Locked) << "the routine is in step after nesting";
}

TEST(EventStateMachine, AnUnknownInitialStateLeavesTheMachineWithoutAState) {
    DoorOwner door(Door::Unknown);
    EXPECT_FALSE(door.sm->hasState());
    // The routine has already ended, so the event finds nothing to resume and must not produce a
    // state or a report.
    door.sm->SendEvent(Act::Push);
    EXPECT_FALSE(door.sm->hasState());
    EXPECT_TRUE(door.changes.empty());
}

}  // namespace
}  // namespace rc
