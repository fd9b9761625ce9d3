/*
 * Steps position, scale and rotation animations through frames of known length and compares each
 * value with the one worked out from the pacing curve. A call applies the first value immediately
 * and a routine then adds one step per frame in scaled time, while the end action waits separately
 * in real time. Much of the file tests that separation: stopping, destroying or disabling things
 * halts the motion, and the tests record which end actions still arrive. The fixture's callback
 * list keeps their order as well as their number.
 */
#include "framework/Anim/ZTransformAnim.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "support/EngineTest.hpp"

namespace rc::ztransform_anim_test {
namespace {

// Frames of a quarter second: exact in binary, so timers and due times land on known frames.
constexpr double kQuarter = 0.25;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ZTransformAnimTest : public test::EngineTest {
  protected:
    ZTransformAnimTest() {
        anim = Node::Create("Anim")->AddComponent<ZTransformAnim>();
        // Created apart from the animating component's node, so that either one can be destroyed
        // or deactivated without the other.
        target = Node::Create("Target");
        // One frame so the clocks carry a quarter-second step when the animation starts.
        Frames(1, kQuarter);
    }

    std::function<void()> Note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }
    // Replaces the default ease so that the expected values are plain fractions of the way.
    void Linear() { anim->SetCurve(AnimationCurve::Linear(0, 0, 1, 1)); }

    ZTransformAnim* anim = nullptr;
    Node* target = nullptr;
    std::vector<std::string> calls;
};

TEST_F(ZTransformAnimTest, MovesOncePerFrameAlongTheEaseStartingInTheFrameOfTheCall) {
    target->setPosition({0, 0, 0});
    auto handle = anim->MoveTo(target, {8, 0, 0}, 1, Note("end"));
    ASSERT_TRUE(handle.IsRunning());
    // The default pacing is 3t^2 - 2t^3, applied after the frame's step is added.
    const std::vector<float> expected = {8 * 0.15625f, 8 * 0.5f, 8 * 0.84375f, 8.0f};
    // Each value is checked before its frame runs: index 0 is the step made by the call itself,
    // and the full distance is reached after three frames. The fourth frame completes the real
    // second and brings the end action.
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(target->position().x, expected[i]);
        Frames(1, kQuarter);
    }
    EXPECT_EQ(target->position(), (Vec3{8, 0, 0})) << "ends exactly on the target";
    EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
    // A timer that reaches the time exactly takes one more step, past it, before ending.
    EXPECT_TRUE(handle.IsRunning());
    Frames(1, kQuarter);
    EXPECT_FALSE(handle.IsRunning());
    Frames(8, kQuarter);
    EXPECT_EQ(calls.size(), 1u) << "the end action runs once";
}

// Calls its action from its Update, once, when armed.
class CallFromUpdate : public Component {
    RC_COMPONENT(CallFromUpdate, Component)
  public:
    std::function<void()> action;
    void Update() override {
        // The action is emptied before it is called, so later frames find nothing to run and the
        // animation is started only once.
        if (auto call = std::exchange(action, nullptr)) call();
    }
};

TEST_F(ZTransformAnimTest, CalledFromAnUpdateTheFirstValueIsThatFramesAndOneFollowsPerFrame) {
    target->setPosition({0, 0, 0});
    Node::Create("Caller")->AddComponent<CallFromUpdate>()->action = [&] {
        anim->MoveTo(target, {10, 0, 0}, 1, Note("end"));
    };
    // Distance 10 times the ease at each eighth: at t = 0.125 it is 0.046875 - 0.00390625 =
    // 0.04296875, giving 0.4296875. Starting from inside an Update must not add a second step in
    // that same frame, which would show 1.5625 at index 0.
    const std::vector<float> expected = {0.4296875f, 1.5625f, 3.1640625f, 5.0f,
                                         6.8359375f, 8.4375f, 9.5703125f, 10.0f};
    for (size_t i = 0; i < expected.size(); ++i) {
        Frames(1, 0.125);
        EXPECT_NEAR(target->position().x, expected[i], 1e-5f) << "end of frame " << i;
    }
    EXPECT_TRUE(calls.empty()) << "the end action waits a whole second of real time";
    // The call came during the first frame, so one second later is the ninth frame, although the
    // value had arrived in the eighth.
    Frames(1, 0.125);
    EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
}

