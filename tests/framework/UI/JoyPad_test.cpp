/*
 * Drives JoyPad and JoyPadEvent through direct calls, without an event system or input, so that
 * each rule can be checked alone. JoyPadEvent remembers which pointer pressed and turns positions
 * into offsets; JoyPad turns offsets into knob positions and callbacks and shows or hides the
 * view. The two point at each other's node, and PadCalls records what comes out. No camera scaling
 * takes part, so offsets are in the same units as the positions passed in.
 */
#include "framework/UI/JoyPad.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/UI/JoyPadEvent.hpp"
#include "framework/UI/JoyPadTestSupport.hpp"
#include "support/EngineTest.hpp"

namespace rc::joy_pad_test {
namespace {

using test::PadCalls;

// The two components on one node, driven by hand: no event system, no input.
class JoyPadPartsTest : public test::EngineTest {
  protected:
    // Both components sit on one node, and the knob is a child of the view, so hiding the view
    // hides the knob too. The callbacks are bound last, once the pad exists.
    JoyPadPartsTest() {
        Node* root = Node::Create("JoyPad");
        view = Node::Create("View", root);
        Node* knob = Node::Create("Ball", view);
        pad = root->AddComponent<JoyPad>();
        pad->joinPadView = view;
        pad->ball = knob->AddComponent<Image>();
        events = root->AddComponent<JoyPadEvent>();
        events->joyPad = pad;
        calls.Bind(*pad);
    }

    // Only the id and the position are filled in; the other fields keep their defaults.
    static PointerEventData Pointer(int id, Vec2 position) {
        PointerEventData data;
        data.pointerId = id;
        data.position = position;
        return data;
    }
    void Press(int id, Vec2 position) {
        PointerEventData data = Pointer(id, position);
        events->OnPointerDown(data);
    }
    void Lift(int id, Vec2 position) {
        PointerEventData data = Pointer(id, position);
        events->OnPointerUp(data);
    }
    Vec2 Knob() const {
        const Vec3 p = pad->ball->node().localPosition();
        return {p.x, p.y};
    }

