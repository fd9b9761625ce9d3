/*
 * Exercises a mover that advances once per physics step by summing velocities made from forces, or
 * by heading for a target. Starting a mover installs a 1/60 s physics step and remembers the one
 * it found; a longer step freezes movement, and destroying the mover puts the remembered step
 * back. Momentary velocities fade and drop out of their list, while continuous ones last until
 * cleared. The fixture resets physics and the fixed step first, then builds movers with or without
 * a rigid body. Since the step is global, the order in which movers are started and destroyed
 * decides what the others can do.
 */
#include "framework/Anim/ZTranslateAnim.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Log.hpp"
#include "framework/Utils/DevelopmentLog.hpp"
#include "support/EngineTest.hpp"

namespace rc::ztranslate_anim_test {
namespace {

// Expected distances are sums of speeds times this value, because one frame makes one step.
constexpr float kStep = 1.0f / 60.0f;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ZTranslateAnimTest : public test::EngineTest {
  protected:
    ZTranslateAnimTest() {
        Physics::ResetSettings();
        // The engine's own step, as a game finds it before anything installs another.
        Time::setFixedDeltaTime(0.02f);
    }
    // Physics settings are global, so they are put back for whatever test runs next.
    ~ZTranslateAnimTest() override { Physics::ResetSettings(); }

    // A started mover; frames of 1/60 s then take one physics step each.
    ZTranslateAnim* Mover(const std::string& name = "Mover") {
        auto* t = Node::Create(name)->AddComponent<ZTranslateAnim>();
        // The mover installs its physics step when it starts, which takes a frame, so tests
        // receive it ready to move.
        Frames(1);
        return t;
    }
    // A started mover on a dynamic ball.
    ZTranslateAnim* BodyMover(bool gravity) {
        Node* n = Node::Create("Body");
        n->AddComponent<SphereCollider>()->setRadius(0.5f);
        n->AddComponent<Rigidbody>()->setUseGravity(gravity);
        auto* t = n->AddComponent<ZTranslateAnim>();
        // With gravity on, this frame already gives the body one step of falling, which later
        // velocity sums have to include.
        Frames(1);
        return t;
    }
    std::function<void()> Note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }

    std::vector<std::string> calls;
};

TEST_F(ZTranslateAnimTest, InstallsAOneSixtiethStepAtStart) {
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    auto* t = Mover();
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), ZTranslateAnim::UseFixedDeltaTime);
    EXPECT_FLOAT_EQ(t->originalFixedDeltaTime, 0.02f);
    EXPECT_FALSE(t->isRigidBody());
}

// The first speed is power divided by mass and each later one is lower by the attenuation, as in 3
// / 2 = 1.5, then 1, then 0.5.
struct MomentaryCase {
    const char* name;
    float power, atten, mass;
    std::vector<float> speeds;  // on consecutive steps, then the velocity is gone
};

class MomentaryForces : public ZTranslateAnimTest,
                        public ::testing::WithParamInterface<MomentaryCase> {};

TEST_P(MomentaryForces, DecayEveryStepAndAreRemovedWhenSpent) {
    const MomentaryCase& c = GetParam();
    auto* t = Mover();
    t->m = c.mass;
    // The direction has length 2, but the speeds expected below are not doubled, so only power and
    // mass set the speed.
    t->AddMomentaryForce(Force({0, 0, 2}, c.power, c.atten));
    float z = 0;
    for (size_t i = 0; i < c.speeds.size(); ++i) {
        SCOPED_TRACE(i);
        Frames(1);
        z += c.speeds[i] * kStep;
        EXPECT_NEAR(t->node().position().z, z, 1e-5);
        // The velocity is removed in the same step that uses its last speed, because fading has
        // then brought it to zero or below. With speeds 3, 2, 1 the list is empty after the third
        // step.
        EXPECT_EQ(t->velocityList().size(), i + 1 < c.speeds.size() ? 1u : 0u);
    }
    Frames(3);
    EXPECT_NEAR(t->node().position().z, z, 1e-5) << "a spent force pushes no more";
}