TEST_F(ZTransformAnimTest, InactiveNodeStartsNothingAndNeverCallsBack) {
    anim->node().SetActive(false);
    target->setPosition({1, 2, 3});
    // Unlike an animation that is stopped later, one refused at the start schedules no end action
    // either.
    auto handle = anim->MoveTo(target, {8, 0, 0}, 0.5f, Note("end"));
    EXPECT_FALSE(handle.IsRunning());
    Frames(8, kQuarter);
    EXPECT_EQ(target->position(), (Vec3{1, 2, 3}));
    EXPECT_TRUE(calls.empty());
}

TEST_F(ZTransformAnimTest, StopAnimSuppressesTheEndActionStopAllAnimDoesNot) {
    auto stopped = anim->MoveTo(target, {8, 0, 0}, 1, Note("stopped"));
    Frames(1, kQuarter);
    // Stopping by handle also cancels the end action that belongs to that handle.
    anim->StopAnim(stopped);
    EXPECT_FALSE(stopped.IsRunning());
    const Vec3 frozen = target->position();

    Node* other = Node::Create("Other");
    anim->ScaleTo(other, {3, 3, 3}, 1, Note("all"));
    Frames(1, kQuarter);
    anim->StopAllAnim();
    const Vec3 scale = other->localScale();

    // These two frames pass the moment when "stopped" would have been due, four frames after its
    // start. "all" was started one frame later, so it is due only on the next frame.
    Frames(2, kQuarter);
    EXPECT_TRUE(calls.empty()) << "not yet due";
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"all"}));
    Frames(4, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"all"}));
    EXPECT_EQ(target->position(), frozen);
    EXPECT_EQ(other->localScale(), scale);
}

