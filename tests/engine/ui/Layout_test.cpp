/*
 * Checks where the vertical, horizontal and grid layout groups place their children and what sizes
 * they give them. The fixture builds one canvas with a 400 x 600 box; each test adds a layout
 * group to that box, hangs children under it, runs a layout pass and compares rectangles. Layout
 * is not applied at once, so the checks follow Canvas::ForceUpdateCanvases(), except in the last
 * test, where a CanvasUpdateSystem does the pass during a frame. Settings and sizes carry over
 * between the steps of a test, so the order of those steps matters.
 */
#include <gtest/gtest.h>

#include "engine/text/TextTestFont.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTestSupport.hpp"

namespace rc {
namespace {

// The group's box spans x from -200 to 200 and y from -300 to 300 in its own space, with y
// pointing up. The expected rectangles below are counted from those edges.
class LayoutTest : public test::UiTest {
  protected:
    LayoutTest() {
        canvas_ = MakeCanvas("canvas");
        group_ = MakeBox(&canvas_->node(), "group", {400, 600});
    }
    // The child's rectangle in its parent's space (the group's centre is the origin).
    static Rect InParent(const RectTransform& rt) {
        // rect() is relative to the child's pivot, so adding the pivot's local position gives the
        // lower left corner in the parent's space. Rotation and scale are left out, so this holds
        // only for children that have neither.
        const Rect r = rt.rect();
        const Vec3 p = rt.node().localPosition();
        return {p.x + r.x, p.y + r.y, r.width, r.height};
    }
    // The size given here lasts only on an axis the group does not control. The grid tests pass 1
    // x 1 because the cell size replaces it.
    RectTransform* Child(const std::string& name, Vec2 size) {
        return &MakeBox(&group_->node(), name, size)->rectTransform();
    }
    // Returns the element so that a test can change one of its sizes later, as the horizontal test
    // does with the flexible width.
    static LayoutElement* Sizes(RectTransform* rt, float min, float preferred, float flexible) {
        auto* e = rt->node().AddComponent<LayoutElement>();
        e->setMinWidth(min);
        e->setPreferredWidth(preferred);
        e->setFlexibleWidth(flexible);
        return e;
    }

