#include "engine/physics/BoxOverlap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "PhysicsTest.hpp"
#include "engine/physics/BulletMath.hpp"

namespace rc::box_overlap_test {
namespace {

using test::ContactLog;
using test::PhysicsTest;
using Motion = PhysicsTest::Motion;
using Strings = std::vector<std::string>;

struct Pose {
    Vec3 position;
    Vec3 euler;  // degrees
    Vec3 size;   // whole extents
};

btTransform ToTransform(const Pose& p) {
    return ToBt(p.position, Quat::Euler(p.euler));
}

// Bullet's own answer, as the world had it before: Bullet's box-box contact generator runs on
// the two boxes, and they overlap when it leaves a point at a distance of 0 or less.
class BulletBoxes {
  public:
    BulletBoxes() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {}

    bool Overlap(const btTransform& a, const btBoxShape& boxA, const btTransform& b,
                 const btBoxShape& boxB) {
        btCollisionObject oa, ob;
        oa.setCollisionShape(const_cast<btBoxShape*>(&boxA));
        ob.setCollisionShape(const_cast<btBoxShape*>(&boxB));
        oa.setWorldTransform(a);
        ob.setWorldTransform(b);
        world_.addCollisionObject(&oa);
        world_.addCollisionObject(&ob);
        world_.performDiscreteCollisionDetection();
        bool overlap = false;
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j)
                overlap = overlap || m->getContactPoint(j).getDistance() <= 0;
        }
        world_.removeCollisionObject(&oa);
        world_.removeCollisionObject(&ob);
        return overlap;
    }

  private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
};

// Both answers for two posed boxes, with the half extents Bullet's shapes carry.
struct Answers {
    bool ours;
    bool bullet;
};

Answers Ask(const Pose& a, const Pose& b) {
    static BulletBoxes bullet;
    const btBoxShape boxA(ToBt(a.size * 0.5f));
    const btBoxShape boxB(ToBt(b.size * 0.5f));
    const btTransform ta = ToTransform(a), tb = ToTransform(b);
    return {BoxesOverlap(ta, boxA.getHalfExtentsWithMargin(), tb, boxB.getHalfExtentsWithMargin()),
            bullet.Overlap(ta, boxA, tb, boxB)};
}

// ---- against Bullet, pose by pose ----

struct PoseCase {
    const char* name;
    Pose a, b;
    bool overlap;
};

class BoxesAgainstBullet : public ::testing::TestWithParam<PoseCase> {};

TEST_P(BoxesAgainstBullet, SameAnswerInEitherOrder) {
    const PoseCase& c = GetParam();
    const Answers ab = Ask(c.a, c.b);
    EXPECT_EQ(ab.bullet, c.overlap) << "Bullet's answer";
    EXPECT_EQ(ab.ours, c.overlap);
    EXPECT_EQ(Ask(c.b, c.a).ours, c.overlap) << "with the boxes swapped";
}

