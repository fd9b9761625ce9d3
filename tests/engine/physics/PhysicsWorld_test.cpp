/*
 * Checks how long a physics world lives, which settings it starts from, and how nodes and queries
 * reach it. Box and Ball create their nodes in whichever engine is current, so the order in which
 * engines are built and destroyed decides which world an object joins. Several tests open a second
 * Engine in an inner scope and then look at the outer world again once that scope has closed. The
 * last test runs a whole simulation twice and compares the two records.
 */
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PhysicsTest.hpp"

namespace rc {
namespace {

using test::ContactLog;
using test::PhysicsTest;
using Motion = PhysicsTest::Motion;

using PhysicsWorldTest = PhysicsTest;

TEST_F(PhysicsWorldTest, TheEngineMakesItsScenesWorldAndItStaysWhateverComesAndGoes) {
    PhysicsWorld* world = PhysicsWorld::Current();
    ASSERT_NE(world, nullptr) << "made with the scene, before any component";
    EXPECT_EQ(world, scene().physics());
    auto* box = Box("Box", {0, 0, 0});
    auto* ball = Ball("Ball", {0, 5, 0});
    EXPECT_EQ(PhysicsWorld::Of(ball->node()), world);
    // The static box has no Rigidbody, so it counts as a collider but not as a body.
    EXPECT_EQ(world->colliderCount(), 2u);
    EXPECT_EQ(world->bodyCount(), 1u);
    Frames(10);
    EXPECT_LT(ball->node().position().y, 5) << "the engine steps it";
    // Both leave at once, with no frame in between: one by destruction, the other by being
    // disabled. That empties the world while its scene lives on.
    DestroyImmediate(&ball->node());
    box->setEnabled(false);
    EXPECT_EQ(PhysicsWorld::Current(), world) << "the last component leaving does not end it";
    EXPECT_EQ(world->colliderCount(), 0u);
    EXPECT_EQ(world->bodyCount(), 0u);
    // Steps the empty world once before the box returns to it.
    Frames(1);
    box->setEnabled(true);
    EXPECT_EQ(world->colliderCount(), 1u);
}

TEST_F(PhysicsWorldTest, EachEngineHasItsOwnWorld) {
    Box("Box", {0, 0, 0});
    PhysicsWorld* outer = PhysicsWorld::Current();
    {
        // The inner engine is the current one until the scope ends; after that the outer world
        // must be current again.
        Engine inner(clock_);
        ASSERT_NE(PhysicsWorld::Current(), outer);
        EXPECT_EQ(PhysicsWorld::Current()->colliderCount(), 0u);
        // The ball reaches down to y = -0.1 and the outer box's top is at y = 0.5, so in a shared
        // world they would overlap and the log would not stay empty.
        auto* ball = Ball("Ball", {0, 0.4f, 0});
        ContactLog* log = Log(ball);
        clock_->Advance(1.0 / 60);
        inner.Tick();
        EXPECT_TRUE(log->Take().empty()) << "the box lives in the other engine's world";
    }
    EXPECT_EQ(PhysicsWorld::Current(), outer);
    EXPECT_EQ(outer->colliderCount(), 1u);
}

TEST_F(PhysicsWorldTest, AScenesWorldIsGivenOnceAndKept) {
    Scene bare;
    EXPECT_EQ(bare.physics(), nullptr);
    auto world = std::make_unique<PhysicsWorld>();
    // Taken before the move, which leaves the unique_ptr empty.
    PhysicsWorld* given = world.get();
    bare.setPhysics(std::move(world));
    EXPECT_EQ(bare.physics(), given);
    bare.setPhysics(std::make_unique<PhysicsWorld>());
    EXPECT_EQ(bare.physics(), given) << "a scene keeps the world its components are in";
}

TEST_F(PhysicsWorldTest, SettingsAreTheWorldsAndALevelSwitchKeepsThem) {
    Physics::setGravity({0, -50, 0});
    Physics::IgnoreLayerCollision(8, 9);
    Physics::setQueriesHitTriggers(false);
    EXPECT_EQ(World().settings().gravity, Vec3(0, -50, 0));
    EXPECT_EQ(World().settings().matrix, Physics::collisionMatrix());
    {
        Engine inner(clock_);
        EXPECT_EQ(Physics::gravity(), PhysicsSettings{}.gravity) << "another world, its own";
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
        EXPECT_TRUE(Physics::queriesHitTriggers());
        // Must not reach the outer world, whose gravity is read again after this scope.
        Physics::setGravity({0, -1, 0});
    }
    scene().Clear();
    EXPECT_EQ(Physics::gravity(), Vec3(0, -50, 0));
    // The pair is asked in the opposite order from the one it was set in: the ignore flag is
    // symmetric.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::queriesHitTriggers());
    Physics::ResetSettings();
    EXPECT_EQ(Physics::gravity(), PhysicsSettings{}.gravity);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
}

// A host reads its layer settings before it makes its engine.
TEST(PhysicsSettingsWithoutWorldTest, AreWhatTheNextWorldStartsFrom) {
    // With no engine alive, these calls act on the settings that new worlds copy at their start.
    Physics::ResetSettings();
    Physics::setGravity({0, -50, 0});
    Physics::IgnoreLayerCollision(8, 9);
    {
        Engine engine(std::make_shared<VirtualClock>());
        EXPECT_EQ(Physics::gravity(), Vec3(0, -50, 0));
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
        Physics::setGravity({0, -1, 0});
        // While a world exists the reset applies to that world only, so the -50 set before the
        // engine was made is still there after the scope.
        Physics::ResetSettings();
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9)) << "the world's own reset";
    }
    EXPECT_EQ(Physics::gravity(), Vec3(0, -50, 0)) << "what the world changed went with it";
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    // These settings outlive every engine, so they are put back to the defaults for the tests that
    // follow.
    Physics::ResetSettings();
    EXPECT_EQ(Physics::settingsForNewWorlds().gravity, PhysicsSettings{}.gravity);
}

