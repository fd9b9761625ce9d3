/*
 * Checks how a scene is turned into a list of camera passes with sorted draw items and lighting,
 * and how a renderer then feeds that plan to its device. The earlier tests call the planning
 * functions directly on a small scene and compare node names or item fields. The later ones run
 * engine frames, with a recording device that logs the calls it receives or with no device, where
 * the statistics are read instead. A renderer added to the engine lives on the test's stack, so it
 * must be removed from the engine before the test returns.
 */
#include "engine/render/FramePlan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/window/Screen.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

class FramePlanTest : public test::EngineTest {
  protected:
    // Cameras stand at z = -10 and look along +z, so a box at the origin is 10 units in front of
    // them. Depth here is the drawing order between cameras, not a distance.
    Camera* MakeCamera(const std::string& name, float depth) {
        Node* n = Node::Create(name);
        n->setPosition({0, 0, -10});
        Camera* c = n->AddComponent<Camera>();
        c->setDepth(depth);
        return c;
    }

    // An overlay gets a "+" after its name, so one list comparison checks both the order and the
    // role of each camera.
    static std::vector<std::string> Names(const std::vector<OrderedCamera>& order) {
        std::vector<std::string> out;
        for (const auto& o : order) out.push_back(o.camera->node().name() + (o.overlay ? "+" : ""));
        return out;
    }

    static std::vector<std::string> ItemNames(const CameraPass& pass) {
        std::vector<std::string> out;
        for (const auto& i : pass.items) out.push_back(i.renderer->node().name());
        return out;
    }

    // The primitive comes with a mesh and a renderer already attached; the name is set so that
    // ItemNames can tell the boxes apart.
    Node* Box(const std::string& name, const Vec3& at, int layer = 0) {
        Node* n = CreatePrimitive(PrimitiveType::Cube);
        n->setName(name);
        n->setPosition(at);
        n->setLayer(layer);
        return n;
    }
};

using Order = std::vector<std::string>;

TEST_F(FramePlanTest, CamerasDrawByDepthWithTheirOverlaysRightAfterThem) {
    Camera* level = MakeCamera("Level", 0);
    Camera* ui = MakeCamera("UI", 5);
    Camera* fx = MakeCamera("UIFX", 6);
    Camera* back = MakeCamera("Back", -1);
    // No stack is set yet, so each camera is a base and depth alone decides, not the order of
    // creation.
    EXPECT_EQ(Names(OrderCameras(scene())), (Order{"Back", "Level", "UI", "UIFX"}));

    // The level's overlay stack: drawn after it in list order, whatever their depth.
    level->cameraStack() = {Ref<Camera>(fx), Ref<Camera>(ui)};
    MakeCamera("Late", 3);
    // UIFX precedes UI although its depth is higher, because the stack's order counts. Late, at
    // depth 3, waits until all overlays of Level are done.
    EXPECT_EQ(Names(OrderCameras(scene())), (Order{"Back", "Level", "UIFX+", "UI+", "Late"}));

    // Listed twice: drawn once, by the first base that reaches it.
    back->cameraStack() = {Ref<Camera>(ui)};
    // Back has the lowest depth, so its stack is walked first and claims UI. Level then skips UI
    // and keeps UIFX.
    EXPECT_EQ(Names(OrderCameras(scene())), (Order{"Back", "UI+", "Level", "UIFX+", "Late"}));
}

TEST_F(FramePlanTest, StackedCamerasWithoutADrawnBaseDrawOnTheirOwn) {
    Camera* level = MakeCamera("Level", 0);
    Camera* ui = MakeCamera("UI", 5);
    level->cameraStack() = {Ref<Camera>(ui), Ref<Camera>()};
    // A disabled base is not drawn and claims nothing, so UI is promoted from overlay to base
    // instead of vanishing with it.
    level->setEnabled(false);
    EXPECT_EQ(Names(OrderCameras(scene())), (Order{"UI"}));
    level->setEnabled(true);

    // A stack inside an overlay is not followed; its camera is drawn as a base.
    Camera* inner = MakeCamera("Inner", 2);
    ui->cameraStack() = {Ref<Camera>(inner)};
    // Inner comes after Level's group because its own depth of 2 places it among the bases.
    EXPECT_EQ(Names(OrderCameras(scene())), (Order{"Level", "UI+", "Inner"}));

    // A destroyed overlay leaves an empty entry behind, which is skipped.
    DestroyImmediate(&ui->node());
    EXPECT_EQ(Names(OrderCameras(scene())), (Order{"Level", "Inner"}));

    // Two cameras that stack each other: each is drawn once.
    Camera* a = MakeCamera("A", 10);
    Camera* b = MakeCamera("B", 11);
    a->cameraStack() = {Ref<Camera>(b)};
    b->cameraStack() = {Ref<Camera>(a)};
    // A has the lower depth and is reached first, taking B as its overlay. B's own stack is not
    // followed, so the cycle ends there.
    EXPECT_EQ(Names(OrderCameras(scene())), (Order{"Level", "Inner", "A", "B+"}));
}

