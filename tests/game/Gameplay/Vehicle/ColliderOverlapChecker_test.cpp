#include "game/Gameplay/Vehicle/ColliderOverlapChecker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Gameplay/Vehicle/TestLevel.hpp"
#include "game/Gameplay/Vehicle/TrafficIndex.hpp"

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

// A volume sampled when asked lists what the same volume following its contacts lists, pose
// by pose: touching faces count, edges and corners do not, nor other layers, nor colliders
// out of the world.
TEST_F(ColliderOverlapCheckerTest, ASampledVolumeListsWhatItsContactsWould) {
    Node* n = Node::Create("Sampled");
    auto* box = n->AddComponent<BoxCollider>();
    box->setIsTrigger(true);
    box->setSize({2, 2, 2});
    box->setEnabled(false);
    auto* sampled = n->AddComponent<ColliderOverlapChecker>();
    sampled->checkLayerMask = MBattleController::layerCarMask();

    struct Pose {
        const char* name;
        Vec3 position;
        const char* layer;
        bool enabled;
    };
    const Pose poses[] = {
        {"Inside", {0.5f, 0, 0}, "Car", true},
        {"FaceTouching", {1.5f, 0, 0}, "Car", true},
        {"EdgeTouching", {1.5f, 1.5f, 0}, "Car", true},
        {"CornerTouching", {1.5f, 1.5f, 1.5f}, "Car", true},
        {"Apart", {0, 0, 1.75f}, "Car", true},
        {"OtherLayer", {0, 0, 0}, "Npc", true},
        {"Disabled", {0, 0, 0}, "Car", false},
    };
    std::vector<Ref<Collider>> colliders;
    for (const Pose& p : poses) {
        BoxCollider* c = AddBox(p.name, p.position, p.layer);
        c->setEnabled(p.enabled);
        colliders.emplace_back(c);
    }
    TrafficIndex traffic(colliders);
    Frames(3);
    sampled->Sample(traffic);

    std::vector<std::string> contacts, samples;
    for (const Ref<Collider>& c : checker->overlapColliders()) contacts.push_back(c->node().name());
    for (const Ref<Collider>& c : sampled->overlapColliders()) samples.push_back(c->node().name());
    std::ranges::sort(contacts);
    std::ranges::sort(samples);
    EXPECT_EQ(contacts, (std::vector<std::string>{"FaceTouching", "Inside"}));
    EXPECT_EQ(samples, contacts);

    // Outside a physics step the boxes are taken afresh, so a move shows at once.
    colliders[0]->node().setPosition({0, 0, 5});
    sampled->Sample(traffic);
    EXPECT_EQ(sampled->overlapCollidersCount(), 1);
}

}  // namespace
}  // namespace rc
