// Frames drawn by the real OpenGL renderer in a window on a private X server (Xvfb) with
// Mesa's software renderer, captured to PNG through the screenshot path and checked pixel
// by pixel. Where to look is worked out with the camera conversions, so the GPU's picture
// and the CPU's maths are held to each other.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/ScreenCapture.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GLRenderDevice.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Model.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasDrawSource.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/window/VirtualDisplay.hpp"
#include "engine/window/WindowHost.hpp"
#include "support/EngineTest.hpp"

// SDL opens a D-Bus connection when its video subsystem starts and keeps it until SDL_Quit,
// which never shuts D-Bus down (other code in the process may use it); LeakSanitizer would
// report that connection. Only allocations made inside libdbus are let through.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace rc {
namespace {

struct Rgb {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// One white rectangle in screen pixels, where a label would be, as the UI hands it over.
class WhiteLabel final : public UIDrawSource {
  public:
    explicit WhiteLabel(Rect r) : rect_(r) {}
    void DrawCanvases(const Camera* camera, UIDrawSink& sink) override {
        if (camera) return;  // a screen-space overlay canvas
        UIDrawBatch b;
        const Vec2 a{rect_.x, rect_.y}, c{rect_.x + rect_.width, rect_.y + rect_.height};
        const Vec2 quad[6] = {a, {c.x, a.y}, c, a, c, {a.x, c.y}};
        for (const Vec2& p : quad) b.vertices.push_back({p, {0, 0}, Color::white()});
        sink.DrawUI({b});
    }

