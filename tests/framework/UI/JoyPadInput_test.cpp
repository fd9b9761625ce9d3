/*
 * Feeds mouse and touch input through whole engine frames and checks what a pad reports, where its
 * knob sits and whether its view shows. With stayStopMode set the pad polls for a press anywhere
 * on open screen; without it, the pad follows the pointer events that JoyPadEvent receives on the
 * pad's own graphic. Input positions are screen pixels, but polling measures in UI-camera units,
 * two to a pixel, while event mode measures in pixels, so the same drag gives different numbers.
 * The reports collect in calls, which a test clears when it needs a fresh count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/UI/JoyPad.hpp"
#include "framework/UI/JoyPadEvent.hpp"
#include "framework/UI/JoyPadTestSupport.hpp"

namespace rc::joy_pad_input_test {
namespace {

// The view hangs 420 canvas units above the middle of the bottom edge. On the 540 pixel wide
// screen, at two units to a pixel, that is 270 across and 210 up, which gives kPadCentre.
class JoyPadInputTest : public test::JoyPadTest {
  protected:
    // Open screen, away from the pad's view and from every button the tests add.
    static constexpr Vec2 kOpen{100, 700};
    // The centre of the pad (and its view) on screen.
    static constexpr Vec2 kPadCentre{270, 210};
};

void ExpectVec(Vec2 actual, Vec2 expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(JoyPadInputTest, PollingAPressAnywhereShowsThePadAndSteersFromThePressPoint) {
    JoyPad* pad = MakePad(true, false);
    // The first frame hides the view, so it must pass before a press can be seen to show it.
    Idle(1);
    EXPECT_FALSE(ViewShown(*pad));

    MouseFrame(kOpen, 1);
    EXPECT_TRUE(ViewShown(*pad));
    EXPECT_TRUE(calls.moves.empty()) << "the press itself does not steer";

    MouseFrame(kOpen + Vec2{30, 0});
    ASSERT_EQ(calls.moves.size(), 1u);
    ExpectVec(calls.moves[0], {0.6f, 0}, "30 pixels are 60 UI-camera units");
    ExpectVec(Knob(*pad), {60, 0});

    // 75 pixels are 150 units. The offset is cut to the knob's reach of 100 and divided by 100 for
    // the report, while the knob itself gets the undivided 100.
    MouseFrame(kOpen + Vec2{0, 75});
    ASSERT_EQ(calls.moves.size(), 2u);
    ExpectVec(calls.moves[1], {0, 1}, "150 units up: clamped");
    ExpectVec(Knob(*pad), {0, 100});

    MouseFrame(kOpen + Vec2{0, 75}, 0);
    EXPECT_EQ(calls.stops.size(), 1u);
    EXPECT_FALSE(ViewShown(*pad));
    ExpectVec(Knob(*pad), {0, 0});

    // Frames after the release must add nothing: the stop is reported once, and an idle pad sends
    // neither moves nor stays.
    Idle(3);
    EXPECT_EQ(calls.moves.size(), 2u);
    EXPECT_EQ(calls.stops.size(), 1u);
    EXPECT_TRUE(calls.stays.empty());
}

TEST_F(JoyPadInputTest, PollingAFingerRestingInTheDeadZoneStaysOnlyAfterTheStayTime) {
    JoyPad* pad = MakePad(true, false);
    Idle(1);
    MouseFrame(kOpen, 1);
    MouseFrame(kOpen + Vec2{25, 0});
    ASSERT_EQ(calls.moves.size(), 1u);
    ExpectVec(Knob(*pad), {50, 0});

    // Five pixels are 10 units, inside the dead zone of 20. The frames are longer than usual so
    // that the 0.15 s wait ends between two of them: about 0.07, 0.12 and 0.17 s after the press.
    FrameFor(0.05, [&] { Input::FeedMouseMove(kOpen + Vec2{5, 0}); });
    // Nothing is fed here, so the button stays down and the finger rests where it was.
    FrameFor(0.05, [] {});
    EXPECT_TRUE(calls.stays.empty()) << "about 0.12 s after the press";
    EXPECT_EQ(calls.moves.size(), 1u) << "the dead zone raises no move";
    ExpectVec(Knob(*pad), {50, 0}, "the knob keeps its last place");

    FrameFor(0.05, [] {});
    ASSERT_EQ(calls.stays.size(), 1u) << "about 0.17 s after the press";
    ExpectVec(calls.stays[0], {0, 0});
    FrameFor(0.05, [] {});
    EXPECT_EQ(calls.stays.size(), 2u) << "every frame in the dead zone";
    EXPECT_EQ(calls.moves.size(), 1u);
    ExpectVec(Knob(*pad), {50, 0});
    EXPECT_TRUE(ViewShown(*pad));
}

TEST_F(JoyPadInputTest, PollingRelativeOutputIsTheMovementOfEachFrame) {
    JoyPad* pad = MakePad(true, true);
    Idle(1);
    MouseFrame(kOpen, 1);
    // In relative mode the first offset after a press only records where the finger is. The 3
    // pixels already moved are therefore reported as zero.
    MouseFrame(kOpen + Vec2{3, 0});
    ASSERT_EQ(calls.moves.size(), 1u);
    ExpectVec(calls.moves[0], {0, 0}, "the first frame after the press");

    MouseFrame(kOpen + Vec2{203, 0});
    ASSERT_EQ(calls.moves.size(), 2u);
    ExpectVec(calls.moves[1], {400, 0}, "unclamped, not divided");
    ExpectVec(Knob(*pad), {400, 0});

    // Half a pixel is one unit, which absolute mode would drop as dead zone.
    MouseFrame(kOpen + Vec2{203.5f, 0});
    MouseFrame(kOpen + Vec2{203.5f, 0});
    ASSERT_EQ(calls.moves.size(), 4u);
    ExpectVec(calls.moves[2], {1, 0}, "no dead zone");
    ExpectVec(calls.moves[3], {0, 0}, "standing still is a zero move, not a stay");
    EXPECT_TRUE(calls.stays.empty());

    // The release must forget the last position. If it were kept, the move to 50 would be measured
    // from 203.5 and report (50 - 203.5) * 2 = -307 instead of zero.
    MouseFrame(kOpen + Vec2{203.5f, 0}, 0);
    MouseFrame(kOpen, 1);
    MouseFrame(kOpen + Vec2{50, 0});
    ASSERT_EQ(calls.moves.size(), 5u);
    ExpectVec(calls.moves[4], {0, 0}, "each press starts afresh");
}

TEST_F(JoyPadInputTest, PollingPressesOnOtherUiAreIgnoredWhileTheyStayThere) {
    struct Case {
        const char* what;
        Vec2 press;
        bool steers;
    };
    JoyPad* pad = MakePad(true, false);
    // 200 canvas units are 100 pixels, so each button reaches 50 pixels from its centre and the
    // drags of up to 40 pixels below stay on it.
    MakeButton("Button", {400, 800}, {200, 200});
    Image* labelled = MakeButton("Labelled", {400, 500}, {200, 200});
    // The label fills its button, so one press hits two graphics. The pad must refuse that as it
    // refuses a single hit.
    MakeBox(&labelled->node(), "Label", {200, 200});
    const std::vector<Case> cases = {
        {"open screen", kOpen, true},
        {"a button: one foreign hit", {400, 800}, false},
        {"a button and its label: two hits", {400, 500}, false},
    };
    Idle(1);
    for (const auto& c : cases) {
        calls.Clear();
        MouseFrame(c.press, 1);
        MouseFrame(c.press + Vec2{20, 0});
        MouseFrame(c.press + Vec2{40, 10});
        EXPECT_EQ(ViewShown(*pad), c.steers) << c.what;
        MouseFrame(c.press + Vec2{40, 10}, 0);
        EXPECT_EQ(calls.moves.size(), c.steers ? 2u : 0u) << c.what;
        EXPECT_EQ(calls.stops.size(), c.steers ? 1u : 0u) << c.what;
        EXPECT_FALSE(ViewShown(*pad)) << c.what;
    }
}

// A press the pad did not take (it went down on a start area that then went away) steers
// from where the pad first sees the held finger, not from an earlier press point.
TEST_F(JoyPadInputTest, PollingAFingerHeldFromAVanishedButtonStartsAfreshWhereItIs) {
    JoyPad* pad = MakePad(true, false);
    Idle(1);
    // This first press and release give the pad an old press point at kOpen. If it were used
    // again, the later drag would be measured from there and not give the straight upward 0.6.
    MouseFrame(kOpen, 1);
    MouseFrame(kOpen, 0);
    Image* startArea = MakeButton("StartArea", {400, 800}, {200, 200});
    Idle(1);
    calls.Clear();
    MouseFrame({400, 800}, 1);
    EXPECT_FALSE(ViewShown(*pad)) << "the press is the start area's";
    startArea->node().SetActive(false);
    // The finger has not moved, yet the pad takes it over in this frame, so this position becomes
    // the origin.
    MouseFrame({400, 800});
    EXPECT_TRUE(ViewShown(*pad)) << "the held finger is the pad's now";
    EXPECT_TRUE(calls.moves.empty());
    MouseFrame({400, 830});
    ASSERT_EQ(calls.moves.size(), 1u);
    ExpectVec(calls.moves[0], {0, 0.6f}, "30 pixels up from where the pad took the finger");
}

TEST_F(JoyPadInputTest, PollingASecondFingerInTheAvoidRectangleKeepsThePressAlive) {
    struct Case {
        bool rangeSet;
        bool released;
    };
    const Vec2 attack{450, 100};
    // The point {450, 100} lies inside the rectangle 400 to 500 by 50 to 150. In the first case
    // that keeps the press alive after the first finger lifts; in the second the rectangle is
    // empty and the lift counts as a release.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.rangeSet ? "rectangle set" : "rectangle left at zeros");
        JoyPad* pad = MakePad(true, false);
        if (c.rangeSet) pad->SetAvoidCheckRange(400, 500, 50, 150);
        calls.Clear();
        Idle(1);
        TouchFrame(0, kOpen, TouchPhase::Began);
        TouchFrame(0, kOpen + Vec2{40, 0}, TouchPhase::Moved);
        ASSERT_EQ(calls.moves.size(), 1u);
        ExpectVec(calls.moves[0], {0.8f, 0});
        TouchFrame(1, attack, TouchPhase::Began);
        TouchFrame(0, kOpen + Vec2{40, 0}, TouchPhase::Ended);
        if (c.released) {
            ASSERT_EQ(calls.stops.size(), 1u);
            // The stop carries the screen position of the remaining finger divided by 100, here
            // {4.5, 1}, and not an offset from the press point.
            ExpectVec(calls.stops[0], attack / 100, "released where the second finger is");
            EXPECT_FALSE(ViewShown(*pad));
        } else {
            EXPECT_TRUE(calls.stops.empty());
            EXPECT_TRUE(ViewShown(*pad));
        }
        // Both rounds share calls and the input state. The second finger must lift and the pad
        // must be gone at once, or the next round would start with a held touch and two pads
        // reporting.
        TouchFrame(1, attack, TouchPhase::Ended);
        Idle(1);
        DestroyImmediate(&pad->node());
    }
}

TEST_F(JoyPadInputTest, EventModeFollowsOnlyTheFingerThatPressedThePadInScreenPixels) {
    // The pad's own graphic is 400 units or 200 pixels square, so it covers 170 to 370 across and
    // 110 to 310 up. kOpen lies outside it.
    JoyPad* pad = MakePad(false, false, true);
    auto* events = pad->GetComponent<JoyPadEvent>();
    Idle(1);

    TouchFrame(0, kOpen, TouchPhase::Began);
    TouchFrame(0, kOpen + Vec2{60, 0}, TouchPhase::Moved);
    TouchFrame(0, kOpen + Vec2{60, 0}, TouchPhase::Ended);
    EXPECT_TRUE(calls.moves.empty()) << "a press off the pad is not the pad's";
    EXPECT_TRUE(calls.stops.empty());
    EXPECT_FALSE(ViewShown(*pad));

    TouchFrame(0, kPadCentre, TouchPhase::Began);
    EXPECT_EQ(events->pointerId(), 0);
    TouchFrame(0, kPadCentre, TouchPhase::Stationary);
    ASSERT_FALSE(calls.moves.empty());
    ExpectVec(calls.moves.back(), {0, 0}, "the dead zone is reported as a zero move");
    EXPECT_TRUE(ViewShown(*pad)) << "shown by the first move";

    // This point is 50 pixels beyond the pad's edge. A press that began on the pad goes on
    // steering there.
    TouchFrame(0, kPadCentre + Vec2{150, 0}, TouchPhase::Moved);
    ExpectVec(calls.moves.back(), {1, 0}, "150 pixels: clamped");
    ExpectVec(Knob(*pad), {100, 0});

    TouchFrame(1, kPadCentre + Vec2{0, 40}, TouchPhase::Began);
    TouchFrame(1, kPadCentre + Vec2{0, 40}, TouchPhase::Ended);
    EXPECT_EQ(events->pointerId(), 0) << "the second finger changes nothing";
    EXPECT_TRUE(calls.stops.empty());
    ExpectVec(calls.moves.back(), {1, 0});

    // Event mode does not double pixels into units: 30 pixels give 0.3, where polling would give
    // 0.6.
    TouchFrame(0, kPadCentre + Vec2{0, 30}, TouchPhase::Moved);
    ExpectVec(calls.moves.back(), {0, 0.3f}, "30 screen pixels");
    const size_t moves = calls.moves.size();
    EXPECT_TRUE(calls.stays.empty()) << "no stays in event mode";

    TouchFrame(0, kPadCentre + Vec2{0, 30}, TouchPhase::Ended);
    EXPECT_EQ(calls.stops.size(), 1u);
    EXPECT_EQ(events->pointerId(), JoyPadEvent::noPointerId);
    EXPECT_FALSE(ViewShown(*pad));
    ExpectVec(Knob(*pad), {0, 0});
    Idle(2);
    EXPECT_EQ(calls.moves.size(), moves);
}

TEST_F(JoyPadInputTest, EventModeAButtonLyingOverThePadHoldsTheKnobAndKeepsItsPresses) {
    JoyPad* pad = MakePad(false, false, true);
    auto* events = pad->GetComponent<JoyPadEvent>();
    const Vec2 button{330, 210};
    // The button covers 310 to 350 across, well inside the pad's right edge at 370. A finger on it
    // is over both graphics, while the drag to 300 below still touches the pad alone.
    MakeButton("Attack", button, {80, 80});
    Idle(1);

    TouchFrame(0, kPadCentre, TouchPhase::Began);
    TouchFrame(0, kPadCentre + Vec2{30, 0}, TouchPhase::Moved);
    ExpectVec(calls.moves.back(), {0.3f, 0});
    const size_t moves = calls.moves.size();
    // Without the hold this would report 0.6. The pointer stays tracked meanwhile, so steering
    // resumes from the old press point once the finger leaves the button.
    TouchFrame(0, button, TouchPhase::Moved);
    TouchFrame(0, button + Vec2{0, 10}, TouchPhase::Moved);
    EXPECT_EQ(calls.moves.size(), moves) << "over the button and the pad: two hits";
    ExpectVec(Knob(*pad), {30, 0});
    TouchFrame(0, kPadCentre + Vec2{-40, 0}, TouchPhase::Moved);
    ExpectVec(calls.moves.back(), {-0.4f, 0}, "off the button again");
    TouchFrame(0, kPadCentre + Vec2{-40, 0}, TouchPhase::Ended);
    ASSERT_EQ(calls.stops.size(), 1u);

    calls.Clear();
    TouchFrame(0, button, TouchPhase::Began);
    EXPECT_EQ(events->pointerId(), JoyPadEvent::noPointerId) << "the button took the press";
    // Sliding from the button onto the pad does not start a press, because the pad tracks a
    // pointer only from its own pointer-down.
    TouchFrame(0, kPadCentre, TouchPhase::Moved);
    TouchFrame(0, kPadCentre, TouchPhase::Ended);
    EXPECT_TRUE(calls.moves.empty());
    EXPECT_TRUE(calls.stops.empty());
}

}  // namespace
}  // namespace rc::joy_pad_input_test
