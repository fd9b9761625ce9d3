/*
 * Checks how colliders behave on scene nodes: the bounds they report, the rigid body that carries
 * them, the settings copies keep, and the layer collision matrix loaded from JSON. Most tests
 * build nodes, advance the world with Frames, then read the outcome from bounds,
 * attachedRigidbody, a raycast or the event strings of a ContactLog. Where no Frames call stands
 * between a change and its check, the change has to show at once. The matrix tests act on settings
 * shared through static calls on Physics and LayerMask, so the tests written without the fixture
 * reset that state themselves.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "PhysicsTest.hpp"

namespace rc::collider_test {
namespace {

using test::ContactLog;
using test::PhysicsTest;
using Motion = PhysicsTest::Motion;
using Strings = std::vector<std::string>;

// Compares component by component, so a failure tells which axis is off. Failures are reported at
// these lines and not at the caller's, which is why one caller adds a SCOPED_TRACE.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- bounds ----

using ColliderBoundsTest = PhysicsTest;

// The collider's centre is scaled before it is added to the node's position: 0.5 * 2 gives x = 1 +
// 1 = 2, and the size becomes (1 * 2, 2, 4). The quarter turn about y carries that offset of 1
// from +x to -z, hence the centre (1, 2, 2), and swaps the x and z extents.
TEST_F(ColliderBoundsTest, ABoxsBoundsFollowItsNodesPoseAndScale) {
    Node* n = Node::Create("Box");
    n->setPosition({1, 2, 3});
    n->setLocalScale({2, 1, 1});
    auto* box = n->AddComponent<BoxCollider>();
    box->setSize({1, 2, 4});
    box->setCenter({0.5f, 0, 0});
    ExpectNear(box->bounds().center, {2, 2, 3});
    ExpectNear(box->bounds().size(), {2, 2, 4});
    n->setRotation(Quat::Euler(0, 90, 0));
    ExpectNear(box->bounds().center, {1, 2, 2});
    ExpectNear(box->bounds().size(), {4, 2, 2});
    ExpectNear(box->bounds().max(), {3, 3, 3});
}

// A sphere stays round under uneven scale: its default diameter of 1 times the largest factor, 3,
// gives 3 on each axis.
TEST_F(ColliderBoundsTest, SpheresAndCapsulesTakeTheirLargestScale) {
    Node* s = Node::Create("Sphere");
    s->setLocalScale({1, 3, 2});
    auto* sphere = s->AddComponent<SphereCollider>();
    ExpectNear(sphere->bounds().size(), {3, 3, 3});

    // With height 3 and the centre 1.5 above the node, the capsule stands on the node's position
    // and spans y from 5 to 8.
    Node* c = Node::Create("Capsule");
    c->setPosition({0, 5, 0});
    auto* capsule = c->AddComponent<CapsuleCollider>();
    capsule->setRadius(0.5f);
    capsule->setHeight(3);
    capsule->setCenter({0, 1.5f, 0});
    ExpectNear(capsule->bounds().min(), {-0.5f, 5, -0.5f});
    ExpectNear(capsule->bounds().max(), {0.5f, 8, 0.5f});
    // Direction 2 lays the capsule along z, so the height of 3 moves to the z extent.
    capsule->setDirection(2);
    ExpectNear(capsule->bounds().size(), {1, 1, 3});
    capsule->setHeight(0.4f);  // never shorter than its diameter
    ExpectNear(capsule->bounds().size(), {1, 1, 1});
    // The capsule still lies along z, so x and y scale its radius: 0.5 * max(2, 1) = 1. The height
    // of 0.4 is then raised to the new diameter of 2.
    c->setLocalScale({2, 1, 1});
    SCOPED_TRACE("the radius takes the larger of x and y");
    ExpectNear(capsule->bounds().size(), {2, 2, 2});
    // Only 0 to 2 name an axis; after a value outside that range the direction must still read 2.
    capsule->setDirection(7);
    EXPECT_EQ(capsule->direction(), 2);
}

// The box sits away from the origin, so bounds that still held its position would not equal a
// default Bounds.
TEST_F(ColliderBoundsTest, ADisabledColliderHasEmptyBounds) {
    auto* box = Box("Box", {4, 4, 4});
    box->setEnabled(false);
    EXPECT_EQ(box->bounds(), Bounds());
}

// ---- the attached body ----

using AttachmentTest = PhysicsTest;

// Bodies are switched on and off with no step in between, so the lookup has to reflect each change
// at once. A disabled body is passed over in favour of the next one up, and a disabled collider
// has no body even under an enabled one.
TEST_F(AttachmentTest, TheNearestEnabledBodyUpTheTreeCarriesTheCollider) {
    Node* root = Node::Create("Root");
    auto* outer = root->AddComponent<Rigidbody>();
    Node* mid = Node::Create("Mid", root);
    Node* leaf = Node::Create("Leaf", mid);
    auto* box = leaf->AddComponent<BoxCollider>();
    EXPECT_EQ(box->attachedRigidbody(), outer);
    auto* inner = mid->AddComponent<Rigidbody>();
    EXPECT_EQ(box->attachedRigidbody(), inner) << "a nearer body takes the collider over";
    inner->setEnabled(false);
    EXPECT_EQ(box->attachedRigidbody(), outer);
    outer->setEnabled(false);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    outer->setEnabled(true);
    EXPECT_EQ(box->attachedRigidbody(), outer);
    box->setEnabled(false);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
}

// A static box re-parented under a falling body falls with it from the next step, and
// as a part of it.
TEST_F(AttachmentTest, ReparentingMovesAColliderToItsNewBody) {
    // The box starts three units to the side with no body above it, so it is static until it is
    // re-parented.
    Node* body = Node::Create("Body");
    body->setPosition({0, 10, 0});
    body->AddComponent<SphereCollider>();
    auto* rb = body->AddComponent<Rigidbody>();
    auto* box = Box("Box", {3, 10, 0});
    Frames(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    box->node().SetParent(body, true);
    const Vec3 offset = box->node().position() - body->position();
    Frames(1);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    // The mass is shared by volume: a unit box and a ball of radius 0.5.
    const float ballShare = 4.0f / 3.0f * kPi * 0.125f / (1 + 4.0f / 3.0f * kPi * 0.125f);
    // The ball sits at the body's origin, so only the box pulls the centre of mass away. The
    // ball's volume is about 0.524 against the box's 1, a share of 0.344, which puts the centre
    // about 0.656 of the way along the offset.
    ExpectNear(rb->centerOfMass(), offset * (1 - ballShare), 1e-3f);
    const float y = box->node().position().y;
    Frames(10);
    EXPECT_LT(box->node().position().y, y);
    // Gravity gives a free body no torque, so the offset must hold without any turning.
    ExpectNear(box->node().position() - body->position(), offset, 1e-4f);
    // Taken out again, it stays where it is, static.
    box->node().SetParent(nullptr, true);
    Frames(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    const Vec3 left = box->node().position();
    Frames(10);
    EXPECT_EQ(box->node().position(), left);
}

// A trigger on a child of a moving kinematic body goes along with it, like a vehicle's
// checker volumes.
TEST_F(AttachmentTest, TriggersRideTheirBody) {
    auto* car = Box("Car", {0, 0, 0}, {2, 1, 4}, Motion::Kinematic);
    Node* checker = Node::Create("Checker", &car->node());
    checker->setLocalPosition({0, 0, 4});
    auto* volume = checker->AddComponent<BoxCollider>();
    volume->setIsTrigger(true);
    EXPECT_EQ(volume->attachedRigidbody(), car->attachedRigidbody());
    Box("Ahead", {0, 0, 8});
    ContactLog* carLog = Log(car);
    ContactLog* checkerLog = checker->AddComponent<ContactLog>();
    // The checker's front face is 4.5 ahead of the car's centre and the obstacle begins at 7.5. At
    // 0.4 a step they first overlap on step 8 (3.2 + 4.5 = 7.7), leaving one Enter and two Stays
    // within ten steps. The car's own front only gets to 6, so what its log holds comes from the
    // trigger.
    for (int i = 0; i < 10; ++i) {
        car->node().Translate({0, 0, 0.4f}, true);
        Frames(1);
    }
    EXPECT_EQ(checkerLog->Take(),
              (Strings{"TriggerEnter:Ahead", "TriggerStay:Ahead", "TriggerStay:Ahead"}));
    EXPECT_EQ(carLog->Take(),
              (Strings{"TriggerEnter:Ahead", "TriggerStay:Ahead", "TriggerStay:Ahead"}))
        << "the body's node hears of its trigger's contacts";
}

// A trigger on a falling body's own node falls with it, ahead of the solid: it meets the
// floor first.
TEST_F(AttachmentTest, ATriggerOnADynamicBodysNodeFallsWithIt) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* ball = Ball("Ball", {0, 5, 0});
    auto* reach = ball->node().AddComponent<SphereCollider>();
    reach->setRadius(1.5f);
    reach->setIsTrigger(true);
    ContactLog* log = Log(ball);
    std::vector<std::string> firsts;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        // Stay events repeat while contact lasts, so only the Enter events are kept to compare
        // their order.
        for (const auto& e : log->Take())
            if (e.find("Enter") != std::string::npos) firsts.push_back(e);
        // Overlaps are found at the start of a step, the ball moves on during it.
        if (firsts.empty()) {
            // The trigger's lowest point is 1.5 below the ball's centre, so until something is
            // entered the centre must be above 1.5, less 0.15 for the movement within a step.
            EXPECT_GT(ball->node().position().y, 1.5f - 0.15f);
        }
    }
    EXPECT_EQ(firsts, (Strings{"TriggerEnter:Floor", "CollisionEnter:Floor"}));
    // For a ball of radius 0.5 at rest, the solid ends at y = 1 and the trigger at y = 2, so a ray
    // at 1.9 can meet only the trigger. The query has to ask for triggers explicitly.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1.9f, 5}, Vec3::back(), hit, 10, Physics::kAllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, reach) << "the trigger is where the ball lies";
}

// Scaling a node rebuilds its shapes.
TEST_F(AttachmentTest, ScaleChangesReshape) {
    // The ray starts at y = 5, so its distance gives the height of the box's top: 0.5 at first, 2
    // with a y scale of 4, and 1 once the size is halved to 0.5 under that same scale. No step
    // runs between a change and its ray.
    auto* box = Box("Box", {0, 0, 0});
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vec3::down(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    box->node().setLocalScale({1, 4, 1});
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vec3::down(), hit));
    EXPECT_NEAR(hit.distance, 3, 1e-3f);
    box->setSize({1, 0.5f, 1});
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vec3::down(), hit));
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
}

// ---- declared fields ----

using ColliderFieldsTest = PhysicsTest;

TEST_F(ColliderFieldsTest, CopiesCarryTheDeclaredSettings) {
    Node* n = Node::Create("Thing");
    auto* capsule = n->AddComponent<CapsuleCollider>();
    capsule->setRadius(0.3f);
    capsule->setHeight(1.7f);
    capsule->setDirection(0);
    capsule->setCenter({0, 0.9f, 0});
    capsule->setIsTrigger(true);
    auto* rb = n->AddComponent<Rigidbody>();
    rb->setMass(70);
    rb->setIsKinematic(true);
    rb->setUseGravity(false);
    rb->setConstraints(kFreezeRotation);
    rb->setDrag(0.5f);
    rb->setMaxAngularVelocity(3);
    Node* copy = Instantiate(*n);
    auto* c2 = copy->GetComponent<CapsuleCollider>();
    auto* r2 = copy->GetComponent<Rigidbody>();
    ASSERT_TRUE(c2 && r2);
    EXPECT_EQ(c2->radius(), 0.3f);
    EXPECT_EQ(c2->height(), 1.7f);
    EXPECT_EQ(c2->direction(), 0);
    EXPECT_EQ(c2->center(), Vec3(0, 0.9f, 0));
    EXPECT_TRUE(c2->isTrigger());
    // The copied collider must attach to the copied body, not to the one it was copied from.
    EXPECT_EQ(c2->attachedRigidbody(), r2);
    EXPECT_EQ(r2->mass(), 70);
    EXPECT_TRUE(r2->isKinematic());
    EXPECT_FALSE(r2->useGravity());
    EXPECT_TRUE(r2->freezeRotation());
    EXPECT_EQ(r2->drag(), 0.5f);
    EXPECT_EQ(r2->maxAngularVelocity(), 3);
    for (const char* type :
         {"BoxCollider", "SphereCollider", "CapsuleCollider", "Rigidbody", "CharacterJoint"})
        EXPECT_NE(TypeInfo::Find(type), nullptr) << type;
    EXPECT_NE(TypeInfo::Find("BoxCollider")->FindField("size"), nullptr);
    EXPECT_NE(TypeInfo::Find("BoxCollider")->FindField("isTrigger"), nullptr);
}

// ---- the collision matrix from the settings ----

struct MatrixCase {
    const char* name;
    const char* json;
    bool ok;
    // Each unordered pair is listed once, in either order, because the test compares this list's
    // length with the number of ignored pairs.
    std::vector<std::pair<const char*, const char*>> ignored;
};

// WithParamInterface adds the parameter without a second testing::Test base, which PhysicsTest
// already brings.
class CollisionMatrixSettings : public PhysicsTest,
                                public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(CollisionMatrixSettings, LoadOrRefuseWhole) {
    const MatrixCase& c = GetParam();
    // The matrix refers to layers by name, so the names must be loaded first.
    ASSERT_TRUE(LayerMask::Load(nlohmann::json::parse(
        R"({"layers": {"8": "Npc", "9": "Car", "13": "Ground", "14": "Player"}})")));
    Physics::IgnoreLayerCollision(0, 1);  // what a refused load must leave alone
    std::string error;
    EXPECT_EQ(Physics::LoadCollisionMatrix(nlohmann::json::parse(c.json), &error), c.ok) << error;
    if (!c.ok) {
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 1));
        return;
    }
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 1)) << "a load replaces the matrix";
    // Starting b at a counts each unordered pair once, a layer with itself included. An equal
    // total, together with the checks by name below, shows that no unlisted pair is ignored.
    int ignoredPairs = 0;
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b) ignoredPairs += Physics::GetIgnoreLayerCollision(a, b);
    EXPECT_EQ(ignoredPairs, static_cast<int>(c.ignored.size()));
    for (const auto& [a, b] : c.ignored) {
        const int la = LayerMask::NameToLayer(a), lb = LayerMask::NameToLayer(b);
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(la, lb)) << a << "-" << b;
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(lb, la)) << b << "-" << a;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CollisionMatrixSettings,
    ::testing::Values(
        MatrixCase{"NoMatrix", R"({"layers": {}})", true, {}},
        MatrixCase{"Empty", R"({"collisionMatrix": {}})", true, {}},
        MatrixCase{"Pairs",
                   R"({"collisionMatrix": {"Car": ["Car", "Npc"], "Player": ["Npc"]}})",
                   true,
                   {{"Car", "Car"}, {"Car", "Npc"}, {"Player", "Npc"}}},
        MatrixCase{"BothWaysCountOnce",
                   R"({"collisionMatrix": {"Car": ["Npc"], "Npc": ["Car"]}})",
                   true,
                   {{"Car", "Npc"}}},
        MatrixCase{"UnknownLayer", R"({"collisionMatrix": {"Boat": ["Car"]}})", false, {}},
        MatrixCase{"UnknownOther", R"({"collisionMatrix": {"Car": ["Boat"]}})", false, {}},
        MatrixCase{"NotAList", R"({"collisionMatrix": {"Car": "Npc"}})", false, {}},
        MatrixCase{"NotANameInTheList", R"({"collisionMatrix": {"Car": [9]}})", false, {}},
        MatrixCase{"NotAnObject", R"({"collisionMatrix": ["Car"]})", false, {}},
        MatrixCase{"NotSettings", R"([1, 2])", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CollisionMatrixTest, TheProjectSettingsLoad) {
    LayerMask::Reset();
    const std::string path = std::string(ROADCHASE_ASSETS_DIR) + "/Settings/Layers.json";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    const auto settings = nlohmann::json::parse(in);
    // Layer names come first here too, as the matrix in the same settings is resolved through
    // them.
    ASSERT_TRUE(LayerMask::Load(settings));
    std::string error;
    EXPECT_TRUE(Physics::LoadCollisionMatrix(settings, &error)) << error;
    Physics::ResetSettings();
    LayerMask::Reset();
}

TEST(CollisionMatrixTest, IgnoringIsSymmetricAndOutOfRangeLayersAreLeftAlone) {
    Physics::ResetSettings();
    Physics::IgnoreLayerCollision(3, 17);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(17, 3));
    // A set bit means the two layers collide, so ignoring 17 clears just that bit in layer 3's
    // mask.
    EXPECT_EQ(Physics::CollisionMask(3), ~(1u << 17));
    Physics::IgnoreLayerCollision(17, 3, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 17));
    // Out-of-range layers are neither stored nor reported as ignored, and 32, one past the last
    // layer, has an empty mask.
    Physics::IgnoreLayerCollision(-1, 40);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(-1, 40));
    EXPECT_EQ(Physics::CollisionMask(32), 0u);
    Physics::ResetSettings();
}

}  // namespace
}  // namespace rc::collider_test
