/*
 * Checks how a canvas turns the screen size into a scale factor and where that puts its widgets.
 * The parameterised test builds the same panel on several screen sizes, with and without a camera,
 * and compares each widget's screen rectangle with values worked out from the expected scale. The
 * other tests cover a blended match, other scale modes, a changing screen size and placement in
 * front of a camera. Where the screen changes under an existing canvas, ForceUpdateCanvases is
 * called before rectangles are read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/UiTestSupport.hpp"

namespace rc::canvas_layout_test {
namespace {

// The match value the game's panels choose: keep the reference width on screens narrower
// than 16:9, the reference height from 16:9 on.
float PanelMatch(int width, int height) {
    // 1920 / 1080 and the literal round to the same float, so the strict comparison counts exactly
    // 16:9 as wide and returns 1.
    return static_cast<float>(width) / static_cast<float>(height) < 1.7777778f ? 0.0f : 1.0f;
}

struct LayoutCase {
    const char* name;
    int width, height;
    float match;      // expected PanelMatch
    float scale;      // screen pixels per canvas unit
    Vec2 canvasSize;  // canvas units
};

// With match 0 the scale is width / 1080, with match 1 it is height / 1920, and the canvas size is
// the screen size over the scale. For 2340 x 1080: 1080 / 1920 = 0.5625, and 2340 / 0.5625 = 4160.
const LayoutCase kCases[] = {
    {"1080 x 1920 portrait", 1080, 1920, 0, 1.0f, {1080, 1920}},
    {"540 x 960 window", 540, 960, 0, 0.5f, {1080, 1920}},
    {"2340 x 1080 landscape", 2340, 1080, 1, 0.5625f, {4160, 1920}},
    {"1920 x 1080, exactly 16:9", 1920, 1080, 1, 0.5625f, {3413.3333f, 1920}},
    {"1242 x 2688 tall phone", 1242, 2688, 0, 1.15f, {1080, 2337.3913f}},
};

// The TEST_F cases share this fixture but must not call GetParam, which has a value only in TEST_P
// tests.
class CanvasLayoutTest : public test::UiTest, public ::testing::WithParamInterface<bool> {
  protected:
    // Widgets of a typical panel, laid out on the canvas.
    struct Panel {
        RectTransform *stretch, *topBar, *cornerButton, *centre;
    };
    Panel Build(Canvas& canvas) {
        Node* root = &canvas.node();
        Panel p;
        // After the name come the two anchors, the pivot, the size and the position. Where the
        // anchors differ on an axis the widget stretches with its parent, so a size of 0 there
        // means the parent's full extent.
        p.stretch = &MakeImage(root, "stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                         ->rectTransform();
        p.topBar = &MakeImage(root, "topBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, 0})
                        ->rectTransform();
        p.cornerButton = &MakeImage(root, "corner", {1, 0}, {1, 0}, {1, 0}, {300, 120}, {-40, 60})
                              ->rectTransform();
        p.centre = &MakeBox(root, "centre", {540, 540})->rectTransform();
        return p;
    }
};

void ExpectRect(const Rect& actual, const Rect& expected, const char* what, const char* name) {
    const float tolerance = 0.01f;
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " x, " << name;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " y, " << name;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << what << " width, " << name;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << what << " height, " << name;
}

TEST_P(CanvasLayoutTest, ReferenceLayoutFitsEveryScreen) {
    const bool withCamera = GetParam();
    for (const auto& c : kCases) {
        Screen::SetSize(c.width, c.height);
        EXPECT_EQ(PanelMatch(c.width, c.height), c.match) << c.name;
        Camera* camera = withCamera ? MakeUiCamera() : nullptr;
        Canvas* canvas = MakeCanvas("Canvas", 0, camera);
        ScaleLikePanels(*canvas, {1080, 1920}, c.match);
        const Panel p = Build(*canvas);
        Canvas::ForceUpdateCanvases();

        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.name;
        const Rect units = canvas->rectTransform().rect();
        EXPECT_NEAR(units.width, c.canvasSize.x, 0.01f) << c.name;
        EXPECT_NEAR(units.height, c.canvasSize.y, 0.01f) << c.name;

        // Canvas units times s give pixels. The corner button is 300 wide and 40 from the right
        // edge, so its left side is 340 units in: on 2340 x 1080 that is 2340 - 191.25 = 2148.75.
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height), s = c.scale;
        ExpectRect(ScreenRect(*p.stretch, camera), {0, 0, w, h}, "stretch", c.name);
        ExpectRect(ScreenRect(*p.topBar, camera), {0, h - 200 * s, w, 200 * s}, "top bar", c.name);
        ExpectRect(ScreenRect(*p.cornerButton, camera), {w - 340 * s, 60 * s, 300 * s, 120 * s},
                   "corner button", c.name);
        ExpectRect(ScreenRect(*p.centre, camera),
                   {w / 2 - 270 * s, h / 2 - 270 * s, 540 * s, 540 * s}, "centre", c.name);
        // The next screen size starts from an empty scene; the canvas and the pointers in p must
        // not be used after this.
        scene().Clear();
    }
}

INSTANTIATE_TEST_SUITE_P(OverlayAndCamera, CanvasLayoutTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Camera" : "Overlay"; });

TEST_F(CanvasLayoutTest, MatchBetweenWidthAndHeightAveragesOnALogScale) {
    Screen::SetSize(2340, 1080);
    Canvas* canvas = MakeCanvas("Canvas");
    // The ratios are 2.1667 and 0.5625; their geometric mean is about 1.104, where a plain average
    // would give about 1.365.
    ScaleLikePanels(*canvas, {1080, 1920}, 0.5f);
    // 2^lerp(log2(2340 / 1080), log2(1080 / 1920), 0.5): the geometric mean of the ratios.
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt((2340.0f / 1080) * (1080.0f / 1920)), 1e-5f);
}

TEST_F(CanvasLayoutTest, OtherScaleModes) {
    Screen::SetSize(2340, 1080);
    Canvas* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->node().AddComponent<CanvasScaler>();
    scaler->setReferenceResolution({1080, 1920});
    scaler->setUiScaleMode(ScaleMode::ScaleWithScreenSize);
    struct Case {
        ScreenMatchMode mode;
        float scale;
    };
    // Expand takes the smaller ratio, 1080 / 1920, so the whole reference area fits; Shrink takes
    // the larger, 2340 / 1080.
    for (const Case& c :
         {Case{ScreenMatchMode::Expand, 0.5625f}, Case{ScreenMatchMode::Shrink, 2.1666667f}}) {
        scaler->setScreenMatchMode(c.mode);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << static_cast<int>(c.mode);
    }
    scaler->setUiScaleMode(ScaleMode::ConstantPixelSize);
    scaler->setScaleFactor(2);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    EXPECT_FLOAT_EQ(canvas->rectTransform().rect().width, 1170);

    Screen::SetDpi(144);
    scaler->setUiScaleMode(ScaleMode::ConstantPhysicalSize);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2) << "144 dpi over 72 points an inch";
    EXPECT_FLOAT_EQ(canvas->referencePixelsPerUnit(), 100 * 72.0f / 96);

    scaler->setEnabled(false);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1) << "without its scaler a canvas is pixel for pixel";
}

TEST_F(CanvasLayoutTest, OverlayCanvasFollowsTheScreenSize) {
    Canvas* canvas = MakeCanvas("Canvas");
    ScaleLikePanels(*canvas, {1080, 1920}, 0);
    RectTransform* bar =
        &MakeImage(&canvas->node(), "bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0})
             ->rectTransform();
    EXPECT_EQ(ScreenRect(*bar, nullptr), (Rect{0, 910, 540, 50}));
    // The scale goes from 0.5 to 1, so the 100-unit bar grows from 50 to 100 pixels and stays
    // against the top edge.
    Screen::SetSize(1080, 1920);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(ScreenRect(*bar, nullptr), (Rect{0, 1820, 1080, 100}));
}

TEST_F(CanvasLayoutTest, CameraCanvasSitsAtThePlaneDistanceAndFacesTheCamera) {
    Screen::SetSize(540, 960);
    Camera* camera = MakeUiCamera();
    Canvas* canvas = MakeCanvas("Canvas", 0, camera);
    ScaleLikePanels(*canvas, {1080, 1920}, 0);
    const Node& n = canvas->node();
    EXPECT_EQ(n.position(), (Vec3{540, 960, 110}));
    EXPECT_NEAR(n.lossyScale().x, 1, 1e-5f) << "1920 units of view for 1920 canvas units";

    canvas->setPlaneDistance(50);
    // The plane moves from z 110 to 60 as the distance becomes 50, so the camera stands at z 10
    // and the distance was 100.
    EXPECT_NEAR(n.position().z, 60, 1e-4f);

    // A widget placed over a world point, then pushed 10 units in front of the plane,
    // stays over that point on screen.
    Image* marker = MakeBox(&canvas->node(), "marker", {20, 20});
    RectTransform& rt = marker->rectTransform();
    rt.node().setPosition({300, 400, 0});
    Vec3 anchored = rt.anchoredPosition3D();
    // Only z is replaced, so x and y keep the world point; the marker ends at z 60 + 10 = 70. A
    // world unit is half a pixel here, which gives 300 / 2 = 150 and 400 / 2 = 200.
    anchored.z = 10;
    rt.setAnchoredPosition3D(anchored);
    const Vec2 screen = RectTransformUtility::WorldToScreenPoint(camera, rt.node().position());
    EXPECT_NEAR(screen.x, 150, 1e-3f);
    EXPECT_NEAR(screen.y, 200, 1e-3f);
    EXPECT_NEAR(rt.node().position().z, 70, 1e-3f);
}

TEST_F(CanvasLayoutTest, CameraCanvasWithoutACameraIsAnOverlay) {
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
    EXPECT_TRUE(canvas->isOverlay());
    EXPECT_EQ(canvas->node().position(), (Vec3{270, 480, 0}));
}

}  // namespace
}  // namespace rc::canvas_layout_test