constexpr Vec3 kUnit{1, 1, 1};
constexpr Vec3 kNoTurn{0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Poses, BoxesAgainstBullet,
    ::testing::Values(
        PoseCase{
            "ApartAlongX", {{0, 0, 0}, kNoTurn, kUnit}, {{1.01f, 0, 0}, kNoTurn, kUnit}, false},
        PoseCase{"OverlappingAlongX",
                 {{0, 0, 0}, kNoTurn, kUnit},
                 {{0.99f, 0, 0}, kNoTurn, kUnit},
                 true},
        PoseCase{"ApartOnTheDiagonalOnly",
                 {{0, 0, 0}, kNoTurn, kUnit},
                 {{1.01f, 0.99f, 0.99f}, kNoTurn, kUnit},
                 false},
        PoseCase{"OneInsideTheOther",
                 {{0, 0, 0}, kNoTurn, {4, 4, 4}},
                 {{0.5f, 0.3f, -0.2f}, {10, 20, 30}, kUnit},
                 true},
        PoseCase{"TheSameBox", {{1, 2, 3}, {5, 6, 7}, kUnit}, {{1, 2, 3}, {5, 6, 7}, kUnit}, true},
        PoseCase{"FlatInsideAThickOne",
                 {{0, 0, 0}, kNoTurn, {10, 0.0002f, 10}},
                 {{0, 0, 0}, {0, 45, 0}, kUnit},
                 true},
        // Turned 45 degrees about y, the cube reaches 0.707 along x.
        PoseCase{"TurnedEdgeIntoAFace",
                 {{0, 0, 0}, kNoTurn, kUnit},
                 {{1.197f, 0, 0}, {0, 45, 0}, kUnit},
                 true},
        PoseCase{"TurnedEdgeShortOfAFace",
                 {{0, 0, 0}, kNoTurn, kUnit},
                 {{1.217f, 0, 0}, {0, 45, 0}, kUnit},
                 false},
        // One cube turned about z, the other about x: their edges cross at y = 1.414, where
        // no face separates them and only the axis across both edges does.
        PoseCase{"CrossingEdgesApart",
                 {{0, 0, 0}, {0, 0, 45}, kUnit},
                 {{0, 1.424f, 0}, {45, 0, 0}, kUnit},
                 false},
        PoseCase{"CrossingEdgesOverlapping",
                 {{0, 0, 0}, {0, 0, 45}, kUnit},
                 {{0, 1.404f, 0}, {45, 0, 0}, kUnit},
                 true},
        // A vehicle's side checker and a vehicle in the next lane.
        PoseCase{"CheckerBesideAVehicle",
                 {{-5, 1, 5}, kNoTurn, {1, 1, 10}},
                 {{0, 1, 0}, kNoTurn, {2.5f, 2, 5}},
                 false},
        PoseCase{"CheckerOverAVehicle",
                 {{-5, 1, 5}, kNoTurn, {1, 1, 10}},
                 {{-4.2f, 1, 0}, kNoTurn, {2.5f, 2, 5}},
                 true},
        PoseCase{"TurnedCheckerReachingAVehicle",
                 {{-5, 1, 5}, {0, 30, 0}, {1, 1, 10}},
                 {{-1, 1, 7}, kNoTurn, {2.5f, 2, 5}},
                 true},
        // The slab's face is turned 30 degrees about x; the cube reaches 0.68 towards it.
        PoseCase{"TiltedSlabUnderACube",
                 {{0, 0, 0}, {30, 0, 0}, {4, 0.2f, 4}},
                 {{0, 0.95f, 0}, kNoTurn, kUnit},
                 false},
        // Touching: faces meeting over an area overlap, edges or corners alone do not.
        PoseCase{"FaceOnFace", {{0, 0, 0}, kNoTurn, kUnit}, {{1, 0, 0}, kNoTurn, kUnit}, true},
        PoseCase{"OffsetFaces", {{0, 0, 0}, kNoTurn, kUnit}, {{0, 1, 0.5f}, kNoTurn, kUnit}, true},
        PoseCase{"SmallFaceOnABigOne",
                 {{0, 0, 0}, kNoTurn, {2, 2, 2}},
                 {{0.25f, 1.5f, -0.5f}, kNoTurn, kUnit},
                 true},
        PoseCase{"EdgeOnEdge", {{0, 0, 0}, kNoTurn, kUnit}, {{1, 1, 0}, kNoTurn, kUnit}, false},
        PoseCase{"EdgeAlongARim",
                 {{0, 0, 0}, kNoTurn, kUnit},
                 {{1.5f, 1, 0}, kNoTurn, {2, 1, 1}},
                 false},
        PoseCase{
            "CornerOnCorner", {{0, 0, 0}, kNoTurn, kUnit}, {{1, -1, 1}, kNoTurn, kUnit}, false},
        // A vehicle's trigger box and the side checker of one a lane away, bumper to bumper.
        PoseCase{"VehicleTouchingAChecker",
                 {{-2.5f, 1, 110}, kNoTurn, {2.5f, 2, 5}},
                 {{-2.5f, 1, 117.5f}, kNoTurn, {1, 1, 10}},
                 true},
        PoseCase{"TiltedSlabThroughACube",
                 {{0, 0, 0}, {30, 0, 0}, {4, 0.2f, 4}},
                 {{0, 1.05f, -0.5f}, kNoTurn, kUnit},
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// Random poses and sizes, leaving out those within a millimetre of touching: there the
// answer is rounding's.
TEST(BoxOverlapTest, AgreesWithBulletOnRandomPoses) {
    std::mt19937 random(20261223);
    std::uniform_real_distribution<float> place(-2, 2), turn(0, 360), extent(0.05f, 3);
    int overlapping = 0, apart = 0;
    for (int i = 0; i < 20000; ++i) {
        const Pose a{{place(random), place(random), place(random)},
                     {turn(random), turn(random), turn(random)},
                     {extent(random), extent(random), extent(random)}};
        const Pose b{{place(random), place(random), place(random)},
                     {turn(random), turn(random), turn(random)},
                     {extent(random), extent(random), extent(random)}};
        const btTransform ta = ToTransform(a), tb = ToTransform(b);
        const btVector3 ha = ToBt(a.size * 0.5f), hb = ToBt(b.size * 0.5f);
        const btVector3 mm(1e-3f, 1e-3f, 1e-3f);
        if (BoxesOverlap(ta, ha - mm, tb, hb - mm) != BoxesOverlap(ta, ha + mm, tb, hb + mm))
            continue;
        const Answers answers = Ask(a, b);
        ASSERT_EQ(answers.ours, answers.bullet) << "pose " << i;
        ASSERT_EQ(Ask(b, a).ours, answers.ours) << "pose " << i << ", swapped";
        ++(answers.ours ? overlapping : apart);
    }
    // Both answers must have come up often for the comparison to mean anything.
    EXPECT_GT(overlapping, 2000);
    EXPECT_GT(apart, 2000);
}

// Unturned boxes on a grid of quarter metres, so that many touch exactly: along faces, edges
// or corners. Bullet's points land exactly on zero there, and the answers agree on every one.
TEST(BoxOverlapTest, AgreesWithBulletOnUnturnedBoxesThatTouch) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> place(-8, 8), extent(1, 6);
    const auto quarter = [&] { return static_cast<float>(place(random)) * 0.25f; };
    const auto half = [&] { return static_cast<float>(extent(random)) * 0.5f; };
    int touchingFaces = 0, touchingEdges = 0;
    for (int i = 0; i < 20000; ++i) {
        const Pose a{{quarter(), quarter(), quarter()}, kNoTurn, {half(), half(), half()}};
        const Pose b{{quarter(), quarter(), quarter()}, kNoTurn, {half(), half(), half()}};
        const auto at = [](const Vec3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; };
        int touching = 0, apart = 0;
        for (int k = 0; k < 3; ++k) {
            const float gap = std::fabs(at(b.position, k) - at(a.position, k)) -
                              (at(a.size, k) + at(b.size, k)) * 0.5f;
            touching += gap == 0;
            apart += gap > 0;
        }
        const Answers answers = Ask(a, b);
        ASSERT_EQ(answers.ours, answers.bullet) << "pose " << i;
        if (apart == 0 && touching == 1) ++touchingFaces;
        if (apart == 0 && touching > 1) ++touchingEdges;
    }
    EXPECT_GT(touchingFaces, 500);
    EXPECT_GT(touchingEdges, 50);
}

// ---- in the world ----

using TriggerBoxesTest = PhysicsTest;

// A turned box slides through a turned trigger volume: the call-ins follow Bullet's box-box
// answer for the nodes' poses, step by step.
TEST_F(TriggerBoxesTest, CallInsFollowBulletsBoxAnswer) {
    const Pose volumePose{{0, 0, 0}, {20, 35, 0}, {2, 1, 3}};
    auto* volume = Box("Volume", volumePose.position, volumePose.size, Motion::Static, true);
    volume->node().setRotation(Quat::Euler(volumePose.euler));
    Pose moverPose{{-4, 0.3f, 0.2f}, {0, 10, 50}, {1, 1.5f, 1}};
    auto* mover = Box("Mover", moverPose.position, moverPose.size, Motion::Kinematic);
    mover->node().setRotation(Quat::Euler(moverPose.euler));
    ContactLog* log = Log(mover);
    bool before = false;
    int overlappingSteps = 0;
    for (int i = 0; i < 80; ++i) {
        moverPose.position.x += 0.1f;
        mover->node().setPosition(moverPose.position);
        Frames(1);
        const bool now = Ask(moverPose, volumePose).bullet;
        Strings expected;
        if (now) expected.push_back(before ? "TriggerStay:Volume" : "TriggerEnter:Volume");
        if (before && !now) expected.push_back("TriggerExit:Volume");
        EXPECT_EQ(log->Take(), expected) << "at x = " << moverPose.position.x;
        before = now;
        overlappingSteps += now;
    }
    EXPECT_GT(overlappingSteps, 10);
    EXPECT_FALSE(before) << "the path ends clear of the volume";
}

// A body at rest in a volume falls asleep there; the volume goes on telling it stays.
TEST_F(TriggerBoxesTest, ASleepingBoxStaysInTheVolume) {
    ContactLog* volumeLog = Log(Box("Volume", {0, 0, 0}, {4, 4, 4}, Motion::Static, true));
    auto* sleeper = Box("Sleeper", {0.5f, 0, 0}, {1, 1, 1}, Motion::Dynamic);
    Frames(1);
    EXPECT_EQ(volumeLog->Take(), Strings{"TriggerEnter:Sleeper"});
    Frames(180);
    ASSERT_TRUE(sleeper->attachedRigidbody()->IsSleeping());
    EXPECT_EQ(volumeLog->Take(), Strings(180, "TriggerStay:Sleeper"));
}

}  // namespace
}  // namespace rc::box_overlap_test