TEST_F(PhysicsWorldTest, SyncTransformsTakesMovedNodesIntoBullet) {
    auto* box = Box("Box", {0, 0, 0});
    auto* car = Box("Car", {0, 0, 5}, {1, 1, 1}, Motion::Kinematic);
    Frames(1);
    box->node().setPosition({3, 0, 0});
    car->node().setPosition({3, 0, 5});
    // Called directly, without a step, so the sync alone must carry both poses over and clear the
    // nodes' changed flags.
    PhysicsWorld::Current()->SyncTransforms();
    EXPECT_FALSE(box->node().hasChanged());
    EXPECT_FALSE(car->node().hasChanged());
    btDiscreteDynamicsWorld& bullet = PhysicsWorld::Current()->bullet();
    ASSERT_EQ(bullet.getNumCollisionObjects(), 2);
    // Both nodes were moved to x = 3, so the check does not depend on the order in which Bullet
    // holds them.
    for (int i = 0; i < 2; ++i)
        EXPECT_FLOAT_EQ(bullet.getCollisionObjectArray()[i]->getWorldTransform().getOrigin().x(),
                        3);
}

// Tests install recording fakes in place of the world.
class FakeQueries : public PhysicsQueries {
  public:
    // Overrides this one query and leaves RaycastAll to the base class, which answers with no
    // hits.
    bool Raycast(const Ray& ray, RaycastHit& hit, float, int, QueryTriggerInteraction) override {
        asked = ray;
        hit.distance = 2;
        return true;
    }
    Ray asked;
};

TEST_F(PhysicsWorldTest, InstalledQueriesStandInForTheWorld) {
    Box("Box", {0, 0, 0});
    FakeQueries fake;
    // The pointer itself is kept, so the fake has to be uninstalled before it goes out of scope.
    Physics::SetQueries(&fake);
    EXPECT_EQ(Physics::queries(), &fake);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({1, 2, 3}, {0, 0, 5}, hit));
    EXPECT_EQ(fake.asked.direction, Vec3(0, 0, 1)) << "directions arrive normalised";
    EXPECT_TRUE(Physics::RaycastAll({1, 2, 3}, {0, 0, 1}).empty()) << "a fake without RaycastAll";
    Physics::SetQueries(nullptr);
    EXPECT_EQ(Physics::queries(), PhysicsWorld::Current());
    // At x = 1, y = 2 the ray passes clear of the unit box, so the real world reports a miss where
    // the fake reported a hit.
    EXPECT_FALSE(Physics::Raycast({1, 2, 3}, {0, 0, 5}, hit));
}

// Same scene, same steps: the same poses and the same call-ins in the same order.
TEST_F(PhysicsWorldTest, RunsRepeatExactly) {
    const auto run = [&]() {
        // Declared before the engine so that it outlives it: the contact callbacks hold a
        // reference to it.
        std::vector<std::string> story;
        Engine engine(clock_);
        Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
        for (int i = 0; i < 6; ++i) {
            // Neighbours start about 1.05 apart, just more than two radii, and slightly offset
            // sideways, so they begin without overlap and can knock each other about as they land.
            auto* ball = Ball("Ball" + std::to_string(i),
                              {0.3f * static_cast<float>(i), 1.0f + i, 0.1f * i});
            Log(ball)->onContact = [&story, ball](const std::string& call, Collider& other) {
                story.push_back(ball->node().name() + " " + call + " " + other.node().name());
            };
        }
        for (int f = 0; f < 120; ++f) {
            clock_->Advance(1.0 / 60);
            engine.Tick();
        }
        // Final positions go in after the contacts, so a drift that changes no contact can still
        // show up.
        for (const auto& root : engine.scene().roots())
            story.push_back(root->name() + " " + ToString(root->position()));
        return story;
    };
    const auto first = run();
    // Guards against an empty pass: two runs that recorded next to nothing would also be equal.
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace rc