    Node* view = nullptr;
    JoyPad* pad = nullptr;
    JoyPadEvent* events = nullptr;
    PadCalls calls;
};

void ExpectVec(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

TEST_F(JoyPadPartsTest, ConstantsAndStartingState) {
    EXPECT_EQ(JoyPadEvent::noPointerId, -100);
    EXPECT_FLOAT_EQ(JoyPadEvent::limitMax, 100);
    EXPECT_FLOAT_EQ(JoyPadEvent::limitMin, 20);
    EXPECT_FLOAT_EQ(JoyPad::stayJudgeTime, 0.15f);
    EXPECT_EQ(events->pointerId(), JoyPadEvent::noPointerId);
    EXPECT_TRUE(view->activeSelf());
    // The view is created active and is hidden during the first frame. Tests that check visibility
    // run one frame first, so that this hiding cannot be mistaken for the effect under test.
    Frames(1);
    EXPECT_FALSE(view->activeSelf()) << "hidden before the first frame";
}

TEST_F(JoyPadPartsTest, AbsoluteOffsetsClampToTheKnobRadiusAndVanishInTheDeadZone) {
    struct Case {
        Vec2 finger;
        Vec2 offset;
        const char* what;
    };
    const Vec2 start{500, 500};
    const std::vector<Case> cases = {
        {{650, 500}, {100, 0}, "150 away: clamped to 100, same direction"},
        {{590, 620}, {60, 80}, "150 away on a slant"},
        {{600, 500}, {100, 0}, "exactly 100 passes unchanged"},
        {{560, 580}, {60, 80}, "exactly 100 on a slant"},
        {{550, 500}, {50, 0}, "between the radii: unchanged"},
        {{520, 500}, {20, 0}, "exactly 20 passes unchanged"},
        {{512, 516}, {12, 16}, "exactly 20 on a slant"},
        {{519, 500}, {0, 0}, "19 away: dead zone"},
        {{500, 500}, {0, 0}, "at the press point"},
        {{500, 419}, {0, -81}, "81 below: unchanged"},
    };
    // One press serves the whole table, since an absolute offset is measured from the press point
    // and does not move it. For {590, 620} the raw offset is {90, 120}, length 150; scaled by 100
    // / 150 it becomes {60, 80}. For {512, 516} the length is exactly 20, and the dead zone takes
    // only shorter ones.
    Press(7, start);
    for (const auto& c : cases) ExpectVec(events->GetOffset(c.finger), c.offset, c.what);
}

TEST_F(JoyPadPartsTest, RelativeOffsetsAreTheMovementSinceTheLastOneUnclamped) {
    pad->relativeMode = true;
    Press(0, {300, 300});
    // The finger is 10 away from the press point, but there is no earlier offset to compare with,
    // so the result is zero. From here each call changes the state, and the order of these lines
    // matters.
    ExpectVec(events->GetOffset({310, 300}), {0, 0}, "the first offset after a press");
    ExpectVec(events->GetOffset({810, 300}), {500, 0}, "no clamping");
    ExpectVec(events->GetOffset({811, 300}), {1, 0}, "no dead zone");
    ExpectVec(events->GetOffset({811, 290}), {0, -10}, "");
    // If the lift kept the last position, the next offset would be {400, 400} - {811, 290} =
    // {-411, 110} instead of zero.
    Lift(0, {811, 290});
    Press(0, {100, 100});
    ExpectVec(events->GetOffset({400, 400}), {0, 0}, "a release starts the next press afresh");
    ExpectVec(events->GetOffset({401, 400}), {1, 0}, "");
}

TEST_F(JoyPadPartsTest, SetBallOffsetMovesTheKnobAndReportsTheSteering) {
    struct Case {
        bool relative;
        Vec2 offset;
        Vec2 move;
    };
    const std::vector<Case> cases = {
        {false, {100, 0}, {1, 0}},         {false, {-60, 80}, {-0.6f, 0.8f}},
        {false, {12, 16}, {0.12f, 0.16f}}, {false, {0, 0}, {0, 0}},
        {true, {250, -3}, {250, -3}},
    };
    Frames(1);
    for (const auto& c : cases) {
        pad->relativeMode = c.relative;
        calls.Clear();
        // Hidden again in each round, so that the view can only be active because of the move that
        // follows.
        pad->HideView();
        pad->SetBallOffset(c.offset);
        ASSERT_EQ(calls.moves.size(), 1u);
        // Absolute offsets are divided by the reach of 100, so {-60, 80} reports {-0.6, 0.8}.
        // Relative ones are passed on as they are. In both modes the knob takes the undivided
        // offset.
        ExpectVec(calls.moves[0], c.move, "move");
        EXPECT_EQ(pad->ball->node().localPosition(), (Vec3{c.offset.x, c.offset.y, 0}));
        EXPECT_TRUE(view->activeSelf()) << "a move shows the pad";
        EXPECT_TRUE(calls.stays.empty());
        EXPECT_TRUE(calls.stops.empty());
    }
}

TEST_F(JoyPadPartsTest, StaysAreReportedOnlyOnceTheStayTimeHasPassedInRealTime) {
    Frames(1);
    pad->OnPointerDown();
    EXPECT_TRUE(view->activeSelf());
    // The press has shown the view. Hiding it here lets the checks below tell that an early stay
    // leaves it hidden and a reported one shows it.
    pad->HideView();
    Frames(1, 0.1);
    pad->OnPointerStay({0, 0});
    EXPECT_TRUE(calls.stays.empty()) << "0.1 s after the press";
    EXPECT_FALSE(view->activeSelf());

    // With the time scale at 0 game time stands still, but the wait still runs from 0.1 to 0.2 s
    // and passes the limit of 0.15 s. A paused game therefore does not block stays.
    engine().time().timeScale = 0;
    Frames(1, 0.1);
    pad->OnPointerStay({30, -40});
    ASSERT_EQ(calls.stays.size(), 1u) << "0.2 s of real time after the press, game time frozen";
    ExpectVec(calls.stays[0], {0.3f, -0.4f}, "stays are scaled like moves");
    EXPECT_TRUE(view->activeSelf());
    EXPECT_TRUE(calls.moves.empty());
    EXPECT_EQ(Knob(), (Vec2{0, 0})) << "a stay leaves the knob alone";

    pad->OnPointerDown();
    pad->OnPointerStay({0, 0});
    EXPECT_EQ(calls.stays.size(), 1u) << "every press starts the wait again";
}

TEST_F(JoyPadPartsTest, ReleaseReportsStopsHidesThePadAndCentresTheKnob) {
    Frames(1);
    pad->SetBallOffset({40, 50});
    // The stop value is only divided by 100, not clamped to the knob's reach: 250 becomes 2.5.
    pad->OnPointerUp({250, -100});
    ASSERT_EQ(calls.stops.size(), 1u);
    ExpectVec(calls.stops[0], {2.5f, -1}, "stop");
    EXPECT_FALSE(view->activeSelf());
    EXPECT_EQ(pad->ball->node().localPosition(), (Vec3{0, 0, 0}));
}

TEST_F(JoyPadPartsTest, APadWithoutCallbacksViewOrKnobDoesNothingHarmful) {
    pad->onMove = nullptr;
    pad->onStay = nullptr;
    pad->onStop = nullptr;
    // A whole second passes, well above the stay time of 0.15 s, before the calls without
    // callbacks.
    Frames(1, 1.0);
    pad->SetBallOffset({50, 0});
    pad->OnPointerStay({0, 0});
    pad->OnPointerUp({0, 0});
    EXPECT_FALSE(view->activeSelf());

    // Both references are now empty while the nodes still exist. The calls must skip them, which
    // is why the view stays hidden even after ShowView.
    pad->joinPadView.reset();
    pad->ball.reset();
    pad->OnPointerDown();
    pad->SetBallOffset({50, 0});
    pad->ShowView();
    pad->OnPointerUp({0, 0});
    EXPECT_FALSE(view->activeSelf()) << "the view it no longer knows stays hidden";
}

TEST_F(JoyPadPartsTest, AListenerMayReplaceTheCallbacksWhileItRuns) {
    std::vector<std::string> seen;
    const std::string tag(64, 'x');  // too big to live inside the callback object
    pad->onMove = [this, &seen, tag](Vec2) {
        // This assignment replaces the callback that is running. The tag is read on the next line,
        // so the pad has to keep the running callback and its captures alive until it returns;
        // otherwise the tag would already be destroyed.
        pad->onMove = [&seen](Vec2) { seen.push_back("second"); };
        seen.push_back(tag);
    };
    pad->SetBallOffset({50, 0});
    pad->SetBallOffset({50, 0});
    EXPECT_EQ(seen, (std::vector<std::string>{tag, "second"}));
}

TEST_F(JoyPadPartsTest, TheAvoidRectangleIsOpenAndEmptyUntilSet) {
    struct Case {
        Vec3 point;
        bool inside;
    };
    // The bounds are exclusive, and no number lies strictly between 0 and 0, so even the origin is
    // outside.
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{10, 10, 0}, Vec3{-5, -5, 0}})
        EXPECT_FALSE(events->CheckInAvoidRange(p)) << "left at zeros the rectangle is empty";