// The last two cases cover the ends of the range: a remainder of 0.5 is still used in full before
// it is dropped, and a speed of zero occupies one step.
INSTANTIATE_TEST_SUITE_P(
    ZTranslateAnim, MomentaryForces,
    ::testing::Values(MomentaryCase{"ThreeTwoOne", 3, 1, 1, {3, 2, 1}},
                      MomentaryCase{"HeavierAndSlowerToFade", 3, 0.5f, 2, {1.5f, 1, 0.5f}},
                      MomentaryCase{"LastSpeedBelowTheAttenuation", 2.5f, 1, 1, {2.5f, 1.5f, 0.5f}},
                      MomentaryCase{"NoPowerOneStep", 0, 1, 1, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZTranslateAnimTest, ExtraSpeedForOneStepAppliesToMomentaryVelocitiesOnly) {
    auto* t = Mover();
    t->AddMomentaryForce(Force({1, 0, 0}, 3));
    t->AddContinuesForce(Force({0, 0, 1}, 1));
    ZTranslateAnim::AddVelValueForOneFrame(t->velocityList(), 2);
    ZTranslateAnim::AddVelValueForOneFrame(t->continuesVelocityList(), 5);
    Frames(1);
    // The momentary velocity moves at 3 + 2 = 5 for this step, while the 5 added to the continuous
    // list has no effect and z advances at 1.
    ExpectNear(t->node().position(), Vec3{5, 0, 1} * kStep);
    Frames(1);
    // The extra speed is gone again: the next speed is 3 - 1 = 2, not 5 - 1 = 4, so x totals 7.
    ExpectNear(t->node().position(), Vec3{7, 0, 2} * kStep);
    Frames(10);
    SCOPED_TRACE("continuous ones never fade");
    // Only the last momentary speed of 1 remained, making x 8, while z gained 1 in each of the 12
    // steps.
    ExpectNear(t->node().position(), Vec3{8, 0, 12} * kStep);
}

TEST_F(ZTranslateAnimTest, ClearingEmptiesTheChosenLists) {
    auto* t = Mover();
    const auto fill = [t] {
        t->AddMomentaryForce(Force({1, 0, 0}, 30));
        t->AddContinuesForce(Force({1, 0, 0}, 1));
    };
    fill();
    // Each clear comes before any step has run, so the final position shows that the cleared
    // velocities never moved the node.
    t->ClearMomentaryVelocity();
    EXPECT_TRUE(t->velocityList().empty());
    EXPECT_EQ(t->continuesVelocityList().size(), 1u);
    t->ClearContinuesVelocity();
    EXPECT_TRUE(t->continuesVelocityList().empty());
    fill();
    t->ClearVelocity();
    EXPECT_TRUE(t->velocityList().empty());
    EXPECT_TRUE(t->continuesVelocityList().empty());
    Frames(3);
    EXPECT_EQ(t->node().position(), Vec3::zero());
}

TEST_F(ZTranslateAnimTest, MoveToEndsExactlyOnTheTargetWithBothListsEmpty) {
    test::DevelopmentLog development(true);
    LogCapture capture;
    auto* t = Mover();
    t->AddContinuesForce(Force({0, 0, 1}, 1));
    // Losing 0.001 per step, a speed of 100 would last 100,000 steps, so it cannot have faded by
    // itself when the list is found empty.
    t->AddMomentaryForce(Force({0, 1, 0}, 100, 0.001f));
    t->MoveTo({3, 0, 0}, 0.5f, Note("end"));
    EXPECT_TRUE(t->moveToTarget);
    // Four times the move's 0.5 s, so any drift after arrival or a repeated arrival message would
    // show up.
    Frames(120);
    EXPECT_FALSE(t->moveToTarget);
    EXPECT_EQ(t->node().position(), (Vec3{3, 0, 0}));
    EXPECT_TRUE(t->velocityList().empty());
    EXPECT_TRUE(t->continuesVelocityList().empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
    std::vector<std::string> arrived;
    for (const auto& r : capture.records())
        if (r.message.starts_with("arrived!")) arrived.push_back(r.message);
    EXPECT_EQ(arrived, (std::vector<std::string>{
                           "arrived! m_TargetPos:(3.00, 0.00, 0.00)  GetDistance(m_TargetPos):0"}));
}

TEST_F(ZTranslateAnimTest, MoveToArrivesAboutOnTime) {
    auto* t = Mover();
    t->MoveTo({3, 0, 0}, 0.5f, nullptr);
    Frames(15);
    EXPECT_NEAR(t->node().position().x, 1.5f, 0.15f) << "a linear pace: half way at half time";
    // The move takes 30 steps; this goes one past that, leaving room for the arriving step.
    Frames(16);
    EXPECT_FALSE(t->moveToTarget);
    EXPECT_EQ(t->node().position(), (Vec3{3, 0, 0}));
}

TEST_F(ZTranslateAnimTest, MoveToOfZeroTimeArrivesOnTheNextStep) {
    auto* t = Mover();
    t->MoveTo({0, 4, 0}, 0, Note("end"));
    Frames(1);
    EXPECT_EQ(t->node().position(), (Vec3{0, 4, 0}));
    EXPECT_FALSE(t->moveToTarget);
    EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
}

TEST_F(ZTranslateAnimTest, ALongerStepFreezesTheMoverButNotItsCallback) {
    auto* t = Mover();
    // The mover installed 1/60 at its start, so the longer step must be set afterwards to have an
    // effect.
    Time::setFixedDeltaTime(0.02f);
    t->AddContinuesForce(Force({1, 0, 0}, 5));
    t->MoveTo({3, 0, 0}, 0.5f, Note("end"));
    Frames(60);
    EXPECT_EQ(t->node().position(), Vec3::zero());
    EXPECT_EQ(calls, (std::vector<std::string>{"end"})) << "due after 0.5 s whether or not arrived";
    // The callback follows its own timer, so after it has run the move may still be pending.
    EXPECT_TRUE(t->moveToTarget);
}

TEST_F(ZTranslateAnimTest, AFreezeRestartsTheClockOfARunningMove) {
    auto* t = Mover();
    t->ClearVelocity();
    // Paced to move only in the first half of its time: a move whose clock ran on through
    // the freeze would have nothing left to do.
    t->curve = AnimationCurve({{0, 0, 2, 2}, {0.5f, 1, 0, 0}});
    Time::setFixedDeltaTime(0.02f);
    t->MoveTo({3, 0, 0}, 0.5f, nullptr);
    // The freeze lasts a full second, twice the move's duration.
    Frames(60);
    EXPECT_EQ(t->node().position(), Vec3::zero());
    Time::setFixedDeltaTime(ZTranslateAnim::UseFixedDeltaTime);
    Frames(1);
    EXPECT_GT(t->node().position().x, 0.05f);
}

TEST_F(ZTranslateAnimTest, DestroyedMoverPutsBackTheStepItFoundAtItsStart) {
    auto* first = Mover("First");    // found 0.02
    auto* second = Mover("Second");  // found 1/60
    EXPECT_FLOAT_EQ(second->originalFixedDeltaTime, ZTranslateAnim::UseFixedDeltaTime);
    // The second mover remembered the step already installed by the first, so restoring it changes
    // nothing for the first.
    DestroyImmediate(&second->node());
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), ZTranslateAnim::UseFixedDeltaTime);
    first->AddMomentaryForce(Force({1, 0, 0}, 3));
    Frames(1);
    EXPECT_NEAR(first->node().position().x, 3 * kStep, 1e-6) << "the first one still moves";
}

TEST_F(ZTranslateAnimTest, RestoredLongerStepFreezesTheRemainingMovers) {
    auto* first = Mover("First");    // found 0.02
    auto* second = Mover("Second");  // found 1/60
    // Destroyed in the opposite order, the first mover brings back 0.02, which is too long for the
    // second to move. The second later restores its own remembered 1/60, so the final step depends
    // on who goes last.
    DestroyImmediate(&first->node());
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    second->AddContinuesForce(Force({1, 0, 0}, 3));
    Frames(30);
    EXPECT_EQ(second->node().position(), Vec3::zero());
    DestroyImmediate(&second->node());
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), ZTranslateAnim::UseFixedDeltaTime);
}