TEST_F(ZTransformAnimTest, StoppingOneAnimationKeepsTheOthersCallbacks) {
    auto a = anim->MoveTo(target, {1, 0, 0}, 0.5f, Note("a"));
    anim->ScaleTo(target, {2, 2, 2}, 0.5f, Note("b"));
    // Both animations run on the same node and component, so the cancelled end action has to be
    // picked by handle, not by node.
    anim->StopAnim(a);
    Frames(2, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(ZTransformAnimTest, ZeroTimeSetsTheTargetAtOnceAndCallsBackOnTheNextCheck) {
    // The position is set inside the call, but the end action is never run from within it; it
    // waits for the next frame.
    anim->MoveTo(target, {5, 6, 7}, 0, Note("end"));
    EXPECT_EQ(target->position(), (Vec3{5, 6, 7}));
    EXPECT_TRUE(calls.empty());
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
}

TEST_F(ZTransformAnimTest, ZeroTimeOnAFrameWithoutATimeStepStillArrives) {
    Time::setTimeScale(0);
    // The new scale shows up in the delta time only once a frame has run. Elapsed time and
    // duration are then both zero, so the target cannot be reached by dividing one by the other.
    Frames(1, kQuarter);
    ASSERT_EQ(Time::deltaTime(), 0);
    anim->ScaleTo(target, {2, 2, 2}, 0, nullptr);
    EXPECT_EQ(target->localScale(), (Vec3{2, 2, 2}));
}

TEST_F(ZTransformAnimTest, EulerRotationTurnsEachAngleOnItsOwnTheLongWayRound) {
    Linear();
    target->setEulerAngles({0, 350, 0});
    anim->RotateTo(target, Vec3{0, 10, 0}, 1, nullptr);
    // Angles are interpolated as plain numbers: 350 + (10 - 350) x 0.25 = 265, then 180 half way,
    // passing through the far side.
    EXPECT_NEAR(target->eulerAngles().y, 265, 1e-3);
    Frames(1, kQuarter);
    EXPECT_NEAR(target->eulerAngles().y, 180, 1e-3);
    Frames(2, kQuarter);
    EXPECT_NEAR(target->eulerAngles().y, 10, 1e-3);
}

TEST_F(ZTransformAnimTest, QuaternionRotationTakesTheShortWay) {
    Linear();
    target->setRotation(Quat::Euler(0, 350, 0));
    // The same two headings as in the Euler test, but only 20 degrees apart when interpolated as
    // quaternions, so half way lies at 0.
    anim->RotateTo(target, Quat::Euler(0, 10, 0), 1, nullptr);
    Frames(1, kQuarter);
    EXPECT_NEAR(target->eulerAngles().y, 0, 1e-2) << "half way through 0, not 180";
    Frames(2, kQuarter);
    EXPECT_NEAR(target->eulerAngles().y, 10, 1e-3);
}

TEST_F(ZTransformAnimTest, OvershootingCurveOvershootsPositionsButNotRotations) {
    // Up to 2 half way, back to 1 at the end.
    anim->SetCurve(AnimationCurve({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}}));
    Node* turned = Node::Create("Turned");
    anim->MoveTo(target, {4, 0, 0}, 1, nullptr);
    anim->RotateTo(turned, Quat::Euler(0, 90, 0), 1, nullptr);
    // The call's step and this frame bring the time to 0.5, the peak of the curve, where its value
    // is 2.
    Frames(1, kQuarter);
    EXPECT_FLOAT_EQ(target->position().x, 8) << "start + (target - start) x 2";
    EXPECT_NEAR(turned->eulerAngles().y, 90, 1e-3) << "the weight is clamped to 1";
}

TEST_F(ZTransformAnimTest, LocalAndWorldFormsFollowTheirOwnSpace) {
    Node* parent = Node::Create("Parent");
    parent->setPosition({10, 0, 0});
    parent->setEulerAngles({0, 90, 0});
    Node* local = Node::Create("Local", parent);
    Node* world = Node::Create("World", parent);
    // The last argument selects local space and is left out for world space. Zero durations put
    // each value in place at once, so the two spaces can be compared without running frames.
    anim->MoveTo(local, {1, 2, 3}, 0, nullptr, true);
    anim->MoveTo(world, {1, 2, 3}, 0, nullptr);
    anim->RotateTo(local, Vec3{0, 30, 0}, 0, nullptr, true);
    anim->RotateTo(world, Quat::Euler(0, 30, 0), 0, nullptr);
    ExpectNear(local->localPosition(), {1, 2, 3});
    ExpectNear(world->position(), {1, 2, 3});
    EXPECT_NEAR(local->localEulerAngles().y, 30, 1e-3);
    // The parent's yaw of 90 adds to the local 30, while the world form ends at 30 despite the
    // parent.
    EXPECT_NEAR(local->eulerAngles().y, 120, 1e-3);
    EXPECT_NEAR(world->eulerAngles().y, 30, 1e-3);
}

TEST_F(ZTransformAnimTest, StartsFromWhereTheValueIsWhenCalled) {
    Linear();
    target->setLocalScale({2, 2, 2});
    anim->ScaleTo(target, {6, 2, 2}, 1, nullptr);
    // A quarter of the way from the current 2 to 6 is 2 + 4 x 0.25 = 3.
    EXPECT_FLOAT_EQ(target->localScale().x, 3);
    Frames(3, kQuarter);
    EXPECT_EQ(target->localScale(), (Vec3{6, 2, 2}));
}

TEST_F(ZTransformAnimTest, NaNPositionsAreNotApplied) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    target->setPosition({1, 1, 1});
    // One NaN component is enough to reject the whole position: y and z stay at 1 rather than
    // moving towards 0. The end action is unaffected.
    anim->MoveTo(target, {nan, 0, 0}, 0.5f, Note("end"));
    Frames(3, kQuarter);
    EXPECT_EQ(target->position(), (Vec3{1, 1, 1}));
    EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
}

TEST_F(ZTransformAnimTest, AnimatedNodeDestroyedMidWayIsLeftAloneAndTheEndActionStillRuns) {
    Node* scaled = Node::Create("Scaled");
    Node* turned = Node::Create("Turned");
    anim->MoveTo(target, {4, 0, 0}, 1, Note("move"));
    anim->ScaleTo(scaled, {4, 4, 4}, 1, Note("scale"));
    anim->RotateTo(turned, Vec3{0, 90, 0}, 1, Note("euler"));
    anim->RotateTo(target, Quat::Euler(0, 90, 0), 1, Note("quat"));
    // All four routines are under way and have made their first step, so each kind of setter has
    // to cope with its node disappearing between frames.
    DestroyImmediate(target);
    DestroyImmediate(scaled);
    DestroyImmediate(turned);
    Frames(4, kQuarter);
    // All four are due in the same frame and run in the order in which they were started.
    EXPECT_EQ(calls, (std::vector<std::string>{"move", "scale", "euler", "quat"}));
}