    // Set through the pad, which finds the component even while its node is hidden.
    Node* child = Node::Create("Child", &pad->node());
    auto* inner = child->AddComponent<JoyPadEvent>();
    // With the component on the pad's own node gone, the call below can only reach the one on the
    // hidden child.
    DestroyImmediate(events);
    child->SetActive(false);
    // The arguments are the lowest and highest x, then the lowest and highest y. Points on an edge
    // are outside, and z plays no part, as the point with z = 99 shows.
    pad->SetAvoidCheckRange(10, 20, 30, 40);
    const std::vector<Case> cases = {
        {{15, 35, 0}, true},  {{10.01f, 39.99f, 0}, true}, {{10, 35, 0}, false},
        {{20, 35, 0}, false}, {{15, 30, 0}, false},        {{15, 40, 0}, false},
        {{25, 35, 0}, false}, {{15, 35, 99}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inner->CheckInAvoidRange(c.point), c.inside)
            << c.point.x << ", " << c.point.y << ", " << c.point.z;
}

TEST_F(JoyPadPartsTest, EventModeTracksTheFirstPointerUntilItLifts) {
    Frames(1);
    Press(2, {100, 100});
    EXPECT_EQ(events->pointerId(), 2);
    Press(5, {300, 300});
    EXPECT_EQ(events->pointerId(), 2) << "a second pointer is ignored";
    // Measured from {100, 100} this gives 50 to the right. Had the second press replaced the
    // first, it would be measured from {300, 300}.
    ExpectVec(events->GetOffset({150, 100}), {50, 0}, "offsets still from the first press");

    Lift(5, {300, 300});
    EXPECT_TRUE(calls.stops.empty()) << "the other pointer's release";
    EXPECT_EQ(events->pointerId(), 2);

    // The view is shown and the knob moved first, so that the release has something to undo.
    pad->ShowView();
    pad->SetBallOffset({30, 30});
    Lift(2, {150, 100});
    EXPECT_EQ(calls.stops.size(), 1u);
    EXPECT_EQ(events->pointerId(), JoyPadEvent::noPointerId);
    EXPECT_FALSE(view->activeSelf());
    EXPECT_EQ(Knob(), (Vec2{0, 0}));

    Press(5, {300, 300});
    EXPECT_EQ(events->pointerId(), 5) << "free again";
    // In event mode the view appears with the first move instead, through SetBallOffset.
    EXPECT_FALSE(view->activeSelf()) << "a press in event mode does not show the pad";
}

TEST_F(JoyPadPartsTest, DragsOfTheTrackedPointerSteerOnlyInPollingMode) {
    struct Case {
        bool stayStopMode;
        int dragPointer;
        bool steers;
    };
    // Drags steer only when stayStopMode is set and the dragging pointer is the one that pressed.
    // In event mode OnDrag reports nothing, even for the tracked pointer.
    const std::vector<Case> cases = {
        {true, 3, true},
        {true, 4, false},
        {false, 3, false},
    };
    for (const auto& c : cases) {
        pad->stayStopMode = c.stayStopMode;
        calls.Clear();
        Press(3, {100, 100});
        PointerEventData drag = Pointer(c.dragPointer, {160, 100});
        events->OnDrag(drag);
        if (c.steers) {
            ASSERT_EQ(calls.moves.size(), 1u);
            ExpectVec(calls.moves[0], {0.6f, 0}, "drag");
        } else {
            EXPECT_TRUE(calls.moves.empty()) << c.stayStopMode << " " << c.dragPointer;
        }
        // Pointer 3 is released so that the next round's press is tracked afresh instead of being
        // ignored as a second one.
        Lift(3, {100, 100});
    }
}

}  // namespace
}  // namespace rc::joy_pad_test