    Canvas* canvas_;
    Image* group_;
};

TEST_F(LayoutTest, VerticalGroupStacksFromTheTopWithPaddingAndSpacing) {
    auto* v = group_->node().AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom: the width loses 10 + 20, the stack starts 30 below
    // the top edge and 40 is kept free at the bottom.
    v->setPadding({10, 20, 30, 40});
    v->setSpacing(5);
    // With height neither controlled nor expanded, the children keep their own 100 and 50, and the
    // spare height stays empty instead of being shared out.
    v->setChildControlHeight(false);
    v->setChildForceExpandHeight(false);
    RectTransform* a = Child("a", {50, 100});
    RectTransform* b = Child("b", {50, 50});
    Canvas::ForceUpdateCanvases();
    // Width is controlled: 400 less the side padding, from x = -200 + 10.
    EXPECT_EQ(InParent(*a), (Rect{-190, 300 - 30 - 100, 370, 100}));
    EXPECT_EQ(InParent(*b), (Rect{-190, 300 - 30 - 100 - 5 - 50, 370, 50}));
    // The sum is 225, well under the group's 600: the preferred height comes from the content and
    // padding, not from the room available.
    EXPECT_FLOAT_EQ(v->preferredHeight(), 30 + 100 + 5 + 50 + 40);

    // Alignment moves the stack as a block and keeps its order, so b ends on the bottom padding at
    // y = -260 and a sits above it at -260 + 50 + 5 = -205.
    v->setChildAlignment(TextAnchor::LowerRight);
    v->setChildControlWidth(false);
    v->setChildForceExpandWidth(false);
    // Sizes the group no longer controls stay as it left them until set again.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(a->sizeDelta().x, 370);
    a->setSizeDelta({50, 100});
    b->setSizeDelta({50, 50});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(InParent(*b), (Rect{200 - 20 - 50, -300 + 40, 50, 50}))
        << "block at the bottom right";
    EXPECT_EQ(InParent(*a), (Rect{200 - 20 - 50, -300 + 40 + 50 + 5, 50, 100}));

    a->node().SetActive(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(InParent(*b).y, -300 + 40) << "inactive children take no space";
    // b is now the only active child, and it leaves the layout too. Its position has to survive
    // the pass that follows.
    b->node().AddComponent<LayoutElement>()->setIgnoreLayout(true);
    b->setAnchoredPosition({7, 8});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(b->anchoredPosition(), (Vec2{7, 8})) << "ignored children stay where they are put";
}

TEST_F(LayoutTest, HorizontalGroupSharesSpaceByMinimumPreferredAndFlexibleSizes) {
    auto* h = group_->node().AddComponent<HorizontalLayoutGroup>();
    // Without this every child would count as flexible, and a would take a share of the extra
    // width that should go to b alone.
    h->setChildForceExpandWidth(false);
    RectTransform* a = Child("a", {10, 10});
    RectTransform* b = Child("b", {10, 10});
    // Together the two children need at least 100 and prefer 300. The group widths below are
    // chosen around those two sums.
    Sizes(a, 50, 100, 0);
    LayoutElement* bSizes = Sizes(b, 50, 200, 1);

    struct Case {
        float groupWidth;
        float a, b;
    };
    // At 250 the group is (250 - 100) / (300 - 100) = 0.75 of the way from minimum to preferred,
    // so a gets 50 + 0.75 * 50 = 87.5 and b gets 50 + 0.75 * 150 = 162.5. At 500 the 200 left over
    // all goes to b.
    const Case cases[] = {
        {500, 100, 400},       // preferred, then b takes all the extra: it is the flexible one
        {300, 100, 200},       // exactly preferred
        {250, 87.5f, 162.5f},  // between minimum and preferred: 3/4 of the way for both
        {80, 50, 50},          // below the minimum: minimums, overflowing
    };
    for (const Case& c : cases) {
        group_->rectTransform().setSizeDelta({c.groupWidth, 100});
        Canvas::ForceUpdateCanvases();
        EXPECT_FLOAT_EQ(a->rect().width, c.a) << c.groupWidth;
        EXPECT_FLOAT_EQ(b->rect().width, c.b) << c.groupWidth;
        // b starts exactly where a ends, even at 80, where the row is 20 wider than the group.
        EXPECT_FLOAT_EQ(InParent(*b).x, InParent(*a).x + c.a) << c.groupWidth;
    }
    // With no flexible child the row stays at its preferred 300 in a group of 500, which leaves
    // 100 on either side for the alignment to share out.
    bSizes->setFlexibleWidth(0);
    h->setChildAlignment(TextAnchor::MiddleCenter);
    group_->rectTransform().setSizeDelta({500, 100});
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(InParent(*a).x, -250 + 100) << "nothing flexible: the row is centred";
    EXPECT_FLOAT_EQ(InParent(*a).y, -50) << "and stretched to the group's height";

    // The row still starts at -150, but b now comes first, so a starts after b's 200, at 50.
    h->setReverseArrangement(true);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(InParent(*b).x, -150);
    EXPECT_FLOAT_EQ(InParent(*a).x, 50);
}

TEST_F(LayoutTest, LabelsReportTheirTextAsPreferredSize) {
    auto* h = group_->node().AddComponent<HorizontalLayoutGroup>();
    h->setChildForceExpandWidth(false);
    Node* label = Node::Create("label", &group_->node());
    auto* text = label->AddComponent<Text>();
    text->setFont(test::LoadTestFont());
    // Each full-width character advances by the font size, so the three take 3 * 32 = 96.
    text->setFontSize(32);
    text->setText("中文字");
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(text->rectTransform().rect().width, 96) << "three full-width characters";
}

// The cells are listed in child order, so cells[i] is where item i must land. There must be one
// for each of the seven items, since the loop indexes them without a check.
struct GridCase {
    const char* name;
    GridCorner corner;
    GridAxis axis;
    GridConstraint constraint;
    int count;
    // Cell (column, row) of each child, counted from the top-left.
    std::vector<std::pair<int, int>> cells;
};

TEST_F(LayoutTest, GridFillsCellsFromTheStartCorner) {
    auto* grid = group_->node().AddComponent<GridLayoutGroup>();
    grid->setCellSize({100, 100});
    grid->setSpacing({10, 10});
    // Read as columns or as rows depending on the constraint. The flexible case works its number
    // out from the width: three cells with gaps take 320, a fourth would need 430.
    grid->setConstraintCount(3);
    std::vector<RectTransform*> items;
    for (int i = 0; i < 7; ++i) items.push_back(Child("item" + std::to_string(i), {1, 1}));

    const GridCase cases[] = {
        {"three columns",
         GridCorner::UpperLeft,
         GridAxis::Horizontal,
         GridConstraint::FixedColumnCount,
         7,
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}}},
        {"from the lower right",
         GridCorner::LowerRight,
         GridAxis::Horizontal,
         GridConstraint::FixedColumnCount,
         7,
         {{2, 2}, {1, 2}, {0, 2}, {2, 1}, {1, 1}, {0, 1}, {2, 0}}},
        {"three rows, column by column",
         GridCorner::UpperLeft,
         GridAxis::Vertical,
         GridConstraint::FixedRowCount,
         7,
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}}},
        {"as many columns as fit 400 units",
         GridCorner::UpperLeft,
         GridAxis::Horizontal,
         GridConstraint::Flexible,
         7,
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}}},
    };
    // All cases reuse the same grid and items, so each one sets corner, axis and constraint anew
    // to leave nothing over from the case before.
    for (const auto& c : cases) {
        grid->setStartCorner(c.corner);
        grid->setStartAxis(c.axis);
        grid->setConstraint(c.constraint);
        Canvas::ForceUpdateCanvases();
        for (size_t i = 0; i < items.size(); ++i) {
            const Rect r = InParent(*items[i]);
            // A cell and its gap make a step of 110. The block of cells stays at the group's upper
            // left for every start corner; the corner only changes which cell is filled first.
            EXPECT_EQ(r, (Rect{-200.0f + 110 * c.cells[i].first,
                               300.0f - 100 - 110 * c.cells[i].second, 100, 100}))
                << c.name << ", item " << i;
        }
    }
}