  private:
    Rect rect_;
};

// Mesa's software driver keeps compiled shader state reachable from its own globals, and
// unloads itself when the last context goes; LeakSanitizer, looking after that, would take
// what the driver still held for leaks it cannot even name. Kept loaded, it is seen as held.
void KeepSoftwareDriverLoaded() {
    static const bool done = [] {
        std::vector<std::string> dirs;
        if (const char* env = std::getenv("LIBGL_DRIVERS_PATH")) dirs.emplace_back(env);
        for (const char* d : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib64/dri", "/usr/lib/dri"})
            dirs.emplace_back(d);
        for (const auto& d : dirs)
            if (dlopen((d + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
                return true;
        return false;
    }();
    (void)done;
}

class VisualTest : public test::EngineTest {
  protected:
    void SetUp() override {
        // The same pixels on every machine: Mesa's software rasteriser.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        KeepSoftwareDriverLoaded();
        std::string error;
        display_ = VirtualDisplay::Start(1280, 1280, &error);
        if (!display_ && !std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server: Xvfb could not be started (" << error
                         << ") and DISPLAY is not set";
    }
    void TearDown() override {
        host_.reset();
        display_.reset();
    }

    // Opens the window (ES asks for an OpenGL ES 3.0 context) and attaches the engine.
    bool Open(bool es = false) {
        host_ = std::make_unique<WindowHost>();
        WindowOptions options;
        options.title = "visual test";
        options.vsync = false;
        options.gles = es;
        std::string error;
        if (!host_->Open(options, &error)) {
            error_ = error;
            return false;
        }
        host_->Attach(engine());
        return true;
    }

    // Draws and presents one frame, then reads it back through a PNG file.
    ImageData CaptureFrame(int superSize = 1) {
        host_->RunFrame();
        const auto file = dir_.path() / "frame.png";
        EXPECT_TRUE(ScreenCapture::CaptureScreenshot(file, superSize));
        const auto bytes = Files::ReadAllText(file);
        if (!bytes) return {};
        std::string error;
        auto image = DecodeImage(*bytes, &error);
        EXPECT_TRUE(image) << error;
        return image ? *image : ImageData{};
    }

    // A frame drawn for the window, read from its back buffer before it would be presented.
    ImageData DrawWindowFrame() {
        engine().Tick();
        host_->renderer()->FinishFrame();
        const gl::Api& gl = host_->device().api();
        ImageData image;
        image.width = Screen::width();
        image.height = Screen::height();
        image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        gl.ReadBuffer(GL_BACK);
        gl.ReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                      image.pixels.data());
        return image;
    }

    static Rgb At(const ImageData& image, float x, float y) {
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) return {-1, -1, -1};
        const uint8_t* p = image.pixels.data() + (static_cast<size_t>(py) * image.width + px) * 4;
        return {p[0], p[1], p[2]};
    }

    static void ExpectColour(const ImageData& image, Vec3 screen, Rgb want, const char* what,
                             int tolerance = 3) {
        const Rgb got = At(image, screen.x, screen.y);
        EXPECT_NEAR(got.r, want.r, tolerance)
            << what << " at " << screen.x << "," << screen.y << ": " << got;
        EXPECT_NEAR(got.g, want.g, tolerance) << what << ": " << got;
        EXPECT_NEAR(got.b, want.b, tolerance) << what << ": " << got;
    }

    Camera* MakeCamera(const char* name, const Color& background) {
        Node* n = Node::Create(name);
        n->setPosition({0, 0, -10});
        Camera* c = n->AddComponent<Camera>();
        c->setBackgroundColor(background);
        return c;
    }

    // A cube of this colour; lit unless said otherwise.
    static Node* Box(const Vec3& at, float size, const Color& colour, bool lit = true) {
        Node* n = CreatePrimitive(PrimitiveType::Cube);
        n->setPosition(at);
        n->setLocalScale({size, size, size});
        auto m = std::make_shared<Material>();
        m->setColor(colour);
        m->setLit(lit);
        n->GetComponent<MeshRenderer>()->setSharedMaterial(m);
        return n;
    }

    // A surface colour at `point` after the render settings' fog, seen from `camera`.
    static Rgb Fogged(const Color& c, const Vec3& point, const Camera& camera) {
        const float f = RenderSettings::FogFactor(Vec3::Distance(point, camera.node().position()));
        const Color fog = RenderSettings::fogColor();
        auto channel = [&](float s, float g) {
            return static_cast<int>(std::lround(255 * (g + (s - g) * f)));
        };
        return {channel(c.r, fog.r), channel(c.g, fog.g), channel(c.b, fog.b)};
    }

    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<WindowHost> host_;
    std::string error_;
    test::TempDir dir_;
};

// Clear colour, a red box in the centre lit from the camera's side, a white rectangle
// where a label would be.
TEST_F(VisualTest, ClearColourRedBoxAndWhiteLabel) {
    ASSERT_TRUE(Open()) << error_;
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    Camera* cam = MakeCamera("Main Camera", {0.2f, 0.4f, 0.8f, 1});
    Node* sun = Node::Create("Sun");
    sun->AddComponent<Light>();  // shines along +z, onto the faces the camera sees
    RenderSettings::setAmbientLight({0.1f, 0.1f, 0.1f, 1});
    Box({0, 0, 0}, 2, Color::red());
    WhiteLabel label({170, 800, 200, 60});
    host_->renderer()->SetUISource(&label);

    const ImageData frame = CaptureFrame();
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 960);
    ExpectColour(frame, {5, 5, 0}, {51, 102, 204}, "clear colour, bottom-left");
    ExpectColour(frame, {530, 950, 0}, {51, 102, 204}, "clear colour, top-right");
    const Vec3 centre = cam->WorldToScreenPoint({0, 0, -1});
    EXPECT_NEAR(centre.x, 270, 0.5f);
    ExpectColour(frame, centre, {255, 0, 0}, "the lit front face of the red box");
    // Just inside and just outside the box's edge, as the camera maths puts it.
    const Vec3 edge = cam->WorldToScreenPoint({0.95f, 0, -1});
    const Vec3 beyond = cam->WorldToScreenPoint({1.05f, 0, -1});
    ExpectColour(frame, edge, {255, 0, 0}, "inside the box's right edge");
    ExpectColour(frame, beyond, {51, 102, 204}, "outside the box's right edge");
    ExpectColour(frame, {270, 830, 0}, {255, 255, 255}, "the label");
    ExpectColour(frame, {160, 830, 0}, {51, 102, 204}, "left of the label");

    const RenderStats& stats = host_->renderer()->lastFrameStats();
    EXPECT_EQ(stats.passes, 1);
    EXPECT_EQ(stats.drawCalls, 2) << "the box and the label";
    // The launch came before the window was asked for.
    EXPECT_GE(host_->firstFrameSinceLaunchSeconds(), host_->firstFrameSeconds());

    // The screenshot is drawn apart from the window's frame; the window shows the same.
    const ImageData shown = DrawWindowFrame();
    ExpectColour(shown, {5, 5, 0}, {51, 102, 204}, "window: clear colour");
    ExpectColour(shown, centre, {255, 0, 0}, "window: red box");
    ExpectColour(shown, {270, 830, 0}, {255, 255, 255}, "window: label");
    host_->renderer()->SetUISource(nullptr);
}

// The game's own sprites from the resource store, drawn by an overlay canvas: a green
// button sliced to 400 x 200 and a coin, both of one atlas page.
TEST_F(VisualTest, AtlasSpritesDrawSlicedAndInOneBatch) {
    ASSERT_TRUE(Open()) << error_;
    MakeCamera("Main Camera", {0, 0, 0, 1});
    Node* root = Node::Create("Canvas");
    root->AddComponent<Canvas>();
    auto image = [&](const char* sprite, Vec2 size, Vec2 at) {
        Node* n = Node::Create(sprite, root);
        auto* img = n->AddComponent<Image>();
        img->setSprite(Resources::Load<Sprite>(sprite));
        EXPECT_TRUE(img->sprite()) << sprite;
        img->rectTransform().setSizeDelta(size);
        img->rectTransform().setAnchoredPosition(at);
        return img;
    };
    image("Shared/UI/Atlas/Common/button_green", {400, 200}, {0, 0})->setType(ImageType::Sliced);
    image("Shared/UI/Atlas/Common/coin", {96, 96}, {0, 270});
    host_->renderer()->SetUISource(&CanvasDrawSource::instance());

    const ImageData frame = CaptureFrame();
    // The button spans x 70..470, y 380..580. Its face is a gradient from #7ee58f at the
    // source's row 6 to #26b34e at row 102; the stretched middle shows row 57.
    const Rgb face{79, 202, 108};
    ExpectColour(frame, {270, 480, 0}, face, "the button's middle", 6);
    // The border keeps its size: 15 px in is face already (stretched 3.3 times, it would
    // still be the 5 px ink rim), 3 px in is the rim, and the rounded corner is clear.
    ExpectColour(frame, {85, 480, 0}, face, "inside the left border", 6);
    ExpectColour(frame, {73, 480, 0}, {38, 48, 77}, "the ink rim", 12);
    ExpectColour(frame, {72, 578, 0}, {0, 0, 0}, "outside the rounded corner");
    ExpectColour(frame, {270, 750, 0}, {247, 168, 27}, "the coin's star", 8);
    ExpectColour(frame, {270, 900, 0}, {0, 0, 0}, "above the coin");
    EXPECT_EQ(host_->renderer()->lastFrameStats().uiBatches, 1) << "one page, one batch";
    host_->renderer()->SetUISource(nullptr);
}

TEST_F(VisualTest, OverlayStackViewportsFogTexturesAndSprites) {
    ASSERT_TRUE(Open()) << error_;
    Camera* level = MakeCamera("Level", {0, 0, 1, 1});
    level->setCullingMask(1 << 0);
    // Bottom-right quarter: a camera of its own that draws nothing but its clear colour.
    Camera* inset = MakeCamera("Inset", {0, 1, 0, 1});
    inset->setDepth(1);
    inset->setRect({0.5f, 0, 0.5f, 0.5f});
    inset->setCullingMask(0);
    // An overlay with a lower depth and a colour clear: stacked, it is drawn after the level
    // camera and keeps the level's picture.
    Camera* overlay = MakeCamera("Overlay", {1, 0, 1, 1});
    overlay->setDepth(-5);
    overlay->setOrthographic(true);
    overlay->setOrthographicSize(5);
    overlay->setCullingMask(1 << 5);
    level->cameraStack().push_back(overlay);
    Box({-2, 3, 0}, 1, {1, 1, 0, 1}, false)->setLayer(5);

    RenderSettings::setFog(true);
    RenderSettings::setFogColor({1, 0, 1, 1});
    RenderSettings::setFogDensity(0.02f);
    Box({-5, 10, 190}, 20, Color::white(), false);  // 200 units away: all fog
    Box({-1.5f, -2, 0}, 1, Color::white(), false);  // 10 units away: a little fog

    // Half black, half white; the scale and offset pick the white half.
    auto halves = std::make_shared<Texture>(2, 1);
    halves->SetPixel(0, 0, Color::black());
    halves->SetPixel(1, 0, Color::white());
    halves->filterMode = FilterMode::Point;
    for (float offset : {0.0f, 0.5f}) {
        Node* q = CreatePrimitive(PrimitiveType::Quad);
        q->setPosition({offset == 0 ? 0.0f : 1.5f, 0, 0});
        auto m = std::make_shared<Material>();
        m->setLit(false);
        m->setMainTexture(halves);
        m->setMainTextureScale({0.5f, 1});
        m->setMainTextureOffset({offset, 0});
        q->GetComponent<MeshRenderer>()->setSharedMaterial(m);
    }
    // A half-transparent red sprite, mirrored (seen through its back face), over blue.
    auto red = std::make_shared<Texture>(8, 8);
    red->Fill({1, 0, 0, 0.5f});
    Node* s = Node::Create("Sprite");
    s->setPosition({-1.5f, 2, 0});
    auto* sr = s->AddComponent<SpriteRenderer>();
    sr->setSprite(std::make_shared<Sprite>(red, 8));
    sr->setFlipX(true);

    const ImageData frame = CaptureFrame();
    ExpectColour(frame, {100, 900, 0}, {0, 0, 255}, "the level's clear colour");
    ExpectColour(frame, {400, 100, 0}, {0, 255, 0}, "the inset viewport");
    ExpectColour(frame, {260, 100, 0}, {0, 0, 255}, "left of the inset");
    // Fog is the scene's: every camera's meshes take it.
    const Vec3 onOverlayBox{-2, 3, -0.5f};
    ExpectColour(frame, overlay->WorldToScreenPoint(onOverlayBox),
                 Fogged({1, 1, 0, 1}, onOverlayBox, *overlay),
                 "the overlay's box over the level's picture");
    ExpectColour(frame, level->WorldToScreenPoint({-5, 10, 180}), {255, 0, 255}, "deep in fog");
    // exp(-(density x distance)^2) of the white face is left; the rest is fog colour.
    const Vec3 onFace{-1.5f, -2, -0.5f};
    const Rgb lightlyFogged = Fogged(Color::white(), onFace, *level);
    EXPECT_LT(lightlyFogged.g, 250) << "the fog is strong enough to be seen";
    ExpectColour(frame, level->WorldToScreenPoint(onFace), lightlyFogged, "a little fog");
    const Vec3 plain{0, 0, 0}, shifted{1.5f, 0, 0};
    ExpectColour(frame, level->WorldToScreenPoint(plain), Fogged(Color::black(), plain, *level),
                 "unshifted texture");
    ExpectColour(frame, level->WorldToScreenPoint(shifted), Fogged(Color::white(), shifted, *level),
                 "texture offset by half");
    // Sprites take no fog.
    ExpectColour(frame, level->WorldToScreenPoint({-1.5f, 2, 0}), {128, 0, 128},
                 "half-transparent sprite over blue");
    EXPECT_EQ(host_->renderer()->lastFrameStats().passes, 3);
}

// An overlay that draws no mesh still clears depth for the overlays after it: a box the
// last overlay draws behind the level's box shows over it, and the red box is hidden.
TEST_F(VisualTest, AnEmptyOverlaysDepthClearHoldsForLaterOverlays) {
    ASSERT_TRUE(Open()) << error_;
    Camera* level = MakeCamera("Level", {0, 0, 1, 1});
    level->setCullingMask(1 << 0);
    Camera* clears = MakeCamera("Clears depth", {1, 1, 0, 1});
    clears->setClearFlags(CameraClearFlags::Depth);
    clears->setCullingMask(0);
    Camera* late = MakeCamera("Draws last", {1, 1, 0, 1});
    late->setClearFlags(CameraClearFlags::Nothing);
    late->setCullingMask(1 << 5);
    level->cameraStack().push_back(clears);
    level->cameraStack().push_back(late);
    Box({0, 0, 0}, 2, Color::red(), false);
    Box({0, 0, 5}, 4, Color::green(), false)->setLayer(5);

    const ImageData frame = CaptureFrame();
    ExpectColour(frame, level->WorldToScreenPoint({0, 0, -1}), {0, 255, 0},
                 "the far box, drawn after the depth clear");
    ExpectColour(frame, {20, 20, 0}, {0, 0, 255}, "the level's clear colour");
    EXPECT_EQ(host_->renderer()->lastFrameStats().passes, 3);
    EXPECT_EQ(host_->renderer()->lastFrameStats().drawCalls, 2);
}

// A model's base-colour texture, read by the glTF loader from a small fixture file, is
// bound when its mesh draws: the quad shows the image's two halves, mipmapped (without
// its smaller levels made, the texture would be incomplete and sample black).
TEST_F(VisualTest, ATexturedModelDrawsItsTexture) {
    ASSERT_TRUE(Open()) << error_;
    Camera* camera = MakeCamera("Camera", {0, 0, 1, 1});
    LogCapture log;
    auto model = Model::FromFile(std::filesystem::path(ROADCHASE_TEST_FIXTURES) / "models" /
                                 "TexturedQuad.glb");
    ASSERT_TRUE(model) << (log.errors().empty() ? "" : log.errors().front());
    ASSERT_EQ(model->nodes().size(), 1u);
    const auto& texture = model->nodes()[0].primitives.at(0).material->mainTexture();
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->mipmaps) << "a file without a sampler gets mipmaps";
    Node* quad = Node::Create("Quad");
    quad->setLocalScale({2, 2, 1});
    quad->AddComponent<ModelRenderer>()->setModel(model);

    const ImageData frame = CaptureFrame();
    // glTF's x is mirrored on load: the image's right half (green) is on our -x.
    ExpectColour(frame, camera->WorldToScreenPoint({-1, 0, 0}), {0, 255, 0}, "u > 0.5");
    ExpectColour(frame, camera->WorldToScreenPoint({1, 0, 0}), {255, 0, 0}, "u < 0.5");
    ExpectColour(frame, camera->WorldToScreenPoint({-3, 0, 0}), {0, 0, 255}, "beside the quad");
    EXPECT_EQ(host_->device().textureBytes(), 4u * 2 * 4 * 4 / 3)
        << "the image and its smaller levels, uploaded once";
}

TEST_F(VisualTest, ShadersBuildAndDrawOnAnOpenGLES3Context) {
    if (!Open(true))
        GTEST_SKIP() << "this X server's GL offers no OpenGL ES 3.0 context: " << error_;
    const std::string version =
        reinterpret_cast<const char*>(host_->device().api().GetString(GL_VERSION));
    EXPECT_NE(version.find("OpenGL ES 3"), std::string::npos) << version;
    MakeCamera("Main Camera", {0.2f, 0.4f, 0.8f, 1});
    Box({0, 0, 0}, 2, Color::red(), false);
    WhiteLabel label({170, 800, 200, 60});
    host_->renderer()->SetUISource(&label);
    const ImageData frame = CaptureFrame();
    ExpectColour(frame, {5, 5, 0}, {51, 102, 204}, "clear colour");
    ExpectColour(frame, {270, 480, 0}, {255, 0, 0}, "red box");
    ExpectColour(frame, {270, 830, 0}, {255, 255, 255}, "label");
    host_->renderer()->SetUISource(nullptr);
}

TEST_F(VisualTest, SuperSizedCapturesDrawTheSceneLarger) {
    ASSERT_TRUE(Open()) << error_;
    MakeCamera("Main Camera", {0.2f, 0.4f, 0.8f, 1});
    Box({0, 0, 0}, 2, Color::red(), false);
    WhiteLabel label({170, 800, 200, 60});
    host_->renderer()->SetUISource(&label);
    const ImageData big = CaptureFrame(2);
    ASSERT_EQ(big.width, 1080);
    ASSERT_EQ(big.height, 1920);
    ExpectColour(big, {540, 960, 0}, {255, 0, 0}, "red box");
    ExpectColour(big, {540, 1660, 0}, {255, 255, 255}, "label, in doubled pixels");
    ExpectColour(big, {330, 1660, 0}, {51, 102, 204}, "left of the label");
    // The window goes on at its own size.
    const ImageData next = CaptureFrame();
    EXPECT_EQ(next.width, 540);
    host_->renderer()->SetUISource(nullptr);
}

TEST_F(VisualTest, CapturesDrawTheSceneAsItStandsAndEndWithTheWindow) {
    ASSERT_TRUE(Open()) << error_;
    MakeCamera("Main Camera", {0.2f, 0.4f, 0.8f, 1});
    // Before any frame has been shown: the capture draws its own.
    const auto early = dir_.path() / "early.png";
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(early));
    std::string error;
    const auto image = DecodeImage(*Files::ReadAllText(early), &error);
    ASSERT_TRUE(image) << error;
    ExpectColour(*image, {270, 480, 0}, {51, 102, 204}, "clear colour");
    // A folder that does not exist: refused with a log line.
    LogCapture log;
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot(dir_.path() / "missing" / "shot.png"));
    EXPECT_FALSE(log.errors().empty());
    host_.reset();
    EXPECT_FALSE(ScreenCapture::HasBackend()) << "closing the window takes its capture away";
    LogCapture refused;
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot(early));
    EXPECT_TRUE(refused.Contains("screen capture refused"));
}

}  // namespace
}  // namespace rc