TEST_F(ZTranslateAnimTest, FindsABodyOnItsNodeOrBelowAtCreation) {
    Node* root = Node::Create("Root");
    Node* child = Node::Create("Child", root);
    child->AddComponent<SphereCollider>();
    child->AddComponent<Rigidbody>();
    // No frame is run here: the search covers child nodes and is done as soon as the component is
    // added.
    EXPECT_TRUE(root->AddComponent<ZTranslateAnim>()->isRigidBody());

    auto* plain = Mover("Plain");
    EXPECT_FALSE(plain->isRigidBody());
    plain->node().AddComponent<SphereCollider>();
    plain->node().AddComponent<Rigidbody>()->setUseGravity(false);
    // A body added after creation is not picked up by itself, so the mode has to be switched by
    // hand.
    plain->setIsRigidBody(true);
    EXPECT_TRUE(plain->isRigidBody());
    plain->AddContinuesForce(Force({2, 0, 0}, 2));
    Frames(1);
    ExpectNear(plain->node().GetComponent<Rigidbody>()->velocity(), {2, 0, 0});
}

TEST_F(ZTranslateAnimTest, HorizontalPushOnABodyKeepsItFallingAnUpwardOneReplacesTheFall) {
    auto* t = BodyMover(true);
    auto* body = t->node().GetComponent<Rigidbody>();
    ASSERT_TRUE(t->isRigidBody());
    t->AddContinuesForce(Force({1, 0, 0}, 2));
    Frames(30);
    EXPECT_NEAR(body->velocity().x, 2, 1e-4);
    // The 31 steps are the one made in BodyMover and the 30 here; gravity adds up because a
    // horizontal push leaves the vertical speed alone.
    EXPECT_NEAR(body->velocity().y, -Physics::gravity().magnitude() * 31 * kStep, 0.02);
    EXPECT_LT(t->node().position().y, -1);

    t->ClearVelocity();
    t->AddContinuesForce(Force({0, 1, 0}, 3));
    Frames(5);
    // The upward speed does not build up over the five steps, nor does gravity: each step starts
    // again from 3.
    EXPECT_NEAR(body->velocity().y, 3 - Physics::gravity().magnitude() * kStep, 1e-3)
        << "set afresh before every step, then one step of gravity";
}

