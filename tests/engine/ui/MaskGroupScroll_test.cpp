/*
 * Covers the components that change how a whole subtree is drawn and touched: canvas groups,
 * rectangular masks and scroll views. Drawing is checked through the batches built for the canvas,
 * and touch through hit lists and simulated clicks, drags and wheel turns, which go through the
 * event system the fixture makes first. The scroll tests build on the same fixture, adding a
 * masked view with a longer list inside, and follow the list's position frame by frame. Each input
 * call is a step in time, so its place in the sequence counts.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasDrawSource.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UiTestSupport.hpp"

namespace rc {
namespace {

class MaskGroupScrollTest : public test::UiTest {
  protected:
    MaskGroupScrollTest() {
        MakeEventSystem();
        canvas = MakeCanvas("canvas");
    }
    // Builds the batches afresh from the current state of the tree, so a test has to call it again
    // after each change. No camera is passed, as the fixture's canvas is made without one.
    static std::vector<UIDrawBatch> Batches() {
        return CanvasDrawSource::instance().BuildBatches(nullptr);
    }

    Canvas* canvas = nullptr;
};

// Screen 540 x 960; boxes are placed from the canvas's centre (270, 480).

TEST_F(MaskGroupScrollTest, GroupAlphaMultipliesDownTheTreeUntilAGroupIgnoresItsParents) {
    Node* outer = Node::Create("outer", &canvas->node());
    outer->AddComponent<CanvasGroup>()->setAlpha(0.5f);
    Image* a = MakeBox(outer, "a", {50, 50});
    Node* inner = Node::Create("inner", outer);
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->setAlpha(0.5f);
    Image* b = MakeBox(inner, "b", {50, 50});
    EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(a->node()), 0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(b->node()), 0.25f);
    auto batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    // Each box is two triangles, six vertices, in drawing order: vertex 0 belongs to a and vertex
    // 6 to b. The group alpha is already multiplied into the vertex colours, which lets both boxes
    // share one batch.
    EXPECT_FLOAT_EQ(batches[0].vertices[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(batches[0].vertices[6].color.a, 0.25f);

    // b now takes only its own group's 0.5 and no longer 0.5 * 0.5. It also stays visible when the
    // outer alpha goes to 0, so the six vertices left below are b's.
    innerGroup->setIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(b->node()), 0.5f);
    outer->GetComponent<CanvasGroup>()->setAlpha(0);
    batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].vertices.size(), 6u) << "a group at alpha 0 draws nothing of its own";
}

TEST_F(MaskGroupScrollTest, AGroupCanLetThePointerThroughAndSwitchItsControlsOff) {
    Image* under = MakeBox(&canvas->node(), "under", {200, 200});
    auto* underButton = under->node().AddComponent<Button>();
    int underClicks = 0;
    underButton->onClick().AddListener([&] { ++underClicks; });
    // Created after the box below it, so it lies in front and its button gets the pointer first.
    Node* cover = Node::Create("cover", &canvas->node());
    auto* group = cover->AddComponent<CanvasGroup>();
    Image* top = MakeBox(cover, "top", {200, 200});
    auto* topButton = top->node().AddComponent<Button>();
    int topClicks = 0;
    topButton->onClick().AddListener([&] { ++topClicks; });

    EXPECT_EQ(HitNames({270, 480}), (std::vector<std::string>{"top", "under"}));
    // This reaches the button from the group above it; the button's own settings are not touched.
    // The hit is not passed on either, so the click is lost to both buttons.
    group->setInteractable(false);
    EXPECT_FALSE(topButton->IsInteractable());
    Click({270, 480});
    EXPECT_EQ(topClicks, 0) << "not interactable, but it still catches the pointer";
    EXPECT_EQ(underClicks, 0);

    // Now the whole group drops out of the hit list and the click lands on the button behind,
    // although the cover is still in front.
    group->setBlocksRaycasts(false);
    EXPECT_EQ(HitNames({270, 480}), (std::vector<std::string>{"under"}));
    Click({270, 480});
    EXPECT_EQ(underClicks, 1);
}

TEST_F(MaskGroupScrollTest, MasksClipDrawingAndHitsToTheirOverlap) {
    // Centred on (270, 480), the viewport covers x from 170 to 370 and y from 430 to 530 on the
    // screen.
    Image* viewport = MakeBox(&canvas->node(), "viewport", {200, 100});
    viewport->node().AddComponent<RectMask2D>();
    Image* child = MakeBox(&viewport->node(), "child", {400, 400});
    child->setColor({1, 0, 0, 1});
    MakeBox(&viewport->node(), "away", {10, 10}, {0, 300});

    auto batches = Batches();
    ASSERT_FALSE(batches.empty());
    // The viewport's own image is clipped by its mask too, so every batch carries the same
    // rectangle.
    for (const auto& b : batches) EXPECT_EQ(b.clip, (Rect{170, 430, 200, 100}));
    EXPECT_EQ(HitNames({270, 480}), (std::vector<std::string>{"child", "viewport"}));
    EXPECT_TRUE(HitNames({270, 600}).empty()) << "the child reaches there, but the mask does not";
    // The small box is centred at 480 + 300 = 780, so the point is inside it but outside the mask.
    EXPECT_TRUE(HitNames({270, 780}).empty());

    Image* inner = MakeBox(&child->node(), "inner", {100, 100}, {-100, 0});
    inner->node().AddComponent<RectMask2D>();
    Image* deep = MakeBox(&inner->node(), "deep", {50, 50});
    Rect clip;
    ASSERT_TRUE(RectMask2D::ClipRectFor(deep->node(), nullptr, clip));
    // The inner box covers x from 120 to 220 and the viewport starts at 170, so 50 of its width is
    // left. Both have the same height.
    EXPECT_EQ(clip, (Rect{170, 430, 50, 100})) << "nested masks clip to their overlap";

    // The inner mask now covers x from -180 to -80, so it shares nothing with the viewport and its
    // subtree is left out of the batches.
    inner->node().GetComponent<RectTransform>()->setAnchoredPosition({-400, 0});
    batches = Batches();
    size_t drawn = 0;
    for (const auto& b : batches) drawn += b.vertices.size();
    // The small box lies wholly outside the viewport but still adds its six vertices: the clip
    // rectangle hides it when drawn. Only an empty overlap of masks removes graphics here.
    EXPECT_EQ(drawn, 6u * 3) << "viewport, child and the small box; nothing of the hidden pair";

    Image* free = MakeBox(&canvas->node(), "free", {10, 10}, {0, 300});
    // With no mask among its ancestors there is no clip rectangle, which the return value tells.
    EXPECT_FALSE(RectMask2D::ClipRectFor(free->node(), nullptr, clip));
}

class ScrollRectTest : public MaskGroupScrollTest {
  protected:
    // A 400 x 400 viewport at the screen's centre over a 400 x 1200 list anchored at its top.
    ScrollRectTest() {
        Image* view = MakeBox(&canvas->node(), "view", {400, 400});
        view->node().AddComponent<RectMask2D>();
        scroll = view->node().AddComponent<ScrollRect>();
        // Anchored along the view's top edge with its pivot at its own top: the width follows the
        // view, and an anchored y of 0 shows the start of the list.
        Image* list = MakeImage(&view->node(), "list", {0, 1}, {1, 1}, {0.5f, 1}, {0, 1200}, {});
        // The list must not catch the pointer itself, so that presses and wheel turns land on the
        // view that holds the ScrollRect.
        list->setRaycastTarget(false);
        content = list->node().GetComponent<RectTransform>();
        scroll->setContent(content);
        Idle(1);
    }
    // Grows as the list moves up. It runs from 0 at the top to 1200 - 400 = 800 at the end.
    float y() const { return content->anchoredPosition().y; }
    // Drags from (270, 400) up by `pixels` over `frames` frames and lets go.
    void Fling(float pixels, int frames) {
        MouseFrame({270, 400}, 1);
        // The steps are equal, so Fling(200, 4) moves 50 a frame through 450, 500, 550 and 600.
        // The release happens at the last point and adds no movement of its own.
        for (int i = 1; i <= frames; ++i) MouseFrame({270, 400 + pixels * i / frames});
        MouseFrame({270, 400 + pixels}, 0);
    }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, ADragMovesTheContentAndAFlingCarriesOnSlowingDown) {
    MouseFrame({270, 400}, 1);
    MouseFrame({270, 420});
    MouseFrame({270, 500});
    EXPECT_TRUE(scroll->dragging());
    // The distance counts from the press at 400, so the first step of 20 is not lost.
    EXPECT_NEAR(y(), 100, 0.01f) << "the content follows the pointer";
    MouseFrame({270, 500}, 0);
    EXPECT_FALSE(scroll->dragging());

    content->setAnchoredPosition({0, 0});
    // Clears the speed left by the first drag, so that the fling starts from rest at the top.
    scroll->StopMovement();
    Fling(200, 4);
    const float released = y();
    const float speed = scroll->velocity().y;
    EXPECT_GT(speed, 1000) << "the release keeps the drag's speed";
    Idle(10);
    const float later = y();
    EXPECT_GT(later, released + 50) << "inertia carries the content on";
    EXPECT_LT(scroll->velocity().y, speed) << "and slows it down";
    Idle(600);
    // The speed has to reach exactly zero and not just fade towards it.
    EXPECT_EQ(scroll->velocity(), (Vec2{}));
    EXPECT_LE(y(), 800.5f) << "never further than the end of the list";
    EXPECT_GE(y(), 0);
}

TEST_F(ScrollRectTest, PastTheEndsTheContentSpringsBackOrIsHeld) {
    MouseFrame({270, 600}, 1);
    MouseFrame({270, 580});
    MouseFrame({270, 400});
    EXPECT_LT(y(), 0) << "an elastic list gives a little past its top";
    // The pointer went down by 200, from 600 to 400; following it fully would put the list at
    // -200.
    EXPECT_GT(y(), -200) << "but less than the pointer moved";
    MouseFrame({270, 400}, 0);
    Idle(120);
    EXPECT_NEAR(y(), 0, 1) << "and springs back once let go";

    // The same drag is repeated from the top, so only the movement type makes the difference.
    scroll->setMovementType(MovementType::Clamped);
    MouseFrame({270, 600}, 1);
    MouseFrame({270, 580});
    MouseFrame({270, 400});
    EXPECT_NEAR(y(), 0, 0.01f) << "a clamped one stops at the edge";
    MouseFrame({270, 400}, 0);
}

TEST_F(ScrollRectTest, TheWheelScrollsByNotchesAndStopsAtTheEnds) {
    scroll->setScrollSensitivity(100);
    Frame([] {
        Input::FeedMouseMove({270, 480});
        Input::FeedMouseScroll({0, -2});
    });
    // Each notch moves the list by the sensitivity, so two notches down give 2 * 100.
    EXPECT_NEAR(y(), 200, 0.01f) << "two notches towards the user show what is below";
    // The normalized position is 1 at the top and 0 at the end: 1 - 200 / 800 = 0.75.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 0.001f);
    // The pointer stays over the list from the frame before, so only the wheel is fed. Twenty
    // notches would ask for 2200, but the list stops at 800.
    Frame([] { Input::FeedMouseScroll({0, -20}); });
    EXPECT_NEAR(y(), 800, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 0.001f);
    Frame([] { Input::FeedMouseScroll({0, 3}); });
    EXPECT_NEAR(y(), 500, 0.01f);
    Frame([] {
        // The view covers x from 70 to 470 and y from 280 to 680, so this point is clear of it.
        Input::FeedMouseMove({20, 20});
        Input::FeedMouseScroll({0, 3});
    });
    EXPECT_NEAR(y(), 500, 0.01f) << "the wheel outside the list does nothing to it";

    scroll->setVerticalNormalizedPosition(1);
    EXPECT_NEAR(y(), 0, 0.01f);
}

TEST_F(ScrollRectTest, ContentShorterThanTheViewStaysAtTheTop) {
    // At 300 the list is shorter than the 400 view, so there is no range to scroll. The idle
    // frames give the list time to settle after the fling.
    content->setSizeDelta({0, 300});
    Frame([] {
        Input::FeedMouseMove({270, 480});
        Input::FeedMouseScroll({0, -5});
    });
    Fling(300, 3);
    Idle(120);
    EXPECT_NEAR(y(), 0, 1);
}

}  // namespace
}  // namespace rc
