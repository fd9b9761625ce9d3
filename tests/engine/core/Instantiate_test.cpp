/*
 * Checks how a node tree is copied. Two components declare the fields that a copy carries, and the
 * tests build a small tree, instantiate it and look at the result. References need the most care:
 * one into the copied tree must lead to the matching part of the copy, one out of it stays as it
 * is. A detached template gets no creation calls, while copies made from it do.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// awakes is not declared, so a copy starts it at 0 and counts its own Awake. Carrying over the
// original's 1 would make it 2.
class Target : public Component {
    RC_COMPONENT(Target, Component)
    static void DeclareFields(FieldList<Target>& f) { f.Add("hp", &Target::hp); }
    void Awake() override { ++awakes; }
    int hp = 1;
    int awakes = 0;
};

class Linker : public Component {
    RC_COMPONENT(Linker, Component)
    static void DeclareFields(FieldList<Linker>& f) {
        // A copy takes these fields along besides the node's own state; one left out keeps its
        // default there.
        f.Add("speed", &Linker::speed)
            .Add("label", &Linker::label)
            .Add("inside", &Linker::inside)
            .Add("outside", &Linker::outside)
            .Add("target", &Linker::target)
            .Add("many", &Linker::many);
    }
    float speed = 0;
    std::string label;
    Ref<Node> inside, outside;
    Ref<Target> target;
    std::vector<Ref<Node>> many;
    int notDeclared = 0;  // state a copy does not carry
};

using InstantiateTest = test::EngineTest;

TEST_F(InstantiateTest, CopiesDeclaredFieldsAndRemapsInternalReferences) {
    Node* outsideNode = Node::Create("outside");
    Node* root = Node::Create("root");
    Node* child = Node::Create("child", root);
    auto* t = child->AddComponent<Target>();
    t->hp = 7;
    auto* l = root->AddComponent<Linker>();
    l->speed = 3.5f;
    l->label = "车";
    l->inside = child;
    l->outside = outsideNode;
    l->target = t;
    // One element inside the tree, one outside and one empty: the copy must keep the order, the
    // length and the gap.
    l->many = {Ref<Node>(child), Ref<Node>(outsideNode), Ref<Node>()};
    l->notDeclared = 9;
    l->setEnabled(false);
    root->setPosition({1, 2, 3});

    Node* copy = Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    auto* cl = copy->GetComponent<Linker>();
    Node* cchild = copy->Find("child");
    ASSERT_TRUE(cl && cchild);
    EXPECT_EQ(cl->speed, 3.5f);
    EXPECT_EQ(cl->label, "车");
    EXPECT_EQ(cl->inside.get(), cchild) << "a reference into the copied tree follows the copy";
    EXPECT_EQ(cl->outside.get(), outsideNode) << "a reference out of the tree stays";
    EXPECT_EQ(cl->target.get(), cchild->GetComponent<Target>());
    EXPECT_EQ(cl->target->hp, 7);
    EXPECT_EQ(cl->target->awakes, 1) << "creation call-ins run on the copy";
    ASSERT_EQ(cl->many.size(), 3u);
    EXPECT_EQ(cl->many[0].get(), cchild);
    EXPECT_EQ(cl->many[1].get(), outsideNode);
    EXPECT_FALSE(cl->many[2]);
    EXPECT_EQ(cl->notDeclared, 0);
    EXPECT_FALSE(cl->enabled());
    EXPECT_EQ(copy->position(), (Vec3{1, 2, 3}));

    // hasEmptyReference is set for a field that holds references and null for one like speed, so
    // callers have to test it before the call.
    const FieldInfo* f = Linker::StaticType().FindField("many");
    ASSERT_TRUE(f && f->hasEmptyReference);
    EXPECT_TRUE(f->hasEmptyReference(*cl)) << "validators see the unassigned element";
    EXPECT_EQ(Linker::StaticType().FindField("speed")->hasEmptyReference, nullptr);
}

TEST_F(InstantiateTest, TemplatesGetNoCallInsAndCopiesLandUnderTheParent) {
    auto tmpl = Node::CreateDetached("tmpl");
    auto* t = tmpl->AddComponent<Target>();
    Node::Create("inner", tmpl.get())->AddComponent<Target>();
    EXPECT_EQ(t->awakes, 0);
    Node* parent = Node::Create("parent");
    parent->setPosition({10, 0, 0});
    // With false the copy keeps its local placement: an offset of 0 under a parent at x = 10 ends
    // up at x = 10.
    Node* copy = Instantiate(*tmpl, parent, false);
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_EQ(copy->position(), (Vec3{10, 0, 0}));
    EXPECT_EQ(copy->GetComponent<Target>()->awakes, 1);
    EXPECT_EQ(copy->Find("inner")->GetComponent<Target>()->awakes, 1);
    EXPECT_EQ(t->awakes, 0);

    // Instantiating a component copies its node and returns the matching component of the copy.
    auto* target = Instantiate(*copy->GetComponent<Target>());
    EXPECT_NE(target, nullptr);
    EXPECT_EQ(target->node().name(), "tmpl");
}

}  // namespace
}  // namespace rc
