#include "engine/physics/CharacterJoint.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsTest.hpp"

namespace rc {
namespace {

using test::PhysicsTest;
using Motion = PhysicsTest::Motion;

// Keeps turning its body with a torque about a world axis, every step.
class Twister : public Component {
    RC_COMPONENT(Twister, Component)
    void FixedUpdate() override {
        node().GetComponent<Rigidbody>()->AddTorque(torque, ForceMode::Acceleration);
    }
    Vec3 torque;
};

// The angle in degrees of `q` about `axis`, from its twist part.
float TwistAbout(const Quat& q, const Vec3& axis) {
    const Vec3 v(q.x, q.y, q.z);
    const float along = Vec3::Dot(v, axis);
    return 2 * std::atan2(along, q.w) * kRad2Deg;
}

class CharacterJointTest : public PhysicsTest {
  protected:
    // A free bone hanging in no gravity, tied to the world at its origin.
    Rigidbody* Bone(const std::string& name, Node* parent = nullptr) {
        Node* n = Node::Create(name, parent);
        n->AddComponent<CapsuleCollider>()->setCenter({0, -1, 0});
        auto* rb = n->AddComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setAngularDrag(2);
        return rb;
    }
};

// ---- limits ----

struct LimitCase {
    const char* name;
    Vec3 torque;     // world-space push, the bone at rest
    Vec3 axis;       // the world axis the bone turns about
    float expected;  // degrees
};

class JointLimits : public CharacterJointTest, public ::testing::WithParamInterface<LimitCase> {};

// Twist about `axis` (world x here) within [-20, 70], swing about `swingAxis` (world y)
// within 40 and about their normal (world z) within 25.
TEST_P(JointLimits, StopTheBoneAtTheLimit) {
    const LimitCase& c = GetParam();
    Rigidbody* bone = Bone("Bone");
    auto* joint = bone->node().AddComponent<CharacterJoint>();
    joint->setLowTwistLimit(-20);
    joint->setHighTwistLimit(70);
    joint->setSwing1Limit(40);
    joint->setSwing2Limit(25);
    EXPECT_TRUE(joint->connected());
    bone->node().AddComponent<Twister>()->torque = c.torque;
    bone->setMaxAngularVelocity(50);
    Frames(240);
    EXPECT_NEAR(TwistAbout(bone->rotation(), c.axis), c.expected, 3) << c.name;
    EXPECT_LT(bone->position().magnitude(), 0.02f) << "the anchor holds";
}

INSTANTIATE_TEST_SUITE_P(Axes, JointLimits,
                         ::testing::Values(LimitCase{"TwistUp", {30, 0, 0}, {1, 0, 0}, 70},
                                           LimitCase{"TwistDown", {-30, 0, 0}, {1, 0, 0}, -20},
                                           LimitCase{"Swing1", {0, 30, 0}, {0, 1, 0}, 40},
                                           LimitCase{"Swing1Back", {0, -30, 0}, {0, 1, 0}, -40},
                                           LimitCase{"Swing2", {0, 0, 30}, {0, 0, 1}, 25}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a ragdoll ----

// Pelvis, spine, head and two legs, each a body with a capsule, nested as a rig is and
// tied by character joints; it falls onto the ground and comes to rest there in one
// piece.
TEST_F(CharacterJointTest, AFiveBoneRagdollFallsAndComesToRest) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    struct BoneSpec {
        const char* name;
        int parent;  // index, -1 for the root
        Vec3 localPosition;
        Vec3 centre;
        float height;
        Vec3 anchor;
    };
    const BoneSpec specs[] = {
        {"Pelvis", -1, {0, 3, 0}, {0, 0, 0}, 0.6f, {}},
        {"Spine", 0, {0, 0.3f, 0}, {0, 0.35f, 0}, 0.7f, {0, 0, 0}},
        {"Head", 1, {0, 0.75f, 0}, {0, 0.2f, 0}, 0.4f, {0, 0, 0}},
        {"LeftLeg", 0, {-0.2f, -0.3f, 0}, {0, -0.45f, 0}, 0.9f, {0, 0, 0}},
        {"RightLeg", 0, {0.2f, -0.3f, 0}, {0, -0.45f, 0}, 0.9f, {0, 0, 0}},
    };
    std::vector<Node*> nodes;
    std::vector<Rigidbody*> bodies;
    std::vector<CharacterJoint*> joints;
    for (const auto& s : specs) {
        Node* n =
            Node::Create(s.name, s.parent < 0 ? nullptr : nodes[static_cast<size_t>(s.parent)]);
        n->setLocalPosition(s.localPosition);
        auto* capsule = n->AddComponent<CapsuleCollider>();
        capsule->setRadius(0.12f);
        capsule->setHeight(s.height);
        capsule->setCenter(s.centre);
        auto* rb = n->AddComponent<Rigidbody>();
        rb->setMass(s.parent < 0 ? 10 : 4);
        if (s.parent >= 0) {
            auto* joint = n->AddComponent<CharacterJoint>();
            joint->setConnectedBody(bodies[static_cast<size_t>(s.parent)]);
            joint->setAnchor(s.anchor);
            joint->setAxis({0, 1, 0});
            joint->setSwingAxis({1, 0, 0});
            joints.push_back(joint);
        }
        nodes.push_back(n);
        bodies.push_back(rb);
    }
    // A push to tumble it.
    bodies[2]->AddForce({3, 0, 1}, ForceMode::VelocityChange);
    for (CharacterJoint* j : joints) EXPECT_TRUE(j->connected());
    Frames(60);
    EXPECT_LT(nodes[0]->position().y, 2) << "it falls";
    Frames(600);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(specs[i].name);
        EXPECT_LT(bodies[i]->velocity().magnitude(), 0.05f);
        EXPECT_LT(bodies[i]->angularVelocity().magnitude(), 0.1f);
        EXPECT_GT(bodies[i]->worldCenterOfMass().y, 0.05f) << "above the ground";
        EXPECT_LT(bodies[i]->worldCenterOfMass().y, 0.6f) << "lying on it";
    }
    // Each joint still holds its two bones together at the anchor.
    for (size_t i = 1; i < bodies.size(); ++i) {
        SCOPED_TRACE(specs[i].name);
        const Node& child = *nodes[i];
        const Node& parent = *nodes[static_cast<size_t>(specs[i].parent)];
        const Vec3 anchor = child.TransformPoint(specs[i].anchor);
        const Vec3 restInParent = specs[i].localPosition + specs[i].anchor;
        EXPECT_LT(Vec3::Distance(anchor, parent.TransformPoint(restInParent)), 0.05f);
    }
}

// ---- joining and parting ----

TEST_F(CharacterJointTest, AJointWaitsForItsBodiesAndLetsGoWhenOneGoes) {
    Rigidbody* upper = Bone("Upper");
    upper->setIsKinematic(true);
    Node* lowerNode = Node::Create("Lower");
    lowerNode->setPosition({0, -2, 0});
    auto* joint = lowerNode->AddComponent<CharacterJoint>();
    joint->setConnectedBody(upper);
    EXPECT_FALSE(joint->connected()) << "no body of its own yet";
    lowerNode->AddComponent<CapsuleCollider>()->setCenter({0, -1, 0});
    auto* lower = lowerNode->AddComponent<Rigidbody>();
    EXPECT_TRUE(joint->connected());
    EXPECT_EQ(joint->body(), lower);

    // Hanging from the kinematic upper bone under gravity, the lower one stays.
    Frames(60);
    EXPECT_LT(Vec3::Distance(lowerNode->position(), {0, -2, 0}), 0.05f);

    upper->setEnabled(false);
    EXPECT_FALSE(joint->connected());
    Frames(30);
    EXPECT_LT(lowerNode->position().y, -3) << "free, it falls";
    upper->setEnabled(true);
    EXPECT_TRUE(joint->connected()) << "the joint takes hold again";

    DestroyImmediate(&upper->node());
    EXPECT_FALSE(joint->connected());
    Frames(5);
    EXPECT_FALSE(joint->connected()) << "a destroyed connected body is not the world";
    DestroyImmediate(lowerNode);
    EXPECT_EQ(World().bodyCount(), 0u);
}

TEST_F(CharacterJointTest, ARagdollSwitchKeepsTheJointsAtTheirAnchors) {
    // Like a character's bones: kinematic and triggers while animated, then let go.
    Rigidbody* upper = Bone("Upper");
    Rigidbody* lower = Bone("Lower", &upper->node());
    lower->node().setLocalPosition({0, -2, 0});
    auto* joint = lower->node().AddComponent<CharacterJoint>();
    joint->setConnectedBody(upper);
    for (Rigidbody* rb : {upper, lower}) {
        rb->setIsKinematic(true);
        rb->node().GetComponent<Collider>()->setIsTrigger(true);
        rb->setUseGravity(true);
    }
    Frames(10);
    upper->setIsKinematic(true);
    lower->setIsKinematic(false);
    lower->node().GetComponent<Collider>()->setIsTrigger(false);
    lower->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    float widest = 0;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        widest = std::max(widest, Quat::Angle(lower->node().localRotation(), Quat::identity()));
        EXPECT_LT(Vec3::Distance(lower->position(), upper->node().TransformPoint({0, -2, 0})),
                  0.05f);
    }
    EXPECT_GT(widest, 10) << "it swung about the anchor";
}

}  // namespace
}  // namespace rc
