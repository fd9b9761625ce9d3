/*
 * Exercises the node tree: type names, component lookup by type and path, world and local poses,
 * and reparenting. The scene tests build small hierarchies and compare lookup results by pointer
 * and poses within a tolerance. Two further groups need no scene: one checks the Euler angle
 * conversion, the other the layer table, which is shared static state and is therefore reset
 * before and after use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/Layers.hpp"
#include "support/EngineTest.hpp"

namespace rc::node_test {
namespace {

// Base and Derived form a chain for telling matches by inheritance from exact ones; Other is
// unrelated to both.
class Base : public Component {
    RC_COMPONENT(Base, Component)
};
class Derived : public Base {
    RC_COMPONENT(Derived, Base)
};
class Other : public Component {
    RC_COMPONENT(Other, Component)
};

using NodeTest = test::EngineTest;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(NodeTest, TypeNamesAreTheClassNames) {
    EXPECT_EQ(Derived::StaticType().name(), "Derived");
    EXPECT_EQ(Derived::StaticType().base(), &Base::StaticType());
    EXPECT_EQ(TypeInfo::Find("Derived"), &Derived::StaticType());
    Node* n = Node::Create("n");
    Component* c = n->AddComponent<Derived>();
    // Asked through a Component pointer, so the name comes from the object's real type and not
    // from the pointer's.
    EXPECT_EQ(c->GetType().name(), "Derived");
}

TEST_F(NodeTest, LookupsFollowTheirRules) {
    Node* root = Node::Create("root");
    Node* a = Node::Create("a", root);
    Node* a1 = Node::Create("a1", a);
    Node* b = Node::Create("b", root);
    // The tree is root with children a and b, and a1 below a. The Derived in a1 is deeper than the
    // one in b, so a breadth-first search would return d2 where d1 is expected.
    auto* d1 = a1->AddComponent<Derived>();
    auto* d2 = b->AddComponent<Derived>();
    auto* o = root->AddComponent<Other>();

    EXPECT_EQ(root->GetComponent<Other>(), o);
    EXPECT_EQ(root->GetComponentInChildren<Base>(), d1) << "depth-first: a1 before b";
    EXPECT_EQ(a1->GetComponentInParent<Other>(), o);
    EXPECT_EQ(b->GetComponentExact<Base>(), nullptr) << "a subclass does not match an exact lookup";
    EXPECT_EQ(b->GetComponentExact<Derived>(), d2);
    EXPECT_EQ(b->GetOrAddComponent<Base>(), d2) << "a subclass is the node's Base: nothing added";
    EXPECT_EQ(b->components().size(), 1u);
    auto* added = a->GetOrAddComponent<Other>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(a->GetComponent<Other>(), added) << "added when missing";
    EXPECT_EQ(a->GetOrAddComponent<Other>(), added) << "and found the next time";
    EXPECT_EQ(root->GetComponentsInChildren<Base>(), (std::vector<Base*>{d1, d2}));

    // Hides a1 as well, through its parent, so d1 drops out of the default searches without being
    // touched itself.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Base>(), d2) << "inactive children are skipped";
    EXPECT_EQ(root->GetComponentInChildren<Base>(true), d1) << "unless asked for";
    EXPECT_EQ(scene().FindObjectOfType<Derived>(), d2);
    EXPECT_EQ(scene().FindObjectsOfType<Derived>(true).size(), 2u);
    // Paths are relative to the node asked. The lookup succeeds although a is inactive at this
    // point.
    EXPECT_EQ(root->Find("a/a1"), a1);
    EXPECT_EQ(root->Find("a/zz"), nullptr);
}

TEST_F(NodeTest, WorldPoseFollowsParents) {
    Node* p = Node::Create("p");
    p->setPosition({10, 0, 0});
    p->setRotation(Quat::Euler(0, 90, 0));
    p->setLocalScale({2, 2, 2});
    Node* c = Node::Create("c", p);
    c->setLocalPosition({0, 0, 1});
    // The local offset (0, 0, 1) is doubled by the parent's scale, turned from +z to +x by the 90
    // degree yaw, then moved by 10: x = 10 + 2 = 12.
    ExpectNear(c->position(), {12, 0, 0});
    ExpectNear(c->forward(), {1, 0, 0});
    c->setPosition({10, 4, 0});
    // The way back: the world offset from the parent is (0, 4, 0), which the yaw leaves alone and
    // the scale halves to 2.
    ExpectNear(c->localPosition(), {0, 2, 0});
    ExpectNear(p->InverseTransformPoint(p->TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST_F(NodeTest, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    Node* a = Node::Create("a");
    a->setPosition({5, 0, 0});
    a->setEulerAngles({0, 45, 0});
    Node* b = Node::Create("b");
    b->setPosition({1, 2, 3});
    // With true the world pose is kept, so the local pose is recomputed against a's offset and 45
    // degree turn.
    b->SetParent(a, true);
    ExpectNear(b->position(), {1, 2, 3});
    // With false the local pose is kept instead. Without a parent, local and world are the same,
    // so b may move in the world here.
    b->SetParent(nullptr, false);
    ExpectNear(b->position(), b->localPosition());
    EXPECT_EQ(scene().rootCount(), 2u);
    a->SetParent(b);
    b->SetParent(a);  // refused: a cycle
    EXPECT_EQ(a->parent(), b);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(MathTest, EulerAnglesAreReportedInZeroTo360) {
    const struct {
        Vec3 in, out;
    } cases[] = {
        {{0, -90, 0}, {0, 270, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, 0, -0.0001f}, {0, 0, 0}},
        {{0, 720, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Vec3 e = Quat::Euler(c.in).eulerAngles();
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            // The upper bound is strict: a tiny negative angle may come out just below 360, but
            // not as 360.
            EXPECT_LT(v, 360.0f);
        }
        // Measures the distance around the circle, so 359.9999 and 0 are 0.0001 apart. It would
        // also accept a value outside the range, which is why the loop above checks that
        // separately.
        const auto wrapNear = [](float a, float b) { return std::abs(std::remainder(a - b, 360.0f)) < 1e-2f; };
        EXPECT_TRUE(wrapNear(e.x, c.out.x) && wrapNear(e.y, c.out.y) && wrapNear(e.z, c.out.z))
            << ToString(c.in) << " -> " << ToString(e);
    }
    // Rotation order: z first, then x, then y.
    const Vec3 v = Quat::Euler(90, 90, 0) * Vec3::forward();
    // The x turn takes forward to -y and the y turn leaves it there. With y first, forward would
    // go to +x, the x turn would not move it, and v.y would be 0.
    EXPECT_NEAR(v.y, -1.0f, 1e-5f);
}

TEST(LayerTest, TableLoadsFromSettingsAndRejectsBadInput) {
    // The table is static, so names left by other code would affect the lookups below.
    LayerMask::Reset();
    EXPECT_TRUE(LayerMask::Load(nlohmann::json::parse(R"({"layers": {"8": "Npc", "9": "Car"}})")));
    EXPECT_EQ(LayerMask::NameToLayer("Car"), 9);
    EXPECT_EQ(LayerMask::LayerToName(8), "Npc");
    // The unknown name adds no bit and does not spoil the rest: 256 | 512 = 768.
    EXPECT_EQ(LayerMask::GetMask({"Npc", "Car", "Nope"}), (1 << 8) | (1 << 9));
    std::string error;
    EXPECT_FALSE(LayerMask::Load(nlohmann::json::parse(R"({"layers": {"40": "X"}})"), &error));
    EXPECT_NE(error.find("/layers/40"), std::string::npos);
    EXPECT_EQ(LayerMask::NameToLayer("Car"), 9) << "a bad table leaves the old one";
    LayerMask::Reset();
    // Reset drops the loaded names, and -1 is the answer for a name that is not in the table.
    EXPECT_EQ(LayerMask::NameToLayer("Car"), -1);
}

}  // namespace
}  // namespace rc::node_test