TEST_F(ZTranslateAnimTest, MoveToWithABodyPlacesTheBodyOnTheTarget) {
    auto* t = BodyMover(false);
    t->MoveTo({0, 0, 2}, 0.25f, nullptr);
    Frames(60);
    EXPECT_FALSE(t->moveToTarget);
    // Exact equality is required of the body itself, so arrival has to set its position rather
    // than leave it near the target.
    EXPECT_EQ(t->node().GetComponent<Rigidbody>()->position(), (Vec3{0, 0, 2}));
}

TEST_F(ZTranslateAnimTest, NodeModeWithABodyDoesNotMoveDownTowardsTheTarget) {
    auto* t = BodyMover(false);
    // A kinematic body is not moved by forces or collisions, so any displacement comes from the
    // mover writing to the node.
    t->node().GetComponent<Rigidbody>()->setIsKinematic(true);
    t->setIsRigidBody(false);
    t->MoveTo({3, -3, 0}, 0.5f, nullptr);
    Frames(5);
    EXPECT_GT(t->node().position().x, 0.1f);
    EXPECT_EQ(t->node().position().y, 0) << "the body's own physics handles falling";

    // The same move without a body does go down, which ties the missing descent above to the
    // body's presence.
    auto* plain = Mover("Plain");
    plain->MoveTo({3, -3, 0}, 0.5f, nullptr);
    Frames(5);
    EXPECT_LT(plain->node().position().y, -0.1f);
}

TEST_F(ZTranslateAnimTest, BodyGoneInRigidBodyModeIsReportedAndNothingIsPushed) {
    LogCapture capture;
    auto* t = BodyMover(false);
    // The mover stays in rigid body mode after its body is removed, so the next push finds nothing
    // to act on and logs the node's name.
    DestroyImmediate(t->node().GetComponent<Rigidbody>());
    t->AddMomentaryForce(Force({1, 0, 0}, 3));
    Frames(1);
    EXPECT_EQ(capture.errors(), (std::vector<std::string>{"rigidbody null :Body"}));
    EXPECT_EQ(t->node().position(), Vec3::zero());
    t->MoveTo({1, 0, 0}, 0, nullptr);
    Frames(1);
    EXPECT_EQ(t->node().position(), (Vec3{1, 0, 0})) << "a move to a target still arrives";
}

}  // namespace
}  // namespace rc::ztranslate_anim_test
