/*
 * Drives buttons, toggles, toggle groups and sliders with simulated mouse frames and direct calls,
 * then checks the meshes that images and outlines build. Pointer tests go the whole way from fed
 * input through the event system and the canvas's raycaster to the widget's listeners, so they
 * need the scene the fixture sets up first. Tint checks wait some frames before they compare. Mesh
 * tests call BuildMesh directly and judge the result by area, distinct coordinates and vertex
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/platform/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UiTestSupport.hpp"

namespace rc::widgets_test {
namespace {

class WidgetsTest : public test::UiTest {
  protected:
    // Clicks need both parts: the event system that handles the pointer and a canvas with a
    // raycaster. The canvas has no scaler, so one unit is one pixel and the screen centre is (270,
    // 480).
    WidgetsTest() {
        MakeEventSystem();
        canvas_ = MakeCanvas("canvas");
    }
    Node* root() { return &canvas_->node(); }

    // MakeBox puts an Image on the node before the widget is added, which gives the widget a
    // graphic to be hit and tinted. With no position given it is centred on the screen.
    template <class T>
    T* Make(const std::string& name, Vec2 size, Vec2 position = {}) {
        return MakeBox(root(), name, size, position)->node().template AddComponent<T>();
    }

    Canvas* canvas_;
};

void ExpectColor(const Color& actual, const Color& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

TEST_F(WidgetsTest, ButtonClicksOnlyWhileInteractable) {
    auto* button = Make<Button>("button", {200, 100});
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    // The button covers x 170..370 and y 430..530, so this hits its centre.
    Click({270, 480});
    EXPECT_EQ(clicks, 1);

    // Switching it off must stop the pointer and a call from code alike, so the count stays at 1.
    button->setInteractable(false);
    Click({270, 480});
    button->Press();
    EXPECT_EQ(clicks, 1);

    button->setInteractable(true);
    button->Press();
    EXPECT_EQ(clicks, 2) << "code can press a button too";
    Click({500, 900});
    EXPECT_EQ(clicks, 2) << "a click elsewhere";
}

TEST_F(WidgetsTest, AGraphicInFrontBlocksTheButtonBehindItUnlessItIsNoRaycastTarget) {
    auto* button = Make<Button>("button", {200, 100});
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    // A see-through label stretched over everything on a canvas in front, as panels block
    // input while they change.
    Canvas* cover = MakeCanvas("cover", 10);
    Node* block = Node::Create("Block", &cover->node());
    auto* blocker = block->AddComponent<Text>();
    auto* rt = block->GetComponent<RectTransform>();
    // Anchors on the canvas's corners with a zero size delta make the label exactly as large as
    // the canvas.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setSizeDelta({0, 0});
    Click({270, 480});
    EXPECT_EQ(clicks, 0);
    blocker->setRaycastTarget(false);
    Click({270, 480});
    EXPECT_EQ(clicks, 1);
    // The label becomes a target again so that the disabled raycaster alone can explain the next
    // click getting through.
    blocker->setRaycastTarget(true);
    cover->node().GetComponent<GraphicRaycaster>()->setEnabled(false);
    Click({270, 480});
    EXPECT_EQ(clicks, 2) << "a canvas whose raycaster is off blocks nothing";
}

TEST_F(WidgetsTest, ListenersAreRemovableAndOneThatThrowsDoesNotStopTheOthers) {
    auto* button = Make<Button>("button", {200, 100});
    std::vector<int> calls;
    const int first = button->onClick().AddListener([&] { calls.push_back(1); });
    button->onClick().AddListener([&] { throw std::runtime_error("listener fault"); });
    button->onClick().AddListener([&] { calls.push_back(3); });
    // Installed before the press so that it catches the message of the exception, which must not
    // leave Press.
    LogCapture log;
    button->Press();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_TRUE(log.Contains("listener fault"));
    // The throwing listener stays in place, so the second press shows that removing one entry
    // leaves the rest, and their isolation from each other, intact.
    button->onClick().RemoveListener(first);
    calls.clear();
    button->Press();
    EXPECT_EQ(calls, std::vector<int>{3});
}

TEST_F(WidgetsTest, ButtonTintsItsGraphicByState) {
    auto* button = Make<Button>("button", {200, 100});
    Graphic* g = button->targetGraphic();
    ASSERT_NE(g, nullptr) << "the graphic on the button's node is its target";
    // The expected colours are read from the button, so the test does not depend on particular
    // defaults.
    const ColorBlock c = button->colors();
    MouseFrame({270, 480});
    // Ten frames of 1/60 s, about 0.17 s, let the tint settle before it is compared.
    Idle(10);
    ExpectColor(g->canvasRendererColor(), c.highlightedColor, "under the pointer");
    MouseFrame({270, 480}, 1);
    Idle(10);
    ExpectColor(g->canvasRendererColor(), c.pressedColor, "held down");
    // The button is released while still over it, and the pointer leaves in a frame of its own, so
    // the normal colour is reached from an ordinary hover.
    MouseFrame({270, 480}, 0);
    MouseFrame({500, 900});
    Idle(10);
    ExpectColor(g->canvasRendererColor(), c.normalColor, "pointer gone");
    button->setInteractable(false);
    Idle(10);
    ExpectColor(g->canvasRendererColor(), c.disabledColor, "not interactable");
    EXPECT_EQ(g->color(), Color::white()) << "the tint never changes the graphic's own colour";
}

TEST_F(WidgetsTest, TogglesFlipAndShowTheirCheckMark) {
    auto* toggle = Make<Toggle>("toggle", {100, 100});
    Image* check = MakeBox(&toggle->node(), "check", {50, 50});
    // Keeps the check mark out of the raycast, so clicks at the centre hit the toggle's own image.
    check->setRaycastTarget(false);
    toggle->setGraphic(check);
    std::vector<bool> changes;
    toggle->onValueChanged().AddListener([&](bool on) { changes.push_back(on); });
    // No frame runs in between: assigning the graphic must hide it at once while the toggle is
    // off.
    EXPECT_FLOAT_EQ(check->canvasRendererColor().a, 0);

    Click({270, 480});
    EXPECT_TRUE(toggle->isOn());
    Idle(10);
    EXPECT_FLOAT_EQ(check->canvasRendererColor().a, 1);
    Click({270, 480});
    EXPECT_FALSE(toggle->isOn());
    // Turns the toggle on, yet the list below has no third entry.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(WidgetsTest, ToggleGroupKeepsOneOn) {
    auto* group = root()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The centres fall at x 120, 270 and 420 on screen; at 100 wide the boxes leave gaps of
        // 50, so a click hits one toggle.
        Toggle* t = Make<Toggle>("t" + std::to_string(i), {100, 100}, {-150.0f + 150.0f * i, 0});
        t->setGroup(group);
        // The index is captured by value because the loop variable changes and is gone by the time
        // the listener runs.
        t->onValueChanged().AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    group->EnsureValidState();
    EXPECT_TRUE(toggles[0]->isOn()) << "without switch-off the first toggle starts on";
    // Drops what the starting choice reported, so the next list holds the click alone.
    changes.clear();

    // This is the centre of the third toggle. The order matters too: the old toggle reports going
    // off before the new one reports going on.
    Click({270 + 150, 480});
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_EQ(group->GetFirstActiveToggle(), toggles[2]);
    changes.clear();
    Click({270 + 150, 480});
    EXPECT_TRUE(toggles[2]->isOn()) << "the last toggle on cannot be switched off";

    group->setAllowSwitchOff(true);
    Click({270 + 150, 480});
    EXPECT_FALSE(group->AnyTogglesOn());

    // While its node is inactive the toggle does not take part in the group, so it can be switched
    // on beside the first one. Activating the node brings it back, and the rule of one applies
    // again.
    toggles[1]->node().SetActive(false);
    toggles[0]->setIsOn(true);
    toggles[1]->setIsOn(true);
    toggles[1]->node().SetActive(true);
    EXPECT_FALSE(toggles[0]->isOn()) << "a toggle that joins while on turns the others off";
    EXPECT_TRUE(toggles[1]->isOn());
}

TEST_F(WidgetsTest, ListenersMayDestroyTheWidgetsThatCallThem) {
    auto* button = Make<Button>("button", {200, 100});
    int later = 0;
    // Destroys the button, and with it the event that is calling its listeners at that moment. The
    // call has to outlive its owner for the second listener to run.
    button->onClick().AddListener([&] { DestroyImmediate(&button->node()); });
    button->onClick().AddListener([&] { ++later; });
    Click({270, 480});
    EXPECT_EQ(later, 1) << "listeners already asked for still run";

    auto* group = root()->AddComponent<ToggleGroup>();
    Toggle* a = Make<Toggle>("a", {10, 10});
    Toggle* b = Make<Toggle>("b", {10, 10});
    Toggle* c = Make<Toggle>("c", {10, 10});
    for (Toggle* t : {a, b, c}) t->setGroup(group);
    group->EnsureValidState();
    ASSERT_TRUE(a->isOn());
    // Switching `a` off (because `c` goes on) destroys `b` and `c` from a listener.
    a->onValueChanged().AddListener([&](bool on) {
        // Ignores `a` going on, so the nodes are destroyed at most while it goes off.
        if (!on) {
            DestroyImmediate(&b->node());
            DestroyImmediate(&c->node());
        }
    });
    // `c` is destroyed inside its own setter, which must not touch it afterwards. From here on `b`
    // and `c` point to nothing, so the checks read just `a` and the group.
    c->setIsOn(true);
    EXPECT_FALSE(a->isOn());
    EXPECT_EQ(group->ActiveToggles().size(), 0u) << "the toggle that went on is gone";
}

class SliderTest : public WidgetsTest {
  protected:
    // A slider laid out the usual way: a fill area with a fill, a handle slide area with a
    // handle, all 200 units wide across the slider.
    SliderTest() {
        slider_ = Make<Slider>("slider", {200, 20});
        Node* s = &slider_->node();
        fillArea_ = &MakeImage(s, "fillArea", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                         ->rectTransform();
        // Both x anchors start at 0 and the size delta is zero, so the fill's width comes wholly
        // from the anchors the slider moves.
        fill_ = &MakeImage(&fillArea_->node(), "fill", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                     ->rectTransform();
        handleArea_ = &MakeImage(s, "handleArea", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                           ->rectTransform();
        // The handle has a fixed width of 20 around its centre, and both its x anchors move
        // together.
        handle_ = &MakeImage(&handleArea_->node(), "handle", {0, 0}, {0, 1}, {0.5f, 0.5f}, {20, 0},
                             {0, 0})
                       ->rectTransform();
        // The areas and the fill let the pointer through to the slider's own image. The handle
        // stays a target, so a press on it can be told from one on the track.
        fillArea_->node().GetComponent<Image>()->setRaycastTarget(false);
        handleArea_->node().GetComponent<Image>()->setRaycastTarget(false);
        fill_->node().GetComponent<Image>()->setRaycastTarget(false);
        slider_->setFillRect(fill_);
        slider_->setHandleRect(handle_);
        // Added after the rectangles are assigned, so the list holds what the tests cause and
        // nothing from the setup.
        slider_->onValueChanged().AddListener([this](float v) { values_.push_back(v); });
    }
    Slider* slider_;
    RectTransform *fillArea_, *fill_, *handleArea_, *handle_;
    std::vector<float> values_;
};

TEST_F(SliderTest, ValueIsClampedAndShownByFillAndHandle) {
    // The starting value lies below the new range, so these two setters together report a single
    // change, the 10 that heads the list below.
    slider_->setMinValue(10);
    slider_->setMaxValue(20);
    EXPECT_FLOAT_EQ(slider_->value(), 10);
    // (12.5 - 10) / (20 - 10) = 0.25, which is where the fill ends and the handle stands.
    slider_->setValue(12.5f);
    EXPECT_FLOAT_EQ(slider_->normalizedValue(), 0.25f);
    EXPECT_EQ(fill_->anchorMax(), (Vec2{0.25f, 1}));
    EXPECT_EQ(handle_->anchorMin(), (Vec2{0.25f, 0}));
    EXPECT_EQ(handle_->anchorMax(), (Vec2{0.25f, 1}));
    slider_->setValue(99);
    EXPECT_FLOAT_EQ(slider_->value(), 20);
    slider_->setWholeNumbers(true);
    // Rounds to the nearest whole number, 14. Turning whole numbers on at 20 changed nothing, so
    // it added no entry.
    slider_->setValue(13.6f);
    EXPECT_FLOAT_EQ(slider_->value(), 14);
    slider_->SetValueWithoutNotify(11);
    EXPECT_EQ(values_, (std::vector<float>{10, 12.5f, 20, 14}));

    // The value is 11, or 0.1 of the range. Measured from the right, the fill starts at 1 - 0.1 =
    // 0.9.
    slider_->setDirection(SliderDirection::RightToLeft);
    EXPECT_FLOAT_EQ(fill_->anchorMin().x, 0.9f) << "the fill grows from the right end";
    EXPECT_EQ(fill_->anchorMax(), (Vec2{1, 1}));
}

TEST_F(SliderTest, PressAndDragSetTheValueFromThePointer) {
    // The slider spans x 170..370 on screen.
    MouseFrame({220, 480}, 1);
    // (220 - 170) / 200 = 0.25; the move to 320 gives 150 / 200 = 0.75 with the button still held.
    EXPECT_FLOAT_EQ(slider_->value(), 0.25f);
    MouseFrame({320, 480});
    EXPECT_FLOAT_EQ(slider_->value(), 0.75f);
    // The pointer is now outside the slider, but the drag goes on and the value is clamped.
    MouseFrame({500, 480});
    EXPECT_FLOAT_EQ(slider_->value(), 1) << "dragging past the end holds the end";
    MouseFrame({500, 480}, 0);

    // A press on the handle keeps the grab point under the pointer.
    slider_->setValue(0.5f);  // handle centre at x 270, 20 units wide
    // The grab is 5 units right of the handle's centre. Read as a press on the track it would give
    // 105 / 200 = 0.525; on the handle the value must not jump.
    MouseFrame({275, 480}, 1);
    EXPECT_FLOAT_EQ(slider_->value(), 0.5f);
    // The offset of 5 is taken off again: (295 - 5 - 170) / 200 = 0.6.
    MouseFrame({295, 480});
    EXPECT_FLOAT_EQ(slider_->value(), 0.6f);
    MouseFrame({295, 480}, 0);

    slider_->setInteractable(false);
    // On an interactable slider this press would give 10 / 200 = 0.05.
    MouseFrame({180, 480}, 1);
    EXPECT_FLOAT_EQ(slider_->value(), 0.6f);
}

TEST_F(WidgetsTest, NativeSizes) {
    auto texture = std::make_shared<Texture>(128, 64);
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->rect = {0, 0, 64, 32};
    // Starts out stretched, because the native size must also bring the anchors together;
    // otherwise the size delta would be added to the parent's span.
    Image* image = MakeImage(root(), "image", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    image->setSprite(sprite);
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform().sizeDelta(), (Vec2{64, 32}));
    EXPECT_EQ(image->rectTransform().anchorMax(), image->rectTransform().anchorMin());
    // Twice the density halves the 64 x 32 pixels of the sprite's rectangle; the texture's own 128
    // x 64 plays no part.
    sprite->pixelsPerUnit = 200;
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform().sizeDelta(), (Vec2{32, 16})) << "denser sprites are smaller";

    Node* rawNode = Node::Create("raw", root());
    auto* rawImage = rawNode->AddComponent<RawImage>();
    rawImage->setTexture(texture);
    // Half the width and the full height of the texture are shown, so 128 * 0.5 = 64 by 64.
    rawImage->setUvRect({0, 0, 0.5f, 1});
    rawImage->SetNativeSize();
    EXPECT_EQ(rawImage->rectTransform().sizeDelta(), (Vec2{64, 64}));
}

// The total area of a mesh's triangles.
float Area(const UIMesh& mesh) {
    float area = 0;
    for (const auto& part : mesh.parts)
        for (size_t i = 0; i + 2 < part.vertices.size(); i += 3) {
            // The vertices are a plain list, three to a triangle. Adding 2 to the index in the
            // loop's bound, instead of subtracting from the size, keeps an empty part from
            // wrapping around.
            const Vec2 a = part.vertices[i].position, b = part.vertices[i + 1].position,
                       c = part.vertices[i + 2].position;
            // Half the absolute cross product, so winding does not matter and overlapping
            // triangles count twice. That lets the area reveal overlaps.
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
    return area;
}

TEST_F(WidgetsTest, FilledImagesCoverTheirFillAmount) {
    Image* image = MakeBox(root(), "fill", {200, 100});
    image->setType(ImageType::Filled);
    // Reused for all the cases, so BuildMesh has to replace the contents; appended triangles would
    // make the area too large.
    UIMesh mesh;
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        float area;
    };
    // The whole box is 200 * 100 = 20000, and each area is its share. For a radial fill an eighth
    // of a turn covers 100 * 50 / 2 = 2500, a triangle that reaches the corner, so the turn is
    // measured as on a square stretched to the box.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, 5000}, {FillMethod::Horizontal, 1, 0.5f, 10000},
        {FillMethod::Vertical, 0, 0.1f, 2000},    {FillMethod::Radial360, 0, 0.25f, 5000},
        {FillMethod::Radial360, 2, 0.125f, 2500}, {FillMethod::Radial360, 3, 0.625f, 12500},
        {FillMethod::Radial360, 0, 0, 0},         {FillMethod::Radial360, 1, 1, 20000},
    };
    for (const Case& c : cases) {
        image->setFillMethod(c.method);
        image->setFillOrigin(c.origin);
        image->setFillAmount(c.amount);
        image->BuildMesh(mesh);
        EXPECT_NEAR(Area(mesh), c.area, 0.5f)
            << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
    }
    // A right-origin horizontal fill keeps the right end.
    image->setFillMethod(FillMethod::Horizontal);
    // The box spans x -100..100, so a quarter kept at the right end starts at 100 - 50 = 50.
    image->setFillOrigin(1);
    image->setFillAmount(0.25f);
    image->BuildMesh(mesh);
    float minX = 1e9f;
    for (const auto& v : mesh.parts[0].vertices) minX = std::min(minX, v.position.x);
    EXPECT_FLOAT_EQ(minX, 50);
}

// The distinct values of one coordinate of a mesh's vertices, in order.
std::vector<float> Distinct(const UIMesh& mesh, float (*pick)(const UIVertex&)) {
    std::vector<float> out;
    for (const auto& part : mesh.parts)
        for (const auto& v : part.vertices) out.push_back(pick(v));
    // std::unique merges neighbours alone, so equal values have to be brought together first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(),
                          [](float a, float b) { return std::fabs(a - b) < 1e-4f; }),
              out.end());
    return out;
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    // Leaves this helper on a mismatch, which keeps the loop within both lists; the calling test
    // goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << what << " " << i;
}

TEST_F(WidgetsTest, SlicedImagesKeepTheirBorderAndStretchTheMiddle) {
    // A sprite of 40 x 30 pixels at (20, 10) on a 100 x 50 page, border left 10, bottom 5,
    // right 6, top 8; one pixel a canvas unit.
    auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(100, 50));
    sprite->rect = {20, 10, 40, 30};
    sprite->border = {10, 5, 6, 8};
    Image* image = MakeBox(root(), "panel", {200, 100});
    image->setSprite(sprite);
    image->setType(ImageType::Sliced);
    UIMesh mesh;
    image->BuildMesh(mesh);
    // These lambdas capture nothing, so they convert to the function pointer that Distinct takes.
    auto x = [](const UIVertex& v) { return v.position.x; };
    auto y = [](const UIVertex& v) { return v.position.y; };
    auto u = [](const UIVertex& v) { return v.uv.x; };
    auto w = [](const UIVertex& v) { return v.uv.y; };
    // Three columns by three rows, with two triangles of three vertices to a quad: 9 * 6 = 54.
    EXPECT_EQ(mesh.vertexCount(), 54u) << "nine quads";
    EXPECT_NEAR(Area(mesh), 200 * 100, 0.5f);
    // The borders keep their size: -100 + 10, 100 - 6, and in y -50 + 5, 50 - 8.
    ExpectNear(Distinct(mesh, x), {-100, -90, 94, 100}, "x");
    ExpectNear(Distinct(mesh, y), {-50, -45, 42, 50}, "y");
    // Pixels on the page divided by its size: u is 20, 30, 54 and 60 over 100, v is 10, 15, 32 and
    // 40 over 50.
    ExpectNear(Distinct(mesh, u), {0.2f, 0.3f, 0.54f, 0.6f}, "u: inside the sprite's rectangle");
    ExpectNear(Distinct(mesh, w), {0.2f, 0.3f, 0.64f, 0.8f}, "v");

    image->setFillCenter(false);
    image->BuildMesh(mesh);
    EXPECT_EQ(mesh.vertexCount(), 48u);
    // The hole is the middle quad, from -90 to 94 by -45 to 42, or 184 x 87.
    EXPECT_NEAR(Area(mesh), 200 * 100 - 184 * 87, 0.5f) << "a frame";
    image->setFillCenter(true);

    // Borders of 10 and 6 become 5 and 3, so the inner edges move to -95 and 97.
    image->setPixelsPerUnitMultiplier(2);
    image->BuildMesh(mesh);
    ExpectNear(Distinct(mesh, x), {-100, -95, 97, 100}, "x, border halved");
    image->setPixelsPerUnitMultiplier(1);

    // Smaller than its borders: they share the size in their proportion, nothing overlaps.
    image->rectTransform().setSizeDelta({8, 6});
    // The side borders need 10 + 6 = 16 but have 8, so they halve to 5 and 3 and meet at -4 + 5 =
    // 1. In y the 6 units are split 5 to 8, and the middle vanishes on both axes.
    image->BuildMesh(mesh);
    EXPECT_NEAR(Area(mesh), 8 * 6, 0.01f);
    ExpectNear(Distinct(mesh, x), {-4, 1, 4}, "x, squeezed");
    ExpectNear(Distinct(mesh, y), {-3, -3 + 6 * 5.0f / 13, 3}, "y, squeezed");

    // Without a border a sliced image is a simple one.
    sprite->border = {};
    // The image shares the sprite, so clearing the border takes effect at the next build without
    // setting the sprite again.
    image->BuildMesh(mesh);
    EXPECT_EQ(mesh.vertexCount(), 6u);
}

TEST_F(WidgetsTest, FillsOfAnAtlasSpriteSampleOnlyItsRectangle) {
    auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(100, 50));
    sprite->rect = {20, 10, 40, 30};
    Image* image = MakeBox(root(), "fill", {100, 100});
    image->setSprite(sprite);
    image->setType(ImageType::Filled);
    UIMesh mesh;
    for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360})
        for (int origin : {0, 1})
            for (float amount : {0.3f, 0.8f}) {
                image->setFillMethod(method);
                image->setFillOrigin(origin);
                image->setFillAmount(amount);
                image->BuildMesh(mesh);
                // at() throws when a fill yields no part, which fails the test instead of reading
                // past the end.
                for (const auto& v : mesh.parts.at(0).vertices) {
                    // The sprite's rectangle covers u 20/100..60/100 and v 10/50..40/50; the small
                    // slack allows for rounding.
                    EXPECT_GE(v.uv.x, 0.2f - 1e-5f);
                    EXPECT_LE(v.uv.x, 0.6f + 1e-5f);
                    EXPECT_GE(v.uv.y, 0.2f - 1e-5f);
                    EXPECT_LE(v.uv.y, 0.8f + 1e-5f);
                    // The picture is not squeezed: uv follows position over the sprite.
                    EXPECT_NEAR(v.uv.x, 0.2f + (v.position.x + 50) / 100 * 0.4f, 1e-4f);
                    // Over the 100 x 100 box the middle, position (0, 0), must sample u 0.2 + 0.5
                    // * 0.4 = 0.4 and v 0.2 + 0.5 * 0.6 = 0.5, however much is filled.
                    EXPECT_NEAR(v.uv.y, 0.2f + (v.position.y + 50) / 100 * 0.6f, 1e-4f);
                }
            }
}

TEST_F(WidgetsTest, OutlineDrawsFourShadowsBehindTheGraphic) {
    Image* image = MakeBox(root(), "box", {100, 50});
    image->setColor({1, 0, 0, 0.5f});
    auto* outline = image->node().AddComponent<Outline>();
    outline->setEffectColor({0, 0, 1, 1});
    outline->setEffectDistance({2, -3});
    UIMesh mesh;
    image->BuildMesh(mesh);
    ASSERT_EQ(mesh.parts.size(), 1u);
    const auto& v = mesh.parts[0].vertices;
    // Four shadows and the graphic make five quads of 6 vertices. The shadows take 0..23 and the
    // graphic starts at 24, so the size is settled before indexing.
    ASSERT_EQ(v.size(), 30u);
    // All sign combinations of the distance (2, -3), in the order the copies are drawn.
    const Vec2 offsets[] = {{2, -3}, {2, 3}, {-2, -3}, {-2, 3}};
    for (int copy = 0; copy < 4; ++copy) {
        EXPECT_EQ(v[copy * 6].position, v[24].position + offsets[copy]) << copy;
        EXPECT_EQ(v[copy * 6].color, (Color{0, 0, 1, 0.5f})) << "times the graphic's alpha";
    }
    EXPECT_EQ(v[24].color, (Color{1, 0, 0, 0.5f})) << "the graphic itself comes last, on top";
    // A disabled outline must leave the plain quad, with no shadows left over from the previous
    // build.
    outline->setEnabled(false);
    image->BuildMesh(mesh);
    EXPECT_EQ(mesh.vertexCount(), 6u);
}

}  // namespace
}  // namespace rc::widgets_test