TEST_F(FramePlanTest, OverlaysKeepTheColourOfTheirBase) {
    Camera* level = MakeCamera("Level", 0);
    Camera* ui = MakeCamera("UI", 5);
    Camera* keep = MakeCamera("Keep", 6);
    ui->setClearFlags(CameraClearFlags::SolidColor);
    keep->setClearFlags(CameraClearFlags::Nothing);
    level->cameraStack() = {Ref<Camera>(ui), Ref<Camera>(keep)};
    const FramePlan plan = BuildFramePlan(scene());
    // Fatal, because the passes are indexed right below. They come in drawing order: Level, UI,
    // Keep.
    ASSERT_EQ(plan.passes.size(), 3u);
    EXPECT_TRUE(plan.passes[0].clearColor && plan.passes[0].clearDepth);
    // SolidColor would normally clear both buffers. For an overlay the colour part is dropped,
    // since it would wipe the base's picture, while the depth part stays so that the overlay is
    // not hidden behind the level.
    EXPECT_FALSE(plan.passes[1].clearColor) << "an overlay never clears colour";
    EXPECT_TRUE(plan.passes[1].clearDepth);
    EXPECT_FALSE(plan.passes[2].clearColor || plan.passes[2].clearDepth);
    // On its own, a camera with depth-only clearing keeps what is below it.
    level->cameraStack().clear();
    ui->setClearFlags(CameraClearFlags::Depth);
    const FramePlan alone = BuildFramePlan(scene());
    EXPECT_FALSE(alone.passes[1].clearColor);
    EXPECT_TRUE(alone.passes[1].clearDepth);
}

TEST_F(FramePlanTest, CullingMaskAndViewVolumeDecideWhatEachCameraDraws) {
    Camera* world = MakeCamera("World", 0);
    Camera* ui = MakeCamera("UI", 1);
    // Each layer is one bit of the mask: this camera sees all layers except 5, the other one sees
    // layer 5 alone.
    world->setCullingMask(~(1 << 5));
    ui->setCullingMask(1 << 5);
    Box("Near", {0, 0, 0});
    Box("Widget", {0, 0, 0}, 5);
    // The camera is at z = -10, so this box is 10 units behind it. The next is 500 units to the
    // side at depth 10, and the last lies 2010 units ahead, past the far plane.
    Box("Behind", {0, 0, -20});
    Box("FarLeft", {-500, 0, 0});
    Box("BeyondFar", {0, 0, 2000});
    const FramePlan plan = BuildFramePlan(scene());
    ASSERT_EQ(plan.passes.size(), 2u);
    EXPECT_EQ(ItemNames(plan.passes[0]), (Order{"Near"}));
    EXPECT_EQ(ItemNames(plan.passes[1]), (Order{"Widget"}));
    // Inactive nodes and disabled renderers draw nothing.
    scene().FindNode("Near")->GetComponent<MeshRenderer>()->setEnabled(false);
    // The pass itself remains, with no items, so its clearing still takes place.
    EXPECT_TRUE(BuildFramePlan(scene()).passes[0].items.empty());
}

TEST_F(FramePlanTest, OpaqueNearestFirstThenTransparentFarthestFirstBySortingOrder) {
    MakeCamera("Cam", 0);
    Box("OpaqueFar", {0, 0, 20});
    Box("OpaqueNear", {0, 0, 2});
    auto glass = std::make_shared<Material>();
    // The render queue is what marks the material as transparent. The three glass boxes share it,
    // so they differ only in distance and sorting order.
    glass->setRenderQueue(Material::kTransparentQueue);
    for (auto [name, z, order] :
         {std::tuple{"GlassNear", 3.0f, 0}, std::tuple{"GlassFar", 30.0f, 0},
          std::tuple{"GlassOnTop", 40.0f, 1}}) {
        Node* n = Box(name, {0, 0, z});
        auto* r = n->GetComponent<MeshRenderer>();
        r->setSharedMaterial(glass);
        r->setSortingOrder(order);
    }
    const FramePlan plan = BuildFramePlan(scene());
    // Opaque boxes go nearest first so that hidden pixels can be rejected early; blended ones go
    // farthest first so that each mixes with what is behind it. GlassOnTop is the farthest at z =
    // 40 and would lead the glass by distance, but its sorting order of 1 outranks that.
    EXPECT_EQ(ItemNames(plan.passes[0]),
              (Order{"OpaqueNear", "OpaqueFar", "GlassFar", "GlassNear", "GlassOnTop"}));
    EXPECT_FALSE(plan.passes[0].items[0].transparent);
    EXPECT_TRUE(plan.passes[0].items[2].transparent);
}

