/*
 * Checks how RectTransform turns anchors, pivot, size delta and anchored position into a rectangle
 * and a local position, and how it reads them back after the node itself has moved. The tests
 * build small trees, change them through the component or the node, and compare the other side
 * with exact values. One rule runs through them: on each axis the reference point lies in the
 * parent's rectangle at anchorMin + (anchorMax - anchorMin) * pivot, and the local position is
 * that point plus the anchored position. Later tests apply it to resized parents, reparenting and
 * copies.
 */
#include "engine/ui/RectTransform.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Node.hpp"
#include "support/EngineTest.hpp"

namespace rc::rect_transform_test {
namespace {

class RectTransformTest : public test::EngineTest {
  protected:
    // A parent rectangle of 200 x 100 around its pivot.
    RectTransform* MakeParent(Vec2 pivot = {0.5f, 0.5f}) {
        Node* p = Node::Create("Parent");
        auto* r = p->AddComponent<RectTransform>();
        r->setSizeDelta({200, 100});
        r->setPivot(pivot);
        return r;
    }
    // The child keeps the default centre anchors, centre pivot and 100 x 100 size until a test
    // changes them.
    RectTransform* MakeChild(RectTransform* parent) {
        return Node::Create("Child", &parent->node())->AddComponent<RectTransform>();
    }
};

TEST_F(RectTransformTest, DefaultsAndRectOfARootElement) {
    auto* r = Node::Create("Root")->AddComponent<RectTransform>();
    EXPECT_EQ(r->anchorMin(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(r->anchorMax(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(r->pivot(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(r->sizeDelta(), Vec2(100, 100));
    EXPECT_EQ(r->rect(), (Rect{-50, -50, 100, 100}));
    // The rectangle is measured from the pivot, so its corner is -pivot * size: pivot (0, 1) on
    // 100 x 100 gives (0, -100).
    r->setPivot({0, 1});
    EXPECT_EQ(r->rect(), (Rect{0, -100, 100, 100}));
}

TEST_F(RectTransformTest, WithoutARectParentTheAnchoredPositionIsTheLocalPosition) {
    Node* n = Node::Create("Root");
    auto* r = n->AddComponent<RectTransform>();
    // With no parent rectangle there is no reference point to add, so both positions must agree,
    // whichever of the two is written.
    r->setAnchoredPosition3D({3, 4, 5});
    EXPECT_EQ(n->localPosition(), Vec3(3, 4, 5));
    n->setLocalPosition({-1, 2, 0});
    EXPECT_EQ(r->anchoredPosition3D(), Vec3(-1, 2, 0));
}

// One row of the layout table. The expected local position is worked out by hand: in
// "ParentPivotCornerStretch" the reference point is (0.25 * 200, 0.75 * 100) = (50, 75), and
// adding (3, 4) gives (53, 79).
struct LayoutCase {
    const char* name;
    Vec2 parentPivot;
    Vec2 anchorMin, anchorMax, pivot;
    Vec3 anchored;
    Vec3 local;  // expected local position
};

class RectLayoutTest : public RectTransformTest,
                       public ::testing::WithParamInterface<LayoutCase> {};

// Where both anchors coincide the pivot drops out of the reference point; where they differ it
// picks the place between them. "StretchHorizontal" has both: x is a quarter of the way from -100
// to 100, so -50, and y is the top edge, 50. Depth passes through unchanged.
TEST_P(RectLayoutTest, LocalPositionIsReferencePointPlusAnchoredPosition) {
    const LayoutCase& c = GetParam();
    auto* child = MakeChild(MakeParent(c.parentPivot));
    child->setAnchorMin(c.anchorMin);
    child->setAnchorMax(c.anchorMax);
    child->setPivot(c.pivot);
    child->setAnchoredPosition3D(c.anchored);
    EXPECT_EQ(child->node().localPosition(), c.local);
    EXPECT_EQ(child->anchoredPosition3D(), c.anchored) << "reads back unchanged";
}

// The parent's rectangle is (-100, -50)..(100, 50) around a centre pivot, (0, 0)..(200, 100)
// with pivot (0, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayoutTest,
    ::testing::Values(
        LayoutCase{"Centre",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {10, 20, 0},
                   {10, 20, 0}},
        LayoutCase{
            "BottomLeft", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {10, 20, 0}, {-90, -30, 0}},
        LayoutCase{"TopRight", {0.5f, 0.5f}, {1, 1}, {1, 1}, {0, 0}, {-5, -5, 2}, {95, 45, 2}},
        LayoutCase{"PointAnchorIgnoresPivot",
                   {0.5f, 0.5f},
                   {1, 0},
                   {1, 0},
                   {1, 1},
                   {0, 0, 0},
                   {100, -50, 0}},
        LayoutCase{
            "StretchPivotCentre", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {1, 2, 0}, {1, 2, 0}},
        LayoutCase{
            "StretchPivotLow", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0, 0}, {1, 2, 0}, {-99, -48, 0}},
        LayoutCase{
            "StretchPivotHigh", {0.5f, 0.5f}, {0, 0}, {1, 1}, {1, 1}, {0, 0, 0}, {100, 50, 0}},
        LayoutCase{"StretchHorizontal",
                   {0.5f, 0.5f},
                   {0, 1},
                   {1, 1},
                   {0.25f, 0.5f},
                   {0, 0, 0},
                   {-50, 50, 0}},
        LayoutCase{"ParentPivotCorner",
                   {0, 0},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0, 0},
                   {100, 50, 0}},
        LayoutCase{"ParentPivotCornerStretch",
                   {0, 0},
                   {0, 0},
                   {1, 1},
                   {0.25f, 0.75f},
                   {3, 4, 0},
                   {53, 79, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectTransformTest, AddedToAPlacedNodeItKeepsTheNodeWhereItIs) {
    RectTransform* parent = MakeParent();
    Node* n = Node::Create("Placed", &parent->node());
    // The node is placed before the component exists, so the component has to derive its anchored
    // position from the node. Centre anchors refer to the parent's centre, here its origin, so the
    // numbers are equal.
    n->setLocalPosition({30, -20, 4});
    auto* r = n->AddComponent<RectTransform>();
    EXPECT_EQ(n->localPosition(), Vec3(30, -20, 4));
    EXPECT_EQ(r->anchoredPosition3D(), Vec3(30, -20, 4));
    // Moving both anchors to the bottom left corner shifts the reference point from (0, 0) to
    // (-100, -50). The anchored position holds, so the node moves to (30 - 100, -20 - 50).
    r->setAnchorMin({0, 0});
    r->setAnchorMax({0, 0});
    EXPECT_EQ(r->anchoredPosition3D(), Vec3(30, -20, 4))
        << "new anchors keep the anchored position";
    EXPECT_EQ(n->localPosition(), Vec3(-70, -70, 4));
}

TEST_F(RectTransformTest, SizeFollowsTheAnchorsSpanOfTheParent) {
    auto* child = MakeChild(MakeParent());
    child->setAnchorMin({0, 0});
    child->setAnchorMax({1, 0.5f});
    // The size delta is added to the span between the anchors: 1 * 200 - 20 = 180 wide and 0.5 *
    // 100 + 10 = 60 high. The pivot at the top left then puts the lower edge at -60.
    child->setSizeDelta({-20, 10});
    child->setPivot({0, 1});
    EXPECT_EQ(child->rect(), (Rect{0, -60, 180, 60}));
}

TEST_F(RectTransformTest, MovingTheNodeIsReadBackAsAnAnchoredPosition) {
    auto* child = MakeChild(MakeParent());
    child->setAnchorMin({0, 0});
    child->setAnchorMax({0, 0});
    child->setAnchoredPosition({10, 10});
    // Writing to the node bypasses the component. Seen from the corner at (-100, -50), local (0,
    // 0) is anchored (100, 50).
    child->node().setLocalPosition({0, 0, 7});
    EXPECT_EQ(child->anchoredPosition3D(), Vec3(100, 50, 7));
    // Parent and child now share one world position, so the child's local position is (0, 0, 0)
    // again. This also resets the depth of 7, which is why the last check expects 0.
    child->node().parent()->setPosition({1000, 0, 0});
    child->node().setPosition({1000, 0, 0});
    EXPECT_EQ(child->anchoredPosition(), Vec2(100, 50));
    child->setAnchoredPosition({1, 1});
    EXPECT_EQ(child->node().localPosition(), Vec3(-99, -49, 0)) << "x and y set, depth kept";
}

TEST_F(RectTransformTest, ResizingTheParentKeepsAnchoredPositions) {
    RectTransform* parent = MakeParent();
    auto* child = MakeChild(parent);
    child->setAnchorMin({1, 1});
    child->setAnchorMax({1, 1});
    child->setAnchoredPosition({-10, -10});
    EXPECT_EQ(child->node().localPosition(), Vec3(90, 40, 0));
    // The top right corner moves from (100, 50) to (200, 150), and the child follows at the same
    // offset of (-10, -10).
    parent->setSizeDelta({400, 300});
    EXPECT_EQ(child->node().localPosition(), Vec3(190, 140, 0));
    EXPECT_EQ(child->anchoredPosition(), Vec2(-10, -10));
    // With the pivot in its corner the parent's rectangle runs from (0, 0) to (400, 300), so the
    // child sits at (390, 290) though no size changed.
    parent->setPivot({0, 0});
    EXPECT_EQ(child->node().localPosition(), Vec3(390, 290, 0));
}

TEST_F(RectTransformTest, ResizingReachesGrandchildrenThroughStretchedParents) {
    RectTransform* top = MakeParent();
    auto* middle = MakeChild(top);
    middle->setAnchorMin({0, 0});
    middle->setAnchorMax({1, 1});
    // A zero size delta makes the middle rectangle exactly as large as its parent, so a new size
    // at the top has to pass through it to reach the leaf.
    middle->setSizeDelta({0, 0});
    auto* leaf = Node::Create("Leaf", &middle->node())->AddComponent<RectTransform>();
    leaf->setAnchorMin({1, 0});
    leaf->setAnchorMax({1, 0});
    EXPECT_EQ(leaf->node().localPosition(), Vec3(100, -50, 0));
    // The middle rectangle widens to 300 as well, which moves its right edge, and the leaf
    // anchored there, from 100 to 150.
    top->setSizeDelta({300, 100});
    EXPECT_EQ(leaf->node().localPosition(), Vec3(150, -50, 0));
}

TEST_F(RectTransformTest, AMoveBeforeAResizeIsKeptAsTheAnchoredPosition) {
    RectTransform* parent = MakeParent();
    auto* child = MakeChild(parent);
    child->setAnchorMin({1, 1});
    child->setAnchorMax({1, 1});
    child->node().setLocalPosition({90, 40, 0});  // anchored (-10, -10), not read yet
    // The move has to be turned into an anchored position against the old size before the new one
    // applies. The corner then goes to (150, 50) and the child to (140, 40); the earlier anchored
    // position of (0, 0) would put it on the corner itself.
    parent->setSizeDelta({300, 100});
    EXPECT_EQ(child->node().localPosition(), Vec3(140, 40, 0));
}

TEST_F(RectTransformTest, ReparentingKeepsTheAnchoredOrTheWorldPosition) {
    RectTransform* a = MakeParent();
    RectTransform* b = MakeParent();
    b->node().setPosition({0, 500, 0});
    b->setSizeDelta({400, 400});
    auto* child = MakeChild(a);
    child->setAnchorMin({0, 0});
    child->setAnchorMax({0, 0});
    child->setAnchoredPosition({5, 5});

    // False keeps the anchored position: the lower left corner of the 400 x 400 parent is (-200,
    // -200), so the child lands at (-195, -195).
    child->node().SetParent(&b->node(), false);
    EXPECT_EQ(child->anchoredPosition(), Vec2(5, 5));
    EXPECT_EQ(child->node().localPosition(), Vec3(-195, -195, 0));

    const Vec3 world = child->node().position();
    // True keeps the world position (-195, 305) instead. Parent `a` stands at the origin with its
    // corner at (-100, -50), so the anchored position becomes (-95, 355).
    child->node().SetParent(&a->node(), true);
    EXPECT_EQ(child->node().position(), world);
    EXPECT_EQ(child->anchoredPosition(), Vec2(-95, 500 - 195 + 50));
}

TEST_F(RectTransformTest, CopiesKeepTheLayoutFields) {
    RectTransform* parent = MakeParent();
    auto* child = MakeChild(parent);
    child->setAnchorMin({0, 0});
    child->setAnchorMax({1, 0});
    child->setPivot({0, 0});
    child->setSizeDelta({0, 30});
    child->setAnchoredPosition3D({4, 6, 1});
    // The stretched width comes from the new parent's 200 units and the height from the size delta
    // alone. The reference point is the corner (-100, -50), which gives local (-96, -44).
    Node* copy = Instantiate(child->node(), &parent->node());
    ASSERT_NE(copy, nullptr);
    auto* r = copy->GetComponent<RectTransform>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->anchorMax(), Vec2(1, 0));
    EXPECT_EQ(r->rect(), (Rect{0, 0, 200, 30}));
    EXPECT_EQ(r->anchoredPosition3D(), Vec3(4, 6, 1));
    EXPECT_EQ(copy->localPosition(), Vec3(-96, -44, 1));
}

TEST_F(RectTransformTest, ACopyOfAMovedElementLandsWhereTheSourceIs) {
    RectTransform* parent = MakeParent();
    auto* child = MakeChild(parent);
    child->setAnchorMin({1, 1});
    child->setAnchorMax({1, 1});
    child->setAnchoredPosition({0, 0});
    child->node().setLocalPosition({10, 10, 0});  // moved without reading it back
    // The copy must take the node's present place, not the anchored (0, 0) set before the move.
    // From the corner at (100, 50) that is (-90, -40).
    Node* copy = Instantiate(child->node(), &parent->node());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->localPosition(), Vec3(10, 10, 0));
    EXPECT_EQ(copy->GetComponent<RectTransform>()->anchoredPosition(), Vec2(-90, -40));
}

TEST_F(RectTransformTest, ACopyUnderAnotherParentKeepsItsAnchoredPosition) {
    RectTransform* small = MakeParent();
    RectTransform* big = MakeParent();
    big->setSizeDelta({1000, 1000});
    auto* child = MakeChild(small);
    child->setAnchorMin({0, 0});
    child->setAnchorMax({0, 0});
    child->setAnchoredPosition({5, 5});
    // False carries the anchored position over to the larger parent, whose corner is at (-500,
    // -500).
    Node* copy = Instantiate(child->node(), &big->node(), false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<RectTransform>()->anchoredPosition(), Vec2(5, 5));
    EXPECT_EQ(copy->localPosition(), Vec3(-495, -495, 0));
}

TEST_F(RectTransformTest, ItsTypeIsKnownByName) {
    // Prefab text refers to components and their fields by these strings, so renaming one here
    // would break loading.
    const TypeInfo* type = TypeInfo::Find("RectTransform");
    ASSERT_NE(type, nullptr);
    for (const char* field : {"anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition3D"})
        EXPECT_NE(type->FindField(field), nullptr) << field;
}

}  // namespace
}  // namespace rc::rect_transform_test