TEST_F(ZTransformAnimTest, NodeGoneBeforeTheStartAnimatesNothing) {
    DestroyImmediate(target);
    // A null node is accepted: nothing is animated, yet the end actions are still scheduled and
    // keep their call order.
    anim->ScaleTo(nullptr, {2, 2, 2}, 0.25f, Note("scale"));
    anim->MoveTo(nullptr, {2, 2, 2}, 0.25f, Note("move"));
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"scale", "move"}));
}

TEST_F(ZTransformAnimTest, DestroyingTheComponentStopsTheMotionButNotTheEndActions) {
    anim->MoveTo(target, {4, 0, 0}, 1, Note("end"));
    Frames(1, kQuarter);
    const Vec3 reached = target->position();
    // End actions outlive the component that scheduled them: one frame has passed here, so "end"
    // comes three frames later, at one full second.
    DestroyImmediate(anim);
    Frames(2, kQuarter);
    EXPECT_EQ(target->position(), reached);
    EXPECT_TRUE(calls.empty());
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
}

TEST_F(ZTransformAnimTest, DisablingTheComponentStopsTheMotion) {
    anim->MoveTo(target, {4, 0, 0}, 1, nullptr);
    const Vec3 reached = target->position();
    anim->setEnabled(false);
    Frames(4, kQuarter);
    EXPECT_EQ(target->position(), reached);
}

TEST_F(ZTransformAnimTest, ValueFollowsScaledTimeAndTheEndActionRealTime) {
    Linear();
    Time::setTimeScale(0.5f);
    // This frame makes the delta time 0.125, the step that the call below will use first.
    Frames(1, kQuarter);
    anim->MoveTo(target, {8, 0, 0}, 1, Note("end"));
    Frames(4, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"end"})) << "one real second has passed";
    // Five steps of 0.125 have been made, one in the call and four in the frames, so the motion is
    // still short of its end when the callback runs.
    EXPECT_FLOAT_EQ(target->position().x, 8 * 0.625f) << "only 0.625 scaled seconds of steps";
    Frames(4, kQuarter);
    EXPECT_FLOAT_EQ(target->position().x, 8);
}

TEST_F(ZTransformAnimTest, ANewAnimationOfTheSameValueTakesOverFromWhereTheOldOneIs) {
    Linear();
    anim->MoveTo(target, {8, 0, 0}, 1, Note("first"));
    // Without this the first routine would go on writing towards 8 alongside the second one. Its
    // end action stays scheduled.
    anim->StopAllAnim();
    anim->MoveTo(target, {0, 0, 0}, 0.5f, Note("second"));
    // The first call moved the target to 8 x 0.25 = 2; the second starts there and covers half of
    // its 0.5 s in its first step, leaving 1.
    EXPECT_FLOAT_EQ(target->position().x, 2 * 0.5f);
    Frames(2, kQuarter);
    EXPECT_EQ(target->position(), Vec3::zero());
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    // "first" is due one second after its own start, so it arrives after "second" even though it
    // was started earlier.
    Frames(2, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
}

// The generic form with a value the interpolation knows nothing about.
class TextAnim : public AnimBase {
    RC_COMPONENT(TextAnim, AnimBase)

  public:
    using AnimBase::PlayAnim;
};

TEST_F(ZTransformAnimTest, GenericAnimationOfAnyValueAndMissingFunctions) {
    auto* text = anim->node().AddComponent<TextAnim>();
    std::string shown = "start";
    auto handle = text->PlayAnim<std::string>(
        "end", 0.5f,
        [](const std::string& a, const std::string& b, float e) { return e < 1 ? a + ">" : b; },
        [&](const std::string& s) { shown = s; }, [&] { return shown; }, Note("text"));
    // The first step is half of the 0.5 s, so the weight is below 1 and the function returns the
    // start text with ">" added.
    EXPECT_EQ(shown, "start>");
    Frames(1, kQuarter);
    EXPECT_EQ(shown, "end");
    EXPECT_TRUE(handle.IsRunning()) << "the last step is the one past the time";

    auto idle = text->PlayAnim<std::string>(
        "x", 0.25f, nullptr, [&](const std::string& s) { shown = s; }, [&] { return shown; },
        Note("idle"));
    EXPECT_FALSE(idle.IsRunning()) << "without an interpolation the routine ends at once";
    Frames(1, kQuarter);
    EXPECT_EQ(shown, "end");
    // "idle" started one frame later with half the duration, so both fall due in this frame, in
    // the order of their calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"text", "idle"}));
}

}  // namespace
}  // namespace rc::ztransform_anim_test