TEST_F(FramePlanTest, FogAmbientAndTheBrightestDirectionalLightReachTheFrame) {
    MakeCamera("Cam", 0);
    EXPECT_FALSE(BuildFramePlan(scene()).lighting.hasLight);
    RenderSettings::setFog(true);
    RenderSettings::setFogColor({0.1f, 0.2f, 0.3f, 1});
    RenderSettings::setFogDensity(0.05f);
    RenderSettings::setAmbientSkyColor({0.4f, 0.5f, 0.6f, 1});
    auto light = [&](const char* name, LightType type, float intensity, const Vec3& euler) {
        Node* n = Node::Create(name);
        n->setEulerAngles(euler);
        Light* l = n->AddComponent<Light>();
        l->setType(type);
        l->setIntensity(intensity);
        l->setColor({1, 0.5f, 0.25f, 1});
        return l;
    };
    light("Dim", LightType::Directional, 0.5f, {0, 0, 0});
    // The point light has the highest intensity of the three, yet it must not be chosen: only
    // directional lights compete for the frame's single light.
    light("Lamp", LightType::Point, 8, {0, 0, 0});
    light("Sun", LightType::Directional, 2, {90, 0, 0});  // shining straight down
    const FrameLighting l = BuildFramePlan(scene()).lighting;
    EXPECT_TRUE(l.fog);
    EXPECT_EQ(l.fogColor, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_FLOAT_EQ(l.fogDensity, 0.05f);
    EXPECT_EQ(l.ambient, (Color{0.4f, 0.5f, 0.6f, 1}));
    EXPECT_EQ(RenderSettings::ambientLight(), l.ambient) << "one ambient colour, two names";
    ASSERT_TRUE(l.hasLight);
    // A turn of 90 degrees about x points the light's forward axis at -y. The frame stores the
    // opposite direction, from the surface to the light, hence +y.
    EXPECT_NEAR(l.toLight.y, 1, 1e-5f) << "towards the sun, which shines down";
    // Intensity is multiplied into the colour: 1 x 2 = 2 for red and 0.5 x 2 = 1 for green. Values
    // above 1 are kept.
    EXPECT_FLOAT_EQ(l.lightColor.r, 2);
    EXPECT_FLOAT_EQ(l.lightColor.g, 1);
    // Fog: exp(-(density x distance)^2), and nothing when off.
    EXPECT_NEAR(RenderSettings::FogFactor(20), std::exp(-1.0f), 1e-6f);
    // A negative density is stored as 0.
    RenderSettings::setFogDensity(-1);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0);
    RenderSettings::setFog(false);
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(1e6f), 1);
}

