/*
 * Checks which graphics lie under a screen point and in what order, front to back. Canvases are
 * ranked first, by overlay or camera, camera depth and sorting order; within a canvas the drawing
 * order is reversed, so that what is drawn last is hit first. The tests stack boxes on the same
 * screen centre, (270, 480), and compare the names found there, so a change in rank shows up as a
 * change in the list.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.hpp"
#include "engine/ui/UiTestSupport.hpp"

namespace rc {
namespace {

using Names = std::vector<std::string>;

class UiRaycastTest : public test::UiTest {
  protected:
    // The hit tests go through EventSystem::current(), so it has to exist before the first query.
    UiRaycastTest() { MakeEventSystem(); }
};

TEST_F(UiRaycastTest, FrontMostFirstBySortingOrderThenHierarchy) {
    Canvas* back = MakeCanvas("back", 0);
    Canvas* front = MakeCanvas("front", 5);
    // Shares sorting order 0 with the first canvas, so the later one of the two must win the tie.
    Canvas* sameOrderLater = MakeCanvas("later", 0);
    MakeBox(&front->node(), "front.box", {100, 100});
    MakeBox(&back->node(), "back.box", {100, 100});
    MakeBox(&sameOrderLater->node(), "later.box", {100, 100});
    // Within a canvas: later siblings and children draw over what comes before them.
    Image* parent = MakeBox(&back->node(), "back.parent", {100, 100});
    MakeBox(&parent->node(), "back.child", {50, 50});

    EXPECT_EQ(HitNames({270, 480}),
              (Names{"front.box", "later.box", "back.child", "back.parent", "back.box"}));
    // The canvas moves to the front as one block, and the order inside it does not change.
    back->setSortingOrder(9);
    EXPECT_EQ(HitNames({270, 480}),
              (Names{"back.child", "back.parent", "back.box", "front.box", "later.box"}));
    // The child reaches 25 from the centre and its parent 50, so a point 40 to the right hits only
    // the parent.
    EXPECT_EQ(HitNames({270 + 40, 480}),
              (Names{"back.parent", "back.box", "front.box", "later.box"}))
        << "outside the child";
}

TEST_F(UiRaycastTest, OnlyDrawnRaycastTargetsInsideTheirRectangleAreHit) {
    Canvas* canvas = MakeCanvas("canvas");
    Node* root = &canvas->node();
    MakeBox(root, "plain", {100, 100});
    MakeBox(root, "notTarget", {100, 100})->setRaycastTarget(false);
    MakeBox(root, "disabled", {100, 100})->setEnabled(false);
    MakeBox(root, "inactive", {100, 100})->node().SetActive(false);
    Image* transparent = MakeBox(root, "transparent", {100, 100});
    // An alpha of 0 in the graphic's own colour does not stop it from being hit.
    transparent->setColor({1, 1, 1, 0});
    Node* blocker = Node::Create("emptyLabel", root);
    blocker->AddComponent<Text>();  // no font, no text: still a rectangle that blocks
    blocker->GetComponent<RectTransform>()->setSizeDelta({100, 100});
    Image* turned = MakeBox(root, "turnedAway", {100, 100});
    // Half a turn about y shows the box's back to the viewer. It is the last sibling, so it would
    // head the list if reversed graphics were counted, as the final check shows.
    turned->node().setLocalEulerAngles({0, 180, 0});

    EXPECT_EQ(HitNames({270, 480}), (Names{"emptyLabel", "transparent", "plain"}));

    // Left and bottom edges belong to the rectangle, right and top do not.
    EXPECT_EQ(HitNames({220, 430}).size(), 3u);
    EXPECT_TRUE(HitNames({320, 480}).empty());
    EXPECT_TRUE(HitNames({270, 530}).empty());

    root->GetComponent<GraphicRaycaster>()->setIgnoreReversedGraphics(false);
    EXPECT_EQ(HitNames({270, 480}).front(), "turnedAway");
}

TEST_F(UiRaycastTest, CanvasesNeedAnEnabledRaycasterAndHideWhenDisabled) {
    Canvas* canvas = MakeCanvas("canvas");
    MakeBox(&canvas->node(), "box", {100, 100});
    canvas->node().GetComponent<GraphicRaycaster>()->setEnabled(false);
    EXPECT_TRUE(HitNames({270, 480}).empty());
    // Switched back on before the canvas is turned off, so that the next empty list is due to the
    // canvas alone.
    canvas->node().GetComponent<GraphicRaycaster>()->setEnabled(true);
    canvas->setEnabled(false);
    EXPECT_TRUE(HitNames({270, 480}).empty());
    canvas->setEnabled(true);
    EXPECT_EQ(HitNames({270, 480}), Names{"box"});
}

TEST_F(UiRaycastTest, NestedCanvasesDrawInTheirRootsOrderUnlessTheyOverrideSorting) {
    Canvas* root = MakeCanvas("root", 1);
    Canvas* other = MakeCanvas("other", 2);
    MakeBox(&other->node(), "other.box", {100, 100});
    Image* holder = MakeBox(&root->node(), "holder", {100, 100});
    auto* nested = holder->node().AddComponent<Canvas>();
    // A canvas added by hand needs its own raycaster for its graphics to be hit; MakeCanvas brings
    // one along.
    holder->node().AddComponent<GraphicRaycaster>();
    MakeBox(&holder->node(), "nested.box", {100, 100});
    MakeBox(&root->node(), "root.last", {100, 100});

    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_EQ(HitNames({270, 480}), (Names{"other.box", "root.last", "nested.box", "holder"}))
        << "the nested canvas keeps its place in the root's drawing order";
    // The canvas sits on the holder's own node, so the holder's image moves to the front together
    // with the box inside it.
    nested->setOverrideSorting(true);
    nested->setSortingOrder(3);
    EXPECT_EQ(HitNames({270, 480}), (Names{"nested.box", "holder", "other.box", "root.last"}))
        << "with its own sorting order the nested canvas is a layer of its own";
}

TEST_F(UiRaycastTest, OverlaysAreInFrontOfCameraCanvasesAndCamerasGoByDepth) {
    Camera* low = MakeUiCamera(5);
    Camera* high = MakeUiCamera(7);
    // The sorting orders are set against the expected result: 99 is furthest back and -10 is in
    // front. That shows that overlay and camera depth are compared before the sorting order.
    Canvas* lowCanvas = MakeCanvas("low", 99, low);
    Canvas* highCanvas = MakeCanvas("high", 0, high);
    Canvas* overlay = MakeCanvas("overlay", -10);
    for (Canvas* c : {lowCanvas, highCanvas, overlay})
        MakeBox(&c->node(), c->node().name() + ".box", {100, 100});

    EXPECT_EQ(HitNames({270, 480}), (Names{"overlay.box", "high.box", "low.box"}));

    PointerEventData data;
    data.position = {270, 480};
    std::vector<RaycastResult> results;
    EventSystem::current()->RaycastAll(data, results);
    ASSERT_EQ(results.size(), 3u);
    // An overlay canvas has no event camera, while a camera canvas reports the one it is drawn
    // with.
    EXPECT_EQ(results[0].module->eventCamera(), nullptr);
    EXPECT_EQ(results[1].module->eventCamera(), high);
    EXPECT_NEAR(results[1].distance, 100 - high->nearClipPlane(), 1e-4f)
        << "along the pointer's ray, which starts on the near plane";
    EXPECT_EQ(results[1].worldPosition, (Vec3{540, 960, 110}));
}

TEST_F(UiRaycastTest, CameraCanvasesOnlyHitInsideTheirCamerasViewport) {
    Camera* camera = MakeUiCamera();
    // The camera keeps the left half of the 540 wide screen, so x = 100 is inside its viewport and
    // x = 400 is not.
    camera->setRect({0, 0, 0.5f, 1});
    Canvas* canvas = MakeCanvas("canvas", 0, camera);
    // Stretched from corner to corner of the canvas, so that the box's own size does not limit the
    // hit.
    MakeImage(&canvas->node(), "fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    EXPECT_EQ(HitNames({100, 480}), Names{"fill"});
    EXPECT_TRUE(HitNames({400, 480}).empty());
}

}  // namespace
}  // namespace rc
