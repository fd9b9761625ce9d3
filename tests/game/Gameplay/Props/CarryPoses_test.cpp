// Carry slots: which point each entity goes to, how it settles there and how it comes off.
#include "game/Gameplay/Props/CarryPoses.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/PrefabLoader.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"

namespace rc::test {
namespace {

// Puts entities on a carrier with two points and checks where each lands and what the carrier
// remembers. Two records matter throughout: the list of carried entities, and a running slot index
// that picks the point for the next one. Add advances the index, GetUseWidget takes the newest
// entity and steps it back, and Remove changes only the list, so the two can differ. The last
// tests replace the fixture's carrier with one whose points come from a prefab and one that has
// none.
class CarrySlots : public EngineTest {
  protected:
    // A carrier whose two children are its points, each still holding a placeholder.
    CarrySlots() {
        Node* n = Node::Create("Carrier");
        n->setPosition({0, 2, 0});
        for (const char* name : {"P0", "P1"}) {
            Node* point = Node::Create(name, n);
            // The digit in the name picks the side, so with the carrier at height 2 the points
            // stand at (-1, 2, 0) and (1, 2, 0).
            point->setLocalPosition({name[1] == '0' ? -1.0f : 1.0f, 0, 0});
            placeholders.emplace_back(Node::Create("Placeholder", point));
        }
        // Added last, because the component takes its points from the children present at this
        // moment.
        carrier = n->AddComponent<CarryPoses>();
    }

    ViewEntity* AddEntity(const std::string& name, const Vec3& pos) {
        Node* n = Node::Create(name);
        n->setPosition(pos);
        // Starts turned, so that a local rotation of identity later proves the carrier set it.
        n->setRotation(Quat::Euler(0, 120, 30));
        return n->AddComponent<ViewEntity>();
    }

    Node* Point(size_t i) const { return carrier->points()[i].get(); }