TEST_F(FramePlanTest, MaterialColoursAndTextureTransformReachTheDrawItems) {
    MakeCamera("Cam", 0);
    Node* box = Box("Box", {0, 0, 0});
    auto* r = box->GetComponent<MeshRenderer>();
    auto texture = std::make_shared<Texture>(4, 4);
    auto shared = std::make_shared<Material>();
    shared->SetColor("_BaseColor", {1, 0, 0, 1});
    shared->SetColor(Material::kEmissionColor, {0, 0.25f, 0, 1});
    shared->setMainTexture(texture);
    shared->setMainTextureScale({0.25f, 0.5f});
    shared->setMainTextureOffset({0.75f, 0.5f});
    shared->setLit(false);
    r->setSharedMaterial(shared);
    Node* twin = Box("Twin", {1, 0, 0});
    twin->GetComponent<MeshRenderer>()->setSharedMaterial(shared);

    // The renderer's own material: a copy, so the twin keeps the shared colour.
    r->material()->setColor({0, 0, 1, 0.5f});
    // The first call to material() copies the shared material and installs the copy on this
    // renderer, so from then on both getters return the same object. Changing the copy leaves the
    // twin alone.
    EXPECT_EQ(r->material(), r->sharedMaterial()) << "made once, then reused";
    EXPECT_EQ(shared->color(), (Color{1, 0, 0, 1}));

    const FramePlan plan = BuildFramePlan(scene());
    const auto& items = plan.passes[0].items;
    // Returns a copy of the item. The name must be present in the pass, because the search result
    // is dereferenced directly.
    const auto find = [&](const char* name) {
        return *std::find_if(items.begin(), items.end(),
                             [&](const DrawItem& i) { return i.renderer->node().name() == name; });
    };
    const DrawItem own = find("Box"), other = find("Twin");
    EXPECT_EQ(own.color, (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(other.color, (Color{1, 0, 0, 1}));
    // Only the colour was changed on the copy; the emission, texture, transform and lighting flag
    // must have come along from the original.
    EXPECT_EQ(own.emission, (Color{0, 0.25f, 0, 1}));
    EXPECT_EQ(own.texture, texture.get());
    // Packed as scale x, scale y, offset x, offset y.
    EXPECT_EQ(own.uvTransform, (Vec4{0.25f, 0.5f, 0.75f, 0.5f}));
    EXPECT_FALSE(own.lit);
    EXPECT_FALSE(own.transparent) << "alpha alone does not make a surface transparent";
    EXPECT_TRUE(own.fogged);
}

TEST_F(FramePlanTest, SpritesAreSizedByPixelsPerUnitAndPlacedByTheirPivot) {
    MakeCamera("Cam", 0);
    auto texture = std::make_shared<Texture>(256, 128);
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    // A region in pixels: 128 x 64 from the texture's 256 x 128. At 64 pixels per unit it measures
    // 2 x 1 world units.
    sprite->rect = {128, 0, 128, 64};
    sprite->pivot = {0, 0};
    sprite->pixelsPerUnit = 64;
    Node* n = Node::Create("Sprite");
    n->setPosition({1, 2, 3});
    auto* sr = n->AddComponent<SpriteRenderer>();
    sr->setSprite(sprite);
    sr->setColor({1, 1, 1, 0.5f});
    const Bounds b = sr->bounds();
    // 2 x 1 units, its bottom-left corner at the node.
    EXPECT_NEAR(b.min().x, 1, 1e-5f);
    EXPECT_NEAR(b.max().x, 3, 1e-5f);
    EXPECT_NEAR(b.min().y, 2, 1e-5f);
    EXPECT_NEAR(b.max().y, 3, 1e-5f);
    sr->setFlipX(true);
    // The sprite reached from x = 1 to 3; mirrored about its pivot at x = 1 it reaches from -1 to
    // 1.
    EXPECT_NEAR(sr->bounds().min().x, -1, 1e-5f) << "mirrored about the pivot";

    const FramePlan plan = BuildFramePlan(scene());
    ASSERT_EQ(plan.passes[0].items.size(), 1u);
    const DrawItem& item = plan.passes[0].items[0];
    // The scale is 128 / 256 and 64 / 128, the offset 128 / 256 and 0. The scale stays positive
    // with the flip on, so the mirroring is not done in the texture coordinates.
    EXPECT_EQ(item.uvTransform, (Vec4{0.5f, 0.5f, 0.5f, 0}));
    EXPECT_EQ(item.texture, texture.get());
    EXPECT_TRUE(item.transparent);
    EXPECT_FALSE(item.lit);
    EXPECT_FALSE(item.cullBackFaces) << "seen from both sides, mirrored or not";
    EXPECT_FALSE(item.fogged);
    EXPECT_FLOAT_EQ(item.color.a, 0.5f);
    sr->setSprite(nullptr);
    EXPECT_TRUE(BuildFramePlan(scene()).passes[0].items.empty());
}

// Records the order in which the renderer hands things to its device and asks the UI;
// each UI batch carries the index of its tag in its first texture coordinate.
struct Recorder final : RenderDevice, UIDrawSource {
    // Tags are only ever appended. Batches refer to them by index, so clearing the calls between
    // frames is fine, but clearing the tags would break batches still waiting to be drawn.
    std::vector<std::string> calls, tags;

    UIDrawBatch Batch(const std::string& tag) {
        UIDrawBatch b;
        b.vertices.resize(3);
        // The index is taken before the tag is appended, so it is the position the tag is about to
        // get.
        b.vertices[0].uv = {static_cast<float>(tags.size()), 0};
        tags.push_back(tag);
        return b;
    }
    void BeginFrame(int w, int h) override {
        calls.push_back("begin " + std::to_string(w) + "x" + std::to_string(h));
    }
    void DrawPass(const CameraPass& pass, const FrameLighting&) override {
        calls.push_back("pass " + pass.camera->node().name());
    }
    void DrawUI(const std::vector<UIDrawBatch>& batches) override {
        for (const auto& b : batches)
            calls.push_back("ui " + tags[static_cast<size_t>(b.vertices[0].uv.x)]);
    }
    void EndFrame() override { calls.push_back("end"); }
    // A null camera stands for the canvases laid over the whole screen rather than those of one
    // camera. The batch goes back through the sink and reaches DrawUI from there.
    void DrawCanvases(const Camera* camera, UIDrawSink& sink) override {
        sink.DrawUI({Batch(camera ? camera->node().name() + " canvas" : "overlay canvas")});
    }
};

// Hands a batch to the current renderer from its Update, as a UI system might.
class LooseBatches : public Component {
    RC_COMPONENT(LooseBatches, Component)

  public:
    // Needs a current renderer and a recorder that is already set, so the test creates the
    // renderer first and assigns the recorder before running a frame.
    void Update() override { RenderSystem::current()->DrawUI({recorder->Batch("update")}); }
    Recorder* recorder = nullptr;
};

TEST_F(FramePlanTest, UIIsDrawnAfterItsCameraAndLooseBatchesOverEverything) {
    MakeCamera("Level", 0);
    MakeCamera("UICam", 5);
    Recorder device;
    RenderSystem renderer(engine(), &device);
    EXPECT_EQ(RenderSystem::current(), &renderer);
    renderer.SetUISource(&device);
    engine().AddSystem(&renderer);
    Node::Create("Feeder")->AddComponent<LooseBatches>()->recorder = &device;
    // The update batch is handed over before any pass is drawn but shows up after the overlay
    // canvas: the renderer holds loose batches back until the cameras and canvases are done.
    Frames(1);
    // After the renderer drew, before the frame is presented.
    renderer.DrawUI({device.Batch("late")});
    renderer.FinishFrame();
    EXPECT_EQ(device.calls,
              (std::vector<std::string>{"begin 540x960", "pass Level", "ui Level canvas",
                                        "pass UICam", "ui UICam canvas", "ui overlay canvas",
                                        "ui update", "ui late", "end"}));
    // Headless, nobody presents: the next frame finishes the last one itself.
    device.calls.clear();
    Frames(2);
    // The second frame closes the first as it begins and is itself left open, so two frames give
    // exactly one end.
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "end"), 1);
    engine().RemoveSystem(&renderer);
}

