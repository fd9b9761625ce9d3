/*
 * Checks the vertex batches that canvases produce for drawing. Each test builds canvases and
 * graphics in the fixture's scene, asks CanvasDrawSource for the batches of one camera, or of the
 * overlay canvases when the camera is null, and compares textures, colours, texture coordinates or
 * bounds in screen pixels. The screen is 540 x 960, so a centred box sits around (270, 480). A
 * plain rectangle is six vertices, which the vertex counts and indices rely on.
 */
#include <gtest/gtest.h>

#include "engine/text/TextTestFont.hpp"
#include "engine/ui/CanvasDrawSource.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTestSupport.hpp"

namespace rc {
namespace {

class CanvasDrawTest : public test::UiTest {
  protected:
    static std::vector<UIDrawBatch> Batches(const Camera* camera = nullptr) {
        return CanvasDrawSource::instance().BuildBatches(camera);
    }
    // The bounding box of a batch's vertices.
    static Rect Bounds(const UIDrawBatch& b) {
        // Starting from an inverted box lets the first vertex set all four sides. A batch without
        // vertices would come out with a negative size.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& v : b.vertices) {
            x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

TEST_F(CanvasDrawTest, BatchesComeBackToFrontInScreenPixelsWithRunsMerged) {
    // The front canvas is created first but has the higher sort order, so the result shows that
    // sort order decides, not creation order.
    Canvas* front = MakeCanvas("front", 1);
    Canvas* back = MakeCanvas("back", 0);
    auto texture = std::make_shared<Texture>(4, 4);
    auto sprite = std::make_shared<Sprite>(texture);
    Image* textured = MakeBox(&front->node(), "textured", {100, 100});
    textured->setSprite(sprite);
    Image* red = MakeBox(&back->node(), "red", {100, 100});
    red->setColor({1, 0, 0, 1});
    Image* tinted = MakeBox(&back->node(), "tinted", {50, 50}, {100, 0});
    tinted->setColor({1, 1, 1, 0.5f});
    tinted->SetCanvasRendererColor({0, 1, 0, 0.5f});

    const auto batches = Batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].texture, nullptr);
    ASSERT_EQ(batches[0].vertices.size(), 12u) << "two plain rectangles, one run";
    // Red covers x 220 to 320 and tinted 345 to 395, so together they span 175 pixels; tinted is
    // only 50 high and lies within red's 430 to 530.
    EXPECT_EQ(Bounds(batches[0]), (Rect{220, 430, 175, 100}));
    EXPECT_EQ(batches[0].vertices[0].color, (Color{1, 0, 0, 1}));
    // Index 6 starts the second rectangle; its alpha is 0.5 x 0.5 = 0.25.
    EXPECT_EQ(batches[0].vertices[6].color, (Color{0, 1, 0, 0.25f})) << "colour times tint";
    EXPECT_EQ(batches[1].texture, texture.get());
    EXPECT_EQ(Bounds(batches[1]), (Rect{220, 430, 100, 100}));
    EXPECT_EQ(batches[1].vertices[0].uv, (Vec2{0, 0}));
    EXPECT_EQ(batches[1].vertices[2].uv, (Vec2{1, 1}));
}

TEST_F(CanvasDrawTest, MaterialsColourAndMoveTextureCoordinates) {
    Canvas* canvas = MakeCanvas("canvas");
    auto sheet = std::make_shared<Texture>(8, 8);
    Image* image = MakeBox(&canvas->node(), "sheet", {100, 100});
    auto material = std::make_shared<Material>();
    material->setMainTexture(sheet);
    material->setMainTextureScale({0.25f, 0.5f});
    material->setMainTextureOffset({0.5f, 0});
    material->setColor({1, 1, 1, 0.5f});
    image->setMaterial(material);

    const auto batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].texture, sheet.get()) << "without a sprite the material's texture";
    // A coordinate is multiplied by the scale, then offset: corner (0, 0) becomes (0.5, 0) and
    // corner (1, 1) becomes (0.25 + 0.5, 0.5).
    EXPECT_EQ(batches[0].vertices[0].uv, (Vec2{0.5f, 0}));
    EXPECT_EQ(batches[0].vertices[2].uv, (Vec2{0.75f, 0.5f})) << "one cell of a 4 x 2 sheet";
    EXPECT_EQ(batches[0].vertices[0].color, (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(image->materialForRendering(), material);
    EXPECT_EQ(MakeBox(&canvas->node(), "plain", {1, 1})->material(),
              Graphic::defaultGraphicMaterial());
}

TEST_F(CanvasDrawTest, InvisibleGraphicsAreLeftOut) {
    Canvas* canvas = MakeCanvas("canvas");
    MakeBox(&canvas->node(), "clear", {100, 100})->setColor({1, 1, 1, 0});
    MakeBox(&canvas->node(), "faded", {100, 100})->SetCanvasRendererAlpha(0);
    MakeBox(&canvas->node(), "off", {100, 100})->setEnabled(false);
    Image* hidden = MakeBox(&canvas->node(), "hiddenParent", {100, 100});
    // The parent's own image is transparent, so only the child could produce a batch, and the
    // disabled canvas on the parent must stop it.
    hidden->setColor({1, 1, 1, 0});
    MakeBox(&hidden->node(), "child", {10, 10});
    hidden->node().AddComponent<Canvas>()->setEnabled(false);
    EXPECT_TRUE(Batches().empty()) << "a disabled nested canvas hides its children";

    // Counts DrawUI calls and ignores the batches, to show whether the sink was reached at all.
    class CountingSink : public UIDrawSink {
      public:
        void DrawUI(const std::vector<UIDrawBatch>&) override { ++calls; }
        int calls = 0;
    } sink;
    CanvasDrawSource::instance().DrawCanvases(nullptr, sink);
    EXPECT_EQ(sink.calls, 0) << "nothing to draw, no call";
    MakeBox(&canvas->node(), "visible", {10, 10});
    CanvasDrawSource::instance().DrawCanvases(nullptr, sink);
    EXPECT_EQ(sink.calls, 1);
}

TEST_F(CanvasDrawTest, CameraCanvasesDrawWithTheirCameraOnlyAndObeyItsCullingMask) {
    Camera* camera = MakeUiCamera();
    Canvas* canvas = MakeCanvas("cameraCanvas", 0, camera);
    ScaleLikePanels(*canvas, {1080, 1920}, 0);
    MakeBox(&canvas->node(), "box", {200, 200});
    // This canvas has no camera and no scaler: it must stay out of the camera's batches, and its
    // ten units are ten pixels.
    MakeBox(&MakeCanvas("overlay")->node(), "overlayBox", {10, 10});

    auto batches = Batches(camera);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(Bounds(batches[0]), (Rect{220, 430, 100, 100})) << "200 units are 100 pixels";
    ASSERT_EQ(Batches(nullptr).size(), 1u);
    EXPECT_EQ(Bounds(Batches(nullptr)[0]), (Rect{265, 475, 10, 10}));

    // The mask has one bit per layer. Layer 5 is outside 1 << 0 and inside 1 << 5, so the canvas
    // vanishes and then returns.
    canvas->node().setLayer(5);
    camera->setCullingMask(1 << 0);
    EXPECT_TRUE(Batches(camera).empty());
    camera->setCullingMask(1 << 5);
    EXPECT_EQ(Batches(camera).size(), 1u);
}

TEST_F(CanvasDrawTest, LabelsMeasureAndDrawChineseAtTheCanvasScale) {
    Canvas* canvas = MakeCanvas("canvas");
    ScaleLikePanels(*canvas, {1080, 1920}, 0);  // 0.5 pixels per unit on 540 x 960
    Node* n = Node::Create("label", &canvas->node());
    auto* label = n->AddComponent<Text>();
    label->setFont(test::LoadTestFont());
    label->setFontSize(40);
    label->setColor({1, 1, 1, 1});
    label->setText("中文");
    label->setAlignment(TextAnchor::MiddleCenter);
    label->rectTransform().setSizeDelta({400, 100});

    EXPECT_FLOAT_EQ(label->pixelsPerUnit(), 0.5f);
    EXPECT_FLOAT_EQ(label->preferredWidth(), 80) << "two em-wide glyphs of 40 units";
    const TextLayout& layout = label->layout();
    ASSERT_NE(layout.face, nullptr);
    EXPECT_EQ(layout.face->pixelSize(), 20) << "rasterised at screen size";
    ASSERT_EQ(layout.glyphs.size(), 2u);

    auto batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_NE(batches[0].texture, nullptr) << "drawn from the glyph atlas";
    EXPECT_EQ(batches[0].vertices.size(), 12u);
    const Rect ink = Bounds(batches[0]);
    // The label is 200 x 50 pixels at the screen's centre; the text is 40 pixels wide.
    EXPECT_GE(ink.x, 250 - 1);
    EXPECT_LE(ink.x + ink.width, 290 + 1);
    EXPECT_GT(ink.height, 10);
    // The line is centred by its ascent and descent, not by its ink, so the middle of the ink may
    // be a few pixels off.
    EXPECT_NEAR(ink.y + ink.height / 2, 480, 6) << "centred vertically";

    n->AddComponent<Outline>();
    // Two glyphs are 12 vertices; the text and its four copies make 5 x 12 = 60.
    EXPECT_EQ(Batches()[0].vertices.size(), 60u) << "an outline adds four copies";
    label->setText("");
    EXPECT_TRUE(Batches().empty());
}

}  // namespace
}  // namespace rc
