/*
 * Casts rays at small arrangements of colliders and checks which one is reported, how far away and
 * with what normal. A table of cases varies mask, trigger handling and range over one fixed row of
 * boxes, and single tests cover hit order, rays starting inside a shape, compound bodies, moved
 * nodes and unusable input. Expected distances run from the ray's origin to the surface, not to
 * the collider's centre. Many queries follow node changes with no frame in between, so they rely
 * on the query itself seeing the current poses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PhysicsTest.hpp"

namespace rc {
namespace {

using test::PhysicsTest;
using Motion = PhysicsTest::Motion;

// ---- masks, triggers and distance ----

// Along the ray from (0, 0, -10) towards +z: a trigger at z = -5 (layer 8), a solid box
// at z = 0 (layer 9) and a ground-like box at z = 5 (default layer). Each face is half a
// unit before the centre.
struct RayCase {
    const char* name;
    // Bit n stands for layer n, so 1 << 8 selects the trigger's layer.
    int mask;
    QueryTriggerInteraction triggers;
    // Matters only when triggers is UseGlobal; Ignore and Collide override it, and the cases set
    // it to the opposite value to show that.
    bool globalHitsTriggers;
    float maxDistance;
    const char* hit;  // node name, or "" for none
    // Not compared when no hit is expected.
    float distance;
};

class RaycastCases : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastCases, FindTheNearestColliderTheQueryAccepts) {
    const RayCase& c = GetParam();
    Box("Trigger", {0, 0, -5}, {1, 1, 1}, Motion::Static, true)->node().setLayer(8);
    Box("Solid", {0, 0, 0})->node().setLayer(9);
    Box("Far", {0, 0, 5}, {1, 1, 1}, Motion::Kinematic);
    Physics::setQueriesHitTriggers(c.globalHitsTriggers);
    RaycastHit hit;
    // The direction has length 2 on purpose: distances must come out in world units, 4.5 to the
    // trigger and not 2.25.
    const bool found =
        Physics::Raycast({0, 0, -10}, {0, 0, 2}, hit, c.maxDistance, c.mask, c.triggers);
    EXPECT_EQ(found, std::string(c.hit) != "");
    // After a miss there is no collider to look at.
    if (!found) return;
    EXPECT_EQ(hit.collider->node().name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, -10 + c.distance, 1e-3f);
    // The normal points back towards the ray's origin.
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
}

constexpr int kAll = Physics::kAllLayers;
constexpr int kNoTrigger = ~(1 << 8);
constexpr int kOnlyDefault = 1;
constexpr float kInf = Physics::kInfinity;
using Q = QueryTriggerInteraction;

// The near faces lie at z = -5.5, -0.5 and 4.5, which from z = -10 gives 4.5, 9.5 and 14.5. Ranges
// 4.4 and 4.6 sit on either side of the first, and 14 falls just short of the last. The names
// become test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Queries, RaycastCases,
    ::testing::Values(
        RayCase{"Everything", kAll, Q::UseGlobal, true, kInf, "Trigger", 4.5f},
        RayCase{"GlobalIgnoresTriggers", kAll, Q::UseGlobal, false, kInf, "Solid", 9.5f},
        RayCase{"IgnoreTriggers", kAll, Q::Ignore, true, kInf, "Solid", 9.5f},
        RayCase{"CollideWithTriggers", kAll, Q::Collide, false, kInf, "Trigger", 4.5f},
        RayCase{"MaskSkipsTriggerLayer", kNoTrigger, Q::Collide, true, kInf, "Solid", 9.5f},
        RayCase{"MaskOnlyDefault", kOnlyDefault, Q::Collide, true, kInf, "Far", 14.5f},
        RayCase{"EmptyMask", 0, Q::Collide, true, kInf, "", 0},
        RayCase{"ShortOfTheTrigger", kAll, Q::Collide, true, 4.4f, "", 0},
        RayCase{"JustReachesTheTrigger", kAll, Q::Collide, true, 4.6f, "Trigger", 4.5f},
        RayCase{"ShortOfTheFarBox", kOnlyDefault, Q::Collide, true, 14, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

using RaycastTest = PhysicsTest;

TEST_F(RaycastTest, TheDefaultMaskLeavesOutIgnoreRaycast) {
    Box("Hidden", {0, 0, 0})->node().setLayer(2);
    Box("Behind", {0, 0, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vec3::forward(), hit));
    EXPECT_EQ(hit.collider->node().name(), "Behind");
    // The range of 100 is there only because the mask comes after it. With all layers allowed, the
    // nearer box on layer 2 is the one found.
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vec3::forward(), hit, 100, Physics::kAllLayers));
    EXPECT_EQ(hit.collider->node().name(), "Hidden");
}

TEST_F(RaycastTest, RaycastAllListsEveryHitNearestFirst) {
    // Created out of order along the ray, so creation order cannot pass for sorting by distance.
    Box("C", {0, 0, 6});
    Box("A", {0, 0, 0});
    Box("T", {0, 0, 3}, {1, 1, 1}, Motion::Static, true);
    Box("Off", {5, 0, 3});
    const auto hits = Physics::RaycastAll({0, 0, -5}, Vec3::forward());
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->node().name(), "A");
    EXPECT_EQ(hits[1].collider->node().name(), "T");
    EXPECT_EQ(hits[2].collider->node().name(), "C");
    EXPECT_NEAR(hits[2].distance, 10.5f, 1e-3f);
    // The surfaces are at 4.5, 7.5 and 10.5, so a range of 7 leaves just A; T would be dropped as
    // a trigger as well.
    EXPECT_EQ(Physics::RaycastAll({0, 0, -5}, Vec3::forward(), 7, Physics::kAllLayers,
                                  QueryTriggerInteraction::Ignore)
                  .size(),
              1u);
}

// Like a character's look down from above its own capsule: a ray that starts inside a
// collider does not see that collider.
TEST_F(RaycastTest, ARayStartingInsideAColliderPassesThroughIt) {
    Node* avatar = Node::Create("Avatar");
    avatar->AddComponent<CapsuleCollider>()->setCenter({0, 1, 0});
    avatar->AddComponent<Rigidbody>()->setUseGravity(false);
    Node* ground = Node::Create("Ground");
    ground->setPosition({0, -0.5f, 0});
    ground->setRotation(Quat::Euler(10, 0, 0));
    ground->AddComponent<BoxCollider>()->setSize({10, 1, 10});
    RaycastHit hit;
    // Starts at (0, 1, 0), the very centre of the capsule.
    ASSERT_TRUE(Physics::Raycast(avatar->position() + Vec3::up(), Vec3::down(), hit));
    EXPECT_EQ(hit.collider->node().name(), "Ground");
    // The ground is tilted by 10 degrees, so the normal must be that of the turned face in world
    // space.
    EXPECT_NEAR(Vec3::Angle(hit.normal, Vec3::up()), 10, 0.01f);
}

TEST_F(RaycastTest, ThePartsOfABodyAreHitOneByOne) {
    Node* body = Node::Create("Body");
    // The parent's single body carries both children's shapes, yet a hit must name the child's own
    // collider and obey the child's layer.
    body->AddComponent<Rigidbody>()->setIsKinematic(true);
    Node* left = Node::Create("Left", body);
    left->setLocalPosition({-2, 0, 0});
    left->AddComponent<BoxCollider>();
    Node* right = Node::Create("Right", body);
    right->setLocalPosition({2, 0, 0});
    right->AddComponent<SphereCollider>();
    // Set after the collider was added, so the later layer change has to reach the queries too.
    right->setLayer(9);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, Vec3::down(), hit));
    EXPECT_EQ(hit.collider->node().name(), "Right");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({-2, 5, 0}, Vec3::down(), hit));
    EXPECT_EQ(hit.collider->node().name(), "Left");
    EXPECT_FALSE(Physics::Raycast({2, 5, 0}, Vec3::down(), hit, 100, 1)) << "Right is on layer 9";
    EXPECT_EQ(hit.collider->node().name(), "Left") << "a miss leaves the hit alone";
}

TEST_F(RaycastTest, QueriesSeeNodesMovedSinceTheLastStep) {
    auto* box = Box("Box", {0, 0, 0});
    // Puts the box into a stepped world at the origin first, so that the move below happens after
    // a step.
    Frames(1);
    box->node().setPosition({10, 0, 0});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::down(), hit));
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, Vec3::down(), hit));
    EXPECT_EQ(hit.collider, box);
    // Disabling takes effect for queries at once, without another frame.
    box->setEnabled(false);
    EXPECT_FALSE(Physics::Raycast({10, 5, 0}, Vec3::down(), hit));
}

// A fast ball: after each step the ray finds it where the step left it.
TEST_F(RaycastTest, QueriesSeeBodiesWhereTheLastStepLeftThem) {
    auto* ball = Ball("Ball", {0, 50, 0}, 0.2f, false);
    // At 60 units a second the ball moves one unit per step, five times its radius, so a pose one
    // step out of date would make the ray miss.
    ball->attachedRigidbody()->setVelocity({0, -60, 0});
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        const float y = ball->node().position().y;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({5, y, 0}, Vec3::left(), hit)) << "at y = " << y;
        EXPECT_EQ(hit.collider, ball);
        // From x = 5 to the ball's surface at x = 0.2.
        EXPECT_NEAR(hit.distance, 4.8f, 1e-3f);
    }
}

TEST_F(RaycastTest, ADegenerateQueryHitsNothing) {
    Box("Box", {0, 0, 0});
    RaycastHit hit;
    // A zero vector has no direction to normalise.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::zero(), hit));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::down(), hit, -1));
    // NaN compares false with everything, so a plain test for a negative range would let it
    // through.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::down(), hit, std::nanf("")));
    // The same ray with a usable range of 5 reaches the box's top at 4.5, so the misses above come
    // from the bad arguments.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vec3::down(), 5));
}

// Without an engine there is no world, and nothing to hit.
TEST(RaycastWithoutWorldTest, HitsNothing) {
    // Uses no fixture, because the fixture would bring an engine and with it a world.
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::down(), hit));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, Vec3::down()).empty());
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
}

}  // namespace
}  // namespace rc
