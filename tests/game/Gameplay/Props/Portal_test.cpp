// Gates: their label and look, and the pair that vanishes after the first pass.
#include "game/Gameplay/Props/Portal.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Renderer.hpp"
#include "engine/ui/Text.hpp"
#include "tests/game/Gameplay/Vehicle/TestLevel.hpp"

namespace rc::test {
namespace {

class Portals : public TestLevel {
  protected:
    // A gate at `pos` under `parent`: a trigger box, two drawn posts, a sign board whose
    // label sits one level down and whose own panel draws too.
    template <class T>
    T* AddGate(Node* parent, const std::string& name, const Vec3& pos) {
        Node* n = Node::Create(name, parent);
        n->setPosition(pos);
        auto* box = n->AddComponent<BoxCollider>();
        box->setIsTrigger(true);
        box->setSize({2, 2, 1});
        Node::Create("PostL", n)->AddComponent<MeshRenderer>();
        Node::Create("PostR", n)->AddComponent<MeshRenderer>();
        Node* board = Node::Create("Board", n);
        Node::Create("Label", board)->AddComponent<Text>();
        Node::Create("Panel", board)->AddComponent<MeshRenderer>();
        Node::Create("Caption", n)->AddComponent<Text>();
        auto* gate = n->AddComponent<T>();
        gate->text = "x2";
        gate->positiveMaterial = positiveLook;
        gate->negativeMaterial = negativeLook;
        return gate;
    }

    static const Material* Look(const Node& gate, const char* child) {
        return gate.Find(child)->GetComponent<Renderer>()->sharedMaterial().get();
    }
    static const std::string& Label(const Node& gate, const char* child) {
        return gate.Find(child)->GetComponent<Text>()->text();
    }

    // Something plain that can pass through a gate: a box on a kinematic body.
    Node* AddCrate(const Vec3& pos) {
        Node* n = Node::Create("Crate", logic);
        n->setPosition(pos);
        n->AddComponent<Rigidbody>()->setIsKinematic(true);
        n->AddComponent<BoxCollider>();
        return n;
    }

    std::shared_ptr<Material> positiveLook = std::make_shared<Material>();
    std::shared_ptr<Material> negativeLook = std::make_shared<Material>();
};

TEST_F(Portals, AGateShowsItsLabelAndLookBeforeItsFirstFrame) {
    auto* gate = AddGate<Portal>(logic, "Gate", {0, 0, 0});
    gate->positive = true;
    Frames(1);
    const Node& n = gate->node();
    // The first label in depth-first order; only the direct children change their look.
    EXPECT_EQ(Label(n, "Board/Label"), "x2");
    EXPECT_EQ(Label(n, "Caption"), "");
    EXPECT_EQ(Look(n, "PostL"), positiveLook.get());
    EXPECT_EQ(Look(n, "PostR"), positiveLook.get());
    EXPECT_EQ(Look(n, "Board/Panel"), nullptr);

    // Edited values take effect when the display is refreshed.
    gate->positive = false;
    gate->text = "-3";
    gate->RefreshDisplay();
    EXPECT_EQ(Label(n, "Board/Label"), "-3");
    EXPECT_EQ(Look(n, "PostL"), negativeLook.get());
    EXPECT_EQ(Look(n, "PostR"), negativeLook.get());
}

TEST_F(Portals, AStockGateKeepsTheLookItWasBuiltWith) {
    auto* gate = AddGate<StockPortal>(logic, "Gate", {0, 0, 0});
    gate->positive = true;
    Frames(2);
    EXPECT_EQ(Label(gate->node(), "Board/Label"), "");
    EXPECT_EQ(Look(gate->node(), "PostL"), nullptr);
    gate->RefreshDisplay();
    EXPECT_EQ(Label(gate->node(), "Board/Label"), "x2");
    EXPECT_EQ(Look(gate->node(), "PostL"), positiveLook.get());
}

TEST_F(Portals, PassingOneGateOfAPairDestroysBoth) {
    Node* pairNode = Node::Create("Pair", logic);
    auto* pair = pairNode->AddComponent<DoublePortal>();
    Ref<Node> left = &AddGate<Portal>(pairNode, "Left", {-3, 0, 10})->node();
    Ref<Node> right = &AddGate<StockPortal>(pairNode, "Right", {3, 0, 10})->node();
    Frames(1);
    EXPECT_FALSE(pair->Done());

    // Not a character: anything that passes counts.
    AddCrate({3, 0, 10});
    Frames(1);
    EXPECT_TRUE(pair->Done());
    EXPECT_FALSE(left.alive());
    EXPECT_FALSE(right.alive());
    EXPECT_EQ(pairNode->childCount(), 0u);
}

TEST_F(Portals, AUsedUpPairOrAGateWithoutAPairIgnoresPasses) {
    Node* pairNode = Node::Create("Pair", logic);
    auto* pair = pairNode->AddComponent<DoublePortal>();
    Ref<Node> paired = &AddGate<Portal>(pairNode, "Paired", {0, 0, 10})->node();
    Ref<Node> single = &AddGate<Portal>(logic, "Single", {0, 0, 20})->node();
    Frames(1);

    // Used up without destroying: its gates stay, and passing them changes nothing more.
    pair->OnPortalTriggered(false);
    EXPECT_TRUE(pair->Done());
    AddCrate({0, 0, 10});
    AddCrate({0, 0, 20});
    Frames(2);
    EXPECT_TRUE(paired.alive());
    EXPECT_TRUE(single.alive());
}

}  // namespace
}  // namespace rc::test
