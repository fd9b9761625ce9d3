#include <LinearMath/btTransformUtil.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTest.hpp"
#include "engine/physics/BulletMath.hpp"

namespace rc::rigidbody_test {
namespace {

using test::ContactLog;
using test::PhysicsTest;
using Motion = PhysicsTest::Motion;
using Strings = std::vector<std::string>;

constexpr float kStep = 1.0f / 60.0f;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A ball of radius 0.5 floating free: its inertia is 0.4 m r^2 = 0.1 m.
Rigidbody* FreeBall(float mass) {
    Node* n = Node::Create("Ball");
    n->AddComponent<SphereCollider>()->setRadius(0.5f);
    auto* rb = n->AddComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setAngularDrag(0);
    rb->setMass(mass);
    return rb;
}

// ---- force modes ----

struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    Vec3 push;
    Vec3 velocityAfterStep;
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeTheVelocityAsTheModeSays) {
    const ForceCase& c = GetParam();
    Rigidbody* rb = FreeBall(c.mass);
    rb->AddForce(c.push, c.mode);
    Frames(1);
    ExpectNear(rb->velocity(), c.velocityAfterStep);
    Frames(1);
    SCOPED_TRACE("a push lasts one step");
    ExpectNear(rb->velocity(), c.velocityAfterStep);
}

TEST_P(ForceModes, RelativeForcesTurnWithTheBody) {
    const ForceCase& c = GetParam();
    Rigidbody* rb = FreeBall(c.mass);
    rb->setRotation(Quat::Euler(0, 90, 0));  // local +x is world -z, local +z world +x
    rb->AddRelativeForce(c.push, c.mode);
    Frames(1);
    const Vec3& v = c.velocityAfterStep;
    ExpectNear(rb->velocity(), {v.z, v.y, -v.x});
}

TEST_P(ForceModes, TorquesChangeTheAngularVelocityAsTheModeSays) {
    const ForceCase& c = GetParam();
    Rigidbody* rb = FreeBall(c.mass);
    // The same figures as for a force on a body whose inertia equals its mass.
    const float inertia = 0.1f * c.mass;
    const bool massBound = c.mode == ForceMode::Force || c.mode == ForceMode::Impulse;
    rb->AddTorque(massBound ? c.push * (inertia / c.mass) : c.push, c.mode);
    Frames(1);
    ExpectNear(rb->angularVelocity(), c.velocityAfterStep);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModes,
    ::testing::Values(
        // F / m x dt
        ForceCase{"Force", ForceMode::Force, 2, {120, 0, 0}, {1, 0, 0}},
        ForceCase{"ForceHeavy", ForceMode::Force, 8, {120, 0, 0}, {0.25f, 0, 0}},
        // a x dt, whatever the mass
        ForceCase{"Acceleration", ForceMode::Acceleration, 2, {0, 60, 0}, {0, 1, 0}},
        ForceCase{"AccelerationHeavy", ForceMode::Acceleration, 10, {0, 60, 0}, {0, 1, 0}},
        // m v on mass m gives v
        ForceCase{"Impulse", ForceMode::Impulse, 2, {0, 0, 4}, {0, 0, 2}},
        ForceCase{"ImpulseHeavy", ForceMode::Impulse, 4, {0, 0, 4}, {0, 0, 1}},
        // v itself, whatever the mass
        ForceCase{"VelocityChange", ForceMode::VelocityChange, 2, {3, 0, 1}, {3, 0, 1}},
        ForceCase{"VelocityChangeHeavy", ForceMode::VelocityChange, 9, {3, 0, 1}, {3, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, AnImpulseIsThereAtOnceAndForcesWaitForTheStep) {
    Rigidbody* rb = FreeBall(2);
    rb->AddForce({4, 0, 0}, ForceMode::Impulse);
    ExpectNear(rb->velocity(), {2, 0, 0});
    rb->AddForce({0, 120, 0}, ForceMode::Force);
    ExpectNear(rb->velocity(), {2, 0, 0});
    Frames(1);
    ExpectNear(rb->velocity(), {2, 1, 0});
    ExpectNear(rb->position(), Vec3(2, 1, 0) * kStep);
}

TEST_F(RigidbodyTest, KinematicBodiesAndBodiesOutsideTheWorldIgnorePushes) {
    Rigidbody* rb = FreeBall(1);
    rb->setIsKinematic(true);
    rb->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    rb->AddTorque({5, 0, 0}, ForceMode::VelocityChange);
    Frames(1);
    EXPECT_EQ(rb->velocity(), Vec3::zero());
    EXPECT_EQ(rb->position(), Vec3::zero());
    rb->setIsKinematic(false);
    rb->setEnabled(false);
    rb->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    rb->setEnabled(true);
    Frames(1);
    EXPECT_EQ(rb->velocity(), Vec3::zero());
}

TEST_F(RigidbodyTest, MaxAngularVelocityCapsTheSpin) {
    Rigidbody* rb = FreeBall(1);
    EXPECT_EQ(rb->maxAngularVelocity(), 7);
    rb->AddTorque({0, 20, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 7, 1e-4f);
    rb->AddTorque({0, 0, 1000}, ForceMode::Force);
    Frames(1);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 7, 1e-4f);
    rb->setMaxAngularVelocity(20);
    rb->setAngularVelocity({0, 15, 0});
    ExpectNear(rb->angularVelocity(), {0, 15, 0});
}

TEST_F(RigidbodyTest, VelocityAndSpinMoveAndTurnTheNode) {
    Rigidbody* rb = FreeBall(1);
    rb->setVelocity({0, 0, 6});
    rb->setAngularVelocity({0, kPi, 0});  // half a turn a second
    Frames(30);
    ExpectNear(rb->node().position(), {0, 0, 3}, 1e-3f);
    EXPECT_NEAR(Quat::Angle(rb->node().rotation(), Quat::Euler(0, 90, 0)), 0, 0.05f);
    EXPECT_FALSE(rb->node().hasChanged()) << "the written-back pose is not a teleport";
}

// ---- gravity ----

TEST_F(RigidbodyTest, AGravityChangeTakesEffectOnTheNextStep) {
    Rigidbody* rb = Ball("Ball", {0, 100, 0})->attachedRigidbody();
    rb->setAngularDrag(0);
    Frames(1);
    EXPECT_NEAR(rb->velocity().y, -9.81f * kStep, 1e-4f);
    Physics::setGravity({0, -50, 0});
    EXPECT_NEAR(rb->velocity().y, -9.81f * kStep, 1e-4f);
    Frames(1);
    EXPECT_NEAR(rb->velocity().y, (-9.81f - 50) * kStep, 1e-4f);
    // A body that joins later falls the same way.
    Rigidbody* late = Ball("Late", {10, 100, 0})->attachedRigidbody();
    Frames(1);
    EXPECT_NEAR(late->velocity().y, -50 * kStep, 1e-4f);
}

TEST_F(RigidbodyTest, GravityIsAWorldSettingThatOutlivesItsBodies) {
    Physics::setGravity({0, -50, 0});
    Node* n = Node::Create("Ball");
    n->AddComponent<SphereCollider>();
    n->AddComponent<Rigidbody>();
    DestroyImmediate(n);
    EXPECT_EQ(World().bodyCount(), 0u);
    Rigidbody* rb = Ball("Again", {0, 10, 0})->attachedRigidbody();
    Frames(1);
    EXPECT_NEAR(rb->velocity().y, -50 * kStep, 1e-4f);
}

TEST_F(RigidbodyTest, UseGravityAndSleepingBodies) {
    Rigidbody* floating = FreeBall(1);
    Frames(10);
    EXPECT_EQ(floating->velocity(), Vec3::zero());
    floating->setUseGravity(true);
    Frames(1);
    EXPECT_NEAR(floating->velocity().y, -9.81f * kStep, 1e-4f);

    // A body asleep on the ground still gets a gravity change when it wakes.
    Box("Ground", {0, -0.5f, 20}, {4, 1, 4});
    Rigidbody* sleeper = Ball("Sleeper", {0, 0.5f, 20})->attachedRigidbody();
    Frames(240);
    EXPECT_TRUE(sleeper->IsSleeping());
    Physics::setGravity({0, 5, 0});
    sleeper->WakeUp();
    Frames(1);
    EXPECT_NEAR(sleeper->velocity().y, 5 * kStep, 1e-3f);
}

// ---- constraints ----

TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
    Rigidbody* rb = FreeBall(1);
    rb->setConstraints(kFreezePositionY | kFreezeRotationX | kFreezeRotationZ);
    rb->setVelocity({1, 5, 0});
    rb->AddForce({0, 100, 0}, ForceMode::Acceleration);
    rb->AddTorque({3, 3, 3}, ForceMode::VelocityChange);
    Frames(10);
    EXPECT_EQ(rb->position().y, 0);
    EXPECT_NEAR(rb->position().x, 10 * kStep, 1e-4f);
    ExpectNear(rb->angularVelocity(), {0, 3, 0});
    rb->setFreezeRotation(true);
    EXPECT_TRUE(rb->freezeRotation());
    EXPECT_EQ(rb->constraints(), kFreezePositionY | kFreezeRotation);
    ExpectNear(rb->angularVelocity(), Vec3::zero());
}

// ---- kinematic bodies and moved nodes ----

TEST_F(RigidbodyTest, AKinematicBodyFollowsItsNodeAndReportsItsMotion) {
    auto* box = Box("Car", {0, 0, 0}, {1, 1, 1}, Motion::Kinematic);
    Rigidbody* rb = box->attachedRigidbody();
    Frames(1);
    for (int i = 0; i < 3; ++i) {
        box->node().Translate({0, 0, 0.1f}, true);
        Frames(1);
        ExpectNear(rb->velocity(), {0, 0, 6}, 1e-3f);
        EXPECT_FALSE(box->node().hasChanged()) << "the sync read the new pose";
    }
    Frames(1);
    ExpectNear(rb->velocity(), Vec3::zero());
    // Bullet has it where the node is.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0.3f}, Vec3::down(), hit));
    EXPECT_EQ(hit.collider, box);
}

// A kinematic body's velocities over a step are, to the bit, those Bullet works out from its
// two poses, whether the body turns, drives turned, or neither.
struct KinematicMoveCase {
    const char* name;
    Vec3 from, to;
    Vec3 turnFrom, turnTo;  // Euler degrees
};

class KinematicMoves : public PhysicsTest,
                       public ::testing::WithParamInterface<KinematicMoveCase> {};

TEST_P(KinematicMoves, VelocitiesAreBullets) {
    const KinematicMoveCase& c = GetParam();
    auto* box = Box("Car", c.from, {2, 1, 4}, Motion::Kinematic);
    box->node().setRotation(Quat::Euler(c.turnFrom));
    Frames(1);
    box->node().SetPositionAndRotation(c.to, Quat::Euler(c.turnTo));
    Frames(1);
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(ToBt(c.from, Quat::Euler(c.turnFrom)),
                                       ToBt(c.to, Quat::Euler(c.turnTo)), Time::fixedDeltaTime(),
                                       linear, angular);
    const Rigidbody* rb = box->attachedRigidbody();
    EXPECT_EQ(rb->velocity(), FromBt(linear));
    EXPECT_EQ(rb->angularVelocity(), FromBt(angular));
}

INSTANTIATE_TEST_SUITE_P(
    Poses, KinematicMoves,
    ::testing::Values(
        KinematicMoveCase{"DrivingStraight", {2.5f, 0, 10}, {2.5f, 0, 10.1f}, {}, {}},
        KinematicMoveCase{"StandingStill", {-7.5f, 0.3f, 42}, {-7.5f, 0.3f, 42}, {}, {}},
        KinematicMoveCase{"ChangingLanes", {2.5f, 0, 10}, {2.43f, 0, 10.08f}, {}, {}},
        KinematicMoveCase{"DrivingTurned", {0, 0, 0}, {0.1f, 0, 0}, {0, 90, 0}, {0, 90, 0}},
        KinematicMoveCase{"Turning", {1, 2, 3}, {1, 2, 3.1f}, {0, 0, 0}, {0, 10, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, MovingADynamicBodysNodeTeleportsItAndKeepsItsVelocity) {
    Rigidbody* rb = FreeBall(1);
    rb->setVelocity({1, 0, 0});
    Frames(1);
    rb->node().setPosition({10, 2, 0});
    Frames(1);
    ExpectNear(rb->position(), Vec3(10, 2, 0) + Vec3(kStep, 0, 0));
    ExpectNear(rb->velocity(), {1, 0, 0});
}

// Re-parented under a moved, turned and scaled parent, a falling body keeps its world
// pose and its fall; parents of dynamic bodies are written before their children.
TEST_F(RigidbodyTest, ReparentingKeepsTheWorldPoseAndTheMotion) {
    Rigidbody* rb = Ball("Ball", {0, 50, 0})->attachedRigidbody();
    Frames(10);
    const Vec3 before = rb->position();
    const Vec3 velocity = rb->velocity();
    Node* parent = Node::Create("Parent");
    parent->setPosition({3, 4, 5});
    parent->setRotation(Quat::Euler(10, 70, 0));
    parent->setLocalScale({2, 2, 2});
    rb->node().SetParent(parent, true);
    ExpectNear(rb->position(), before);
    Frames(1);
    ExpectNear(rb->velocity(), velocity + Vec3(0, -9.81f * kStep, 0), 1e-3f);
    ExpectNear(rb->position(), before + rb->velocity() * kStep, 1e-3f);

    // A dynamic child of a dynamic parent: both fall, the child keeps its place beside.
    parent->AddComponent<SphereCollider>();
    parent->AddComponent<Rigidbody>();
    rb->node().setPosition(parent->position() + Vec3(5, 0, 0));
    rb->setVelocity({});
    Frames(20);
    ExpectNear(rb->position() - parent->position(), {5, 0, 0}, 1e-3f);
    EXPECT_LT(parent->position().y, 4);
}

// A character-like capsule with frozen rotation walks along a ground box, walks off its
// edge and falls; its collision with the ground ends as it leaves.
class Walker : public Component {
    RC_COMPONENT(Walker, Component)
    void FixedUpdate() override {
        Rigidbody* rb = node().GetComponent<Rigidbody>();
        rb->setVelocity({2, rb->velocity().y, 0});
    }
};

TEST_F(RigidbodyTest, ACapsuleWalksOffTheGroundsEdgeAndFalls) {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 4});
    Node* n = Node::Create("Walker");
    auto* capsule = n->AddComponent<CapsuleCollider>();
    capsule->setCenter({0, 1, 0});
    auto* rb = n->AddComponent<Rigidbody>();
    rb->setFreezeRotation(true);
    ContactLog* log = n->AddComponent<ContactLog>();
    Frames(30);
    EXPECT_NEAR(n->position().y, 0, 0.02f);
    n->AddComponent<Walker>();
    bool onGround = true;
    float lastGroundedX = 0;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        for (const auto& e : log->Take()) {
            if (e == "CollisionExit:Ground") onGround = false;
            if (e == "CollisionEnter:Ground") onGround = true;
        }
        if (onGround) lastGroundedX = n->position().x;
        if (n->position().x < 4.9f) {
            EXPECT_NEAR(n->position().y, 0, 0.02f) << "at x = " << n->position().x;
        }
        EXPECT_EQ(n->rotation(), Quat::identity());
    }
    EXPECT_FALSE(onGround);
    // The round foot rolls over the edge until its centre is a radius beyond it.
    EXPECT_NEAR(lastGroundedX, 5.5f, 0.1f);
    EXPECT_LT(n->position().y, -5);
    EXPECT_GT(n->position().x, 7.5f) << "it kept walking (less the ground's friction)";
}

// ---- mass and shape ----

TEST_F(RigidbodyTest, TheCentreOfMassIsTheSolidsAndMassChangesKeepIt) {
    Node* n = Node::Create("Body");
    auto* rb = n->AddComponent<Rigidbody>();
    rb->setUseGravity(false);
    auto* a = n->AddComponent<BoxCollider>();
    a->setCenter({-1, 0, 0});
    Node* child = Node::Create("Part", n);
    child->setLocalPosition({3, 0, 0});
    child->AddComponent<BoxCollider>()->setCenter({-1, 0, 0});
    ExpectNear(rb->centerOfMass(), {0.5f, 0, 0});
    ExpectNear(rb->worldCenterOfMass(), {0.5f, 0, 0});
    rb->setMass(4);
    ExpectNear(rb->centerOfMass(), {0.5f, 0, 0});
    // A push through the centre of mass does not turn the body.
    rb->AddForce({0, 10, 0}, ForceMode::Impulse);
    Frames(5);
    ExpectNear(rb->angularVelocity(), Vec3::zero());
    ExpectNear(rb->velocity(), {0, 2.5f, 0});
    // A part made a trigger no longer weighs in.
    a->setIsTrigger(true);
    ExpectNear(rb->centerOfMass(), {2, 0, 0});
}

TEST_F(RigidbodyTest, NonPositiveMassIsRefused) {
    Rigidbody* rb = FreeBall(3);
    rb->setMass(0);
    EXPECT_EQ(rb->mass(), 3);
    rb->setMass(-1);
    EXPECT_EQ(rb->mass(), 3);
}

// ---- membership ----

TEST_F(RigidbodyTest, ABodyOutOfTheWorldKeepsItsMotionAndTheNextBodyStartsAfresh) {
    // An off-centre body, moving: its part of the world holds the shape and the centre of mass.
    Node* a = Node::Create("A");
    a->AddComponent<BoxCollider>()->setCenter({1, 0, 0});
    auto* first = a->AddComponent<Rigidbody>();
    first->setUseGravity(false);
    first->setVelocity({0, 0, 2});
    ExpectNear(first->centerOfMass(), {1, 0, 0});
    Frames(2);

    first->setEnabled(false);
    EXPECT_EQ(World().bodyCount(), 0u);
    ExpectNear(first->centerOfMass(), Vec3::zero());
    ExpectNear(first->velocity(), {0, 0, 2});
    first->AddForce({0, 100, 0}, ForceMode::Impulse);  // ignored out of the world
    ExpectNear(first->velocity(), {0, 0, 2});

    // The next body takes the place the first left and none of what it held.
    Node* b = Node::Create("B");
    b->setPosition({10, 0, 0});
    b->AddComponent<SphereCollider>();
    auto* second = b->AddComponent<Rigidbody>();
    second->setUseGravity(false);
    ExpectNear(second->centerOfMass(), Vec3::zero());
    ExpectNear(second->velocity(), Vec3::zero());
    EXPECT_EQ(b->GetComponent<Collider>()->attachedRigidbody(), second);
    EXPECT_EQ(a->GetComponent<Collider>()->attachedRigidbody(), nullptr);

    // Back in, the first has its shape and its motion again, and both move on their own.
    first->setEnabled(true);
    EXPECT_EQ(World().bodyCount(), 2u);
    ExpectNear(first->centerOfMass(), {1, 0, 0});
    ExpectNear(first->velocity(), {0, 0, 2});
    EXPECT_EQ(a->GetComponent<Collider>()->attachedRigidbody(), first);
    const Vec3 before = a->position();
    Frames(30);
    ExpectNear(a->position() - before, {0, 0, 1}, 0.05f);
    ExpectNear(b->position(), {10, 0, 0});
    DestroyImmediate(a);
    ExpectNear(second->velocity(), Vec3::zero());
    EXPECT_EQ(World().bodyCount(), 1u);
}

}  // namespace
}  // namespace rc::rigidbody_test
