#include "game/Gameplay/Vehicle/ColliderOverlapChecker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Gameplay/Vehicle/TestLevel.hpp"

namespace rc {
namespace {

class ColliderOverlapCheckerTest : public test::TestLevel {
  protected:
    ColliderOverlapCheckerTest() {
        Node* n = Node::Create("Checker");
        auto* box = n->AddComponent<BoxCollider>();
        box->setIsTrigger(true);
        box->setSize({2, 2, 2});
        checker = n->AddComponent<ColliderOverlapChecker>();
        checker->checkLayerMask = MBattleController::layerCarMask();
    }

    // A static box: the checker's own body is what lets it see one.
    BoxCollider* AddBox(const std::string& name, const Vec3& pos, const char* layer = "Car") {
        Node* n = Node::Create(name);
        n->setLayer(LayerMask::NameToLayer(layer));
        n->setPosition(pos);
        return n->AddComponent<BoxCollider>();
    }

    std::vector<Collider*> Listed() const {
        std::vector<Collider*> out;
        for (const Ref<Collider>& c : checker->overlapColliders()) out.push_back(c.get());
        return out;
    }

    ColliderOverlapChecker* checker = nullptr;
};

TEST_F(ColliderOverlapCheckerTest, GivesItselfAKinematicBodyOnlyWhenItHasNone) {
    std::vector<Rigidbody*> bodies;
    checker->node().GetComponents(bodies);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_TRUE(bodies[0]->isKinematic());

    Node* n = Node::Create("WithBody");
    n->AddComponent<Rigidbody>();
    n->AddComponent<ColliderOverlapChecker>();
    bodies.clear();
    n->GetComponents(bodies);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_FALSE(bodies[0]->isKinematic());
}

TEST_F(ColliderOverlapCheckerTest, ListsWatchedLayersWhileInside) {
    BoxCollider* car = AddBox("Car", {0.5f, 0, 0});
    AddBox("Npc", {-0.5f, 0, 0}, "Npc");
    Frames(5);
    EXPECT_EQ(Listed(), std::vector<Collider*>{car});
    EXPECT_EQ(checker->overlapCollidersCount(), 1);

    car->node().setPosition({10, 0, 0});
    Frames(2);
    EXPECT_EQ(checker->overlapCollidersCount(), 0);

    car->node().setPosition({0, 0.5f, 0});
    Frames(2);
    EXPECT_EQ(Listed(), std::vector<Collider*>{car});
}

TEST_F(ColliderOverlapCheckerTest, AColliderIsListedOnce) {
    BoxCollider* car = AddBox("Car", {0.5f, 0, 0});
    Frames(3);
    checker->OnTriggerEnter(*car);
    EXPECT_EQ(Listed(), std::vector<Collider*>{car});
}

TEST_F(ColliderOverlapCheckerTest, DisabledCollidersLeaveAndDestroyedOnesAreDropped) {
    BoxCollider* disabled = AddBox("Disabled", {0.5f, 0, 0});
    BoxCollider* destroyed = AddBox("Destroyed", {-0.5f, 0, 0});
    Frames(3);
    ASSERT_EQ(checker->overlapCollidersCount(), 2);

    disabled->setEnabled(false);
    DestroyImmediate(&destroyed->node());
    // A destroyed collider never reports leaving; its entry reads empty until the next
    // frame clears it.
    EXPECT_EQ(checker->overlapCollidersCount(), 2);
    Frames(1);
    EXPECT_EQ(checker->overlapCollidersCount(), 0);
}

}  // namespace
}  // namespace rc