TEST_F(FramePlanTest, CurrentIsTheNewestLiveRendererWhicheverGoesFirst) {
    EXPECT_EQ(RenderSystem::current(), nullptr);
    auto a = std::make_unique<RenderSystem>(engine());
    auto b = std::make_unique<RenderSystem>(engine());
    EXPECT_EQ(RenderSystem::current(), b.get());
    // Destroying a renderer that is not the current one must leave the current one in place. The
    // same is checked again below with b and c.
    a.reset();
    EXPECT_EQ(RenderSystem::current(), b.get());
    auto c = std::make_unique<RenderSystem>(engine());
    b.reset();
    EXPECT_EQ(RenderSystem::current(), c.get());
    c.reset();
    EXPECT_EQ(RenderSystem::current(), nullptr);
}

TEST_F(FramePlanTest, NullDeviceCountsWhatAGpuWouldDraw) {
    MakeCamera("Cam", 0);
    for (int i = 0; i < 3; ++i) Box("Box" + std::to_string(i), {static_cast<float>(i), 0, 0});
    RenderSystem renderer(engine());
    engine().AddSystem(&renderer);
    UIDrawBatch quad;
    quad.vertices.resize(6);
    UIDrawBatch stray;
    // Two vertices do not make a triangle, so this batch must appear in none of the counts.
    stray.vertices.resize(2);
    Frames(1);
    renderer.DrawUI({quad, stray});
    renderer.FinishFrame();
    const RenderStats s = renderer.lastFrameStats();
    EXPECT_EQ(s.passes, 1);
    EXPECT_EQ(s.drawCalls, 4) << "three boxes and one UI batch";
    EXPECT_EQ(s.uiBatches, 1);
    // A cube has 12 triangles, and the six vertices of the quad make 2 more: 38 in total.
    EXPECT_EQ(s.triangles, 3 * 12 + 2);
    engine().RemoveSystem(&renderer);
}

}  // namespace
}  // namespace rc