TEST_F(LayoutTest, GridPutsBackItemsThatMovedThemselves) {
    auto* grid = group_->node().AddComponent<GridLayoutGroup>();
    grid->setConstraint(GridConstraint::FixedColumnCount);
    grid->setChildAlignment(TextAnchor::UpperCenter);
    RectTransform* a = Child("a", {1, 1});
    RectTransform* b = Child("b", {1, 1});
    Canvas::ForceUpdateCanvases();
    const Rect before = InParent(*b);
    // Two cells of 100 make a block of 200, from x = -100 to 100, so b has the right half. Its
    // lower edge is 300 - 100 = 200.
    EXPECT_EQ(before, (Rect{0, 200, 100, 100})) << "two cells centred at the top";
    // A list item resets its local position when enabled; the next pass lays it out again.
    b->node().setLocalPosition({0, 0, 0});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(InParent(*b), before);
    EXPECT_EQ(InParent(*a), (Rect{-100, 200, 100, 100}));
}

TEST_F(LayoutTest, HeadlessHostsLayOutAtTheEndOfEveryFrame) {
    CanvasUpdateSystem updates;
    engine().AddSystem(&updates);
    auto* grid = group_->node().AddComponent<GridLayoutGroup>();
    RectTransform* a = Child("a", {1, 1});
    // Adding the group and the child has not laid anything out yet, so the change after the frame
    // can only come from the frame itself.
    EXPECT_EQ(a->sizeDelta(), (Vec2{1, 1}));
    Frames(1);
    EXPECT_EQ(a->sizeDelta(), grid->cellSize());
    // The system is a local of this test while the engine belongs to the fixture, so it must be
    // taken out before it goes out of scope.
    engine().RemoveSystem(&updates);
}

}  // namespace
}  // namespace rc
