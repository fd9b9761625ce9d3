#include "game/Gameplay/Vehicle/ColliderOverlapChecker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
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

    // A checker whose box is off, so that it lists only what a sample finds.
    ColliderOverlapChecker* AddSampledChecker(const Vec3& size) {
        Node* n = Node::Create("Sampled");
        auto* box = n->AddComponent<BoxCollider>();
        box->setIsTrigger(true);
        box->setSize(size);
        box->setEnabled(false);
        auto* sampled = n->AddComponent<ColliderOverlapChecker>();
        sampled->checkLayerMask = MBattleController::layerCarMask();
        return sampled;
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
    ColliderOverlapChecker* sampled = AddSampledChecker({2, 2, 2});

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

// Traffic spread wide across x is filed in bands; a sample still finds every box it meets:
// those filed in several bands once, a wide one whose left end lies bands away, all in
// order along z with ties in the traffic's order, one reaching in from far behind too, and it
// lets go of a box destroyed since.
TEST_F(ColliderOverlapCheckerTest, ASampleFindsEveryBoxAcrossTheBandsInOrderAlongZ) {
    ColliderOverlapChecker* sampled = AddSampledChecker({3, 2, 6});
    Node* n = &sampled->node();
    const Vec3 volumeSize = sampled->GetComponent<BoxCollider>()->size();

    std::vector<Ref<Collider>> colliders;
    std::vector<BoxCollider*> boxes;
    // Boxes of several widths every 1.5 across 60 units, at a few depths, some at the same z.
    for (int i = 0; i < 40; ++i) {
        const float x = -30.0f + 1.5f * static_cast<float>(i);
        const float z = static_cast<float>((i * 7) % 5) - 2.0f;
        BoxCollider* b = AddBox("Box" + std::to_string(i), {x, 0, z});
        b->setSize({1.0f + static_cast<float>(i % 4), 1, 2});
        boxes.push_back(b);
    }
    BoxCollider* wide = AddBox("Wide", {-20, 0, 1.5f});
    wide->setSize({30, 1, 1});
    boxes.push_back(wide);
    // And one that reaches into the volume from far behind along z.
    BoxCollider* length = AddBox("Long", {10, 0, -10});
    length->setSize({1, 1, 16});
    boxes.push_back(length);
    for (BoxCollider* b : boxes) colliders.emplace_back(b);
    TrafficIndex traffic(colliders);

    // What a look at every box finds, in the index's order.
    const auto expected = [&] {
        const Bounds v(n->position(), volumeSize);
        std::vector<std::pair<float, int>> hits;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (!colliders[i]) continue;
            const Bounds b = boxes[i]->bounds();
            int touching = 0;
            bool apart = false;
            const auto axis = [](const Vec3& p, int a) {
                return a == 0 ? p.x : a == 1 ? p.y : p.z;
            };
            for (int a = 0; a < 3; ++a) {
                const float lo = axis(v.min(), a), hi = axis(v.max(), a);
                const float blo = axis(b.min(), a), bhi = axis(b.max(), a);
                apart = apart || lo > bhi || blo > hi;
                touching += lo == bhi || blo == hi;
            }
            if (!apart && touching <= 1) hits.emplace_back(b.min().z, static_cast<int>(i));
        }
        std::ranges::sort(hits);
        std::vector<std::string> names;
        for (const auto& [z, i] : hits)
            names.push_back(boxes[static_cast<size_t>(i)]->node().name());
        return names;
    };
    const auto listed = [&] {
        std::vector<std::string> names;
        for (const Ref<Collider>& c : sampled->overlapColliders())
            names.push_back(c->node().name());
        return names;
    };

    // A twin that is only asked whether anything is inside, which it settles with what it
    // found last where it can.
    ColliderOverlapChecker* asked = AddSampledChecker({3, 2, 6});
    int sawWide = 0, sawLong = 0, sawSeveral = 0;
    for (float x = -34; x <= 34; x += 0.75f) {
        n->setPosition({x, 0, 0});
        asked->node().setPosition({x, 0, 0});
        sampled->Sample(traffic);
        const std::vector<std::string> want = expected();
        ASSERT_EQ(listed(), want) << "at x = " << x;
        ASSERT_EQ(asked->Occupied(traffic), !want.empty()) << "at x = " << x;
        sawWide += std::ranges::count(want, std::string("Wide")) > 0;
        sawLong += std::ranges::count(want, std::string("Long")) > 0;
        sawSeveral += want.size() > 2;
    }
    EXPECT_GT(sawWide, 0);
    EXPECT_GT(sawLong, 0);
    EXPECT_GT(sawSeveral, 0);

    n->setPosition({-20, 0, 0});
    sampled->Sample(traffic);
    ASSERT_FALSE(listed().empty());
    const std::string first = listed().front();
    for (BoxCollider* b : boxes)
        if (b->node().name() == first) DestroyImmediate(&b->node());
    sampled->Sample(traffic);
    EXPECT_EQ(listed(), expected());
    EXPECT_EQ(std::ranges::count(listed(), first), 0);

    // The twin is asked while the boxes it holds go one by one, the one it found first each
    // time: it looks again once none it knows is left.
    n->setPosition({10, 0, 0});
    asked->node().setPosition({10, 0, 0});
    for (int round = 0;; ++round) {
        const std::vector<std::string> want = expected();
        ASSERT_EQ(asked->Occupied(traffic), !want.empty()) << "round " << round;
        if (want.empty()) break;
        // (Its list may still hold a box destroyed since: the frame's update drops those.)
        const auto live = std::ranges::find_if(asked->overlapColliders(),
                                               [](const Ref<Collider>& c) { return c.get(); });
        ASSERT_NE(live, asked->overlapColliders().end());
        const std::string gone = (*live)->node().name();
        for (size_t i = 0; i < boxes.size(); ++i)
            if (colliders[i] && boxes[i]->node().name() == gone)
                DestroyImmediate(&boxes[i]->node());
    }
    EXPECT_EQ(asked->overlapCollidersCount(), 0);
}

}  // namespace
}  // namespace rc