    CarryPoses* carrier = nullptr;
    // Refs rather than plain pointers, as they can still be asked whether the node lives after it
    // is destroyed.
    std::vector<Ref<Node>> placeholders;
};

TEST_F(CarrySlots, TheChildrenBecomeEmptyPoints) {
    ASSERT_EQ(carrier->points().size(), 2u);
    EXPECT_EQ(Point(0)->name(), "P0");
    EXPECT_EQ(Point(1)->name(), "P1");
    // The points are ready at once, but the placeholders are checked only after a frame has
    // passed.
    Frames(1);
    for (const Ref<Node>& p : placeholders) EXPECT_FALSE(p.alive());
    EXPECT_EQ(carrier->widgetsCount(), 0);
}

// The index runs past the points while the point used is capped at the last: indices 0, 1 and 2
// give P0, P1 and P1.
TEST_F(CarrySlots, EntitiesPastTheLastPointShareIt) {
    ViewEntity* a = AddEntity("A", {5, 0, 5});
    ViewEntity* b = AddEntity("B", {-5, 0, 5});
    ViewEntity* c = AddEntity("C", {0, 0, -5});
    for (ViewEntity* e : {a, b, c}) carrier->Add(e, false);
    EXPECT_EQ(a->node().parent(), Point(0));
    EXPECT_EQ(b->node().parent(), Point(1));
    EXPECT_EQ(c->node().parent(), Point(1));
    for (ViewEntity* e : {a, b, c}) {
        EXPECT_EQ(e->node().localPosition(), Vec3::zero());
        EXPECT_EQ(e->node().localRotation(), Quat::identity());
    }
    EXPECT_EQ(c->node().position(), Vec3(1, 2, 0));
    EXPECT_EQ(carrier->widgetsCount(), 3);
    EXPECT_EQ(carrier->curIndex(), 3);

    // Last in, first out; each one taken frees a slot.
    EXPECT_EQ(carrier->GetUseWidget(), c);
    EXPECT_EQ(carrier->curIndex(), 2);
    EXPECT_EQ(carrier->GetUseWidget(), b);
    EXPECT_EQ(carrier->GetUseWidget(), a);
    EXPECT_EQ(carrier->curIndex(), 0);
    // Taking from an empty carrier gives null and leaves the index at 0 instead of going negative.
    EXPECT_EQ(carrier->GetUseWidget(), nullptr);
    EXPECT_EQ(carrier->curIndex(), 0);

    // The next one added goes to the first point again.
    carrier->Add(b, false);
    EXPECT_EQ(b->node().parent(), Point(0));
}

// The list refuses the duplicate but the index still advances, from 1 to 2, and the entity moves
// from P0 to P1.
TEST_F(CarrySlots, AnEntityAddedAgainIsListedOnceButTakesTheNextSlot) {
    ViewEntity* a = AddEntity("A", {5, 0, 5});
    carrier->Add(a, false);
    carrier->Add(a, false);
    EXPECT_EQ(carrier->widgetsCount(), 1);
    EXPECT_EQ(carrier->curIndex(), 2);
    EXPECT_EQ(a->node().parent(), Point(1));
}

// Remove returns true for the stranger too, so its result does not tell whether the entity was
// carried.
TEST_F(CarrySlots, RemoveTakesAnEntityOffWithoutFreeingItsSlot) {
    ViewEntity* a = AddEntity("A", {5, 0, 5});
    ViewEntity* b = AddEntity("B", {-5, 0, 5});
    ViewEntity* stranger = AddEntity("Stranger", {0, 0, 0});
    carrier->Add(a, false);
    carrier->Add(b, false);
    EXPECT_TRUE(carrier->Remove(a));
    EXPECT_TRUE(carrier->Remove(stranger));
    ASSERT_EQ(carrier->widgetsCount(), 1);
    EXPECT_EQ(carrier->widgets()[0].get(), b);
    EXPECT_EQ(carrier->curIndex(), 2);
}

// The animation component is created by the first animated Add and reused afterwards. A fifth of a
// second is 12 frames at 60 a second; 3 + 12 = 15 have run by the final checks.
TEST_F(CarrySlots, WithAnimationTheEntitySettlesOnItsPointInAFifthOfASecond) {
    EXPECT_EQ(carrier->node().GetComponent<ZTransformAnim>(), nullptr);
    ViewEntity* a = AddEntity("A", {5, 0, 5});
    carrier->Add(a, true);
    ZTransformAnim* anim = carrier->transformAnim();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(carrier->node().GetComponent<ZTransformAnim>(), anim);
    EXPECT_EQ(carrier->transformAnim(), anim);
    // Parented where it was, then moved and turned in the point's space.
    EXPECT_EQ(a->node().parent(), Point(0));
    EXPECT_LT(Vec3::Distance(a->node().position(), {5, 0, 5}), 0.5f);
    Frames(3);
    EXPECT_GT(a->node().localPosition().magnitude(), 0.5f);
    EXPECT_GT(Quat::Angle(a->node().localRotation(), Quat::identity()), 10.0f);
    Frames(12);
    EXPECT_NEAR(a->node().localPosition().magnitude(), 0, 1e-5f);
    EXPECT_LT(Quat::Angle(a->node().localRotation(), Quat::identity()), 0.01f);
    EXPECT_NEAR(Vec3::Distance(a->node().position(), {-1, 2, 0}), 0, 1e-5f);
}

// The asset's paths are looked up from the carrier and keep their order, B before A. The frame run
// before the last check gives a removal time to show, yet "Keep" is still there.
TEST_F(CarrySlots, PointsGivenInTheAssetAreKeptAndNotEmptied) {
    CarryPoses::StaticType();
    LogCapture log;
    auto prefab = PrefabLoader::FromText(R"({
      "name": "Carrier",
      "components": [{"type": "CarryPoses", "m_Points": ["Slots/B", "Slots/A"]}],
      "children": [{"name": "Slots", "children": [
        {"name": "A", "children": [{"name": "Keep"}]}, {"name": "B"}]}]
    })",
                                         "Carrier.prefab");
    ASSERT_NE(prefab, nullptr) << ::testing::PrintToString(log.errors());
    Node* copy = Instantiate(*prefab);
    auto* slots = copy->GetComponent<CarryPoses>();
    ASSERT_EQ(slots->points().size(), 2u);
    EXPECT_EQ(slots->points()[0].get(), copy->Find("Slots/B"));
    EXPECT_EQ(slots->points()[1].get(), copy->Find("Slots/A"));
    Frames(1);
    EXPECT_NE(copy->Find("Slots/A/Keep"), nullptr);
}

TEST_F(CarrySlots, WithoutPointsNothingIsCarried) {
    auto* bare = Node::Create("Bare")->AddComponent<CarryPoses>();
    ViewEntity* a = AddEntity("A", {5, 0, 5});
    // Opened after the set-up, so the single error counted is the one from Add, which names the
    // carrier and leaves the entity untouched.
    LogCapture log;
    bare->Add(a, true);
    EXPECT_EQ(a->node().parent(), nullptr);
    EXPECT_EQ(a->node().position(), Vec3(5, 0, 5));
    EXPECT_EQ(bare->widgetsCount(), 0);
    EXPECT_EQ(bare->curIndex(), 0);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Bare"), std::string::npos);
}

}  // namespace
}  // namespace rc::test
