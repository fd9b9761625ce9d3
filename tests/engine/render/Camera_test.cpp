/*
 * Checks the camera's conversions between world, viewport and screen space, first against each
 * other and then against points worked out by hand. One table of perspective and orthographic
 * setups drives the round-trip, ray and projection tests, which build a camera for each row,
 * configure it, compare results and destroy its node. Viewport coordinates run from 0 to 1 across
 * the camera's rectangle, screen coordinates are pixels from the bottom left, and in both z is the
 * distance in front of the camera. The remaining tests cover rectangles, the camera registry,
 * reading fields from JSON and the limits of the field of view.
 */
#include "engine/render/Camera.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Node.hpp"
#include "engine/window/Screen.hpp"
#include "support/EngineTest.hpp"

namespace rc::camera_test {
namespace {

// The tolerance is absolute and applies to each component. The checks are non-fatal, so one
// failing point reports all of its wrong components.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class CameraTest : public test::EngineTest {
  protected:
    // The node owns the component, so the returned pointer is good until that node is destroyed. A
    // test ends a camera by destroying its node.
    Camera* MakeCamera(const Vec3& position, const Vec3& euler) {
        Node* n = Node::Create("Camera");
        n->setPosition(position);
        n->setEulerAngles(euler);
        return n->AddComponent<Camera>();
    }
};

struct CameraCase {
    const char* name;
    bool orthographic;
    // Vertical field of view in degrees for a perspective camera, half the visible height in world
    // units for an orthographic one.
    float fovOrSize;
    // Fractions of the screen as x, y, width, height. On the 540 x 960 test screen the inset
    // {0.25, 0.6, 0.5, 0.3} covers 270 x 288 pixels from (135, 576).
    Rect rect;
    Vec3 position;
    Vec3 euler;
};

const CameraCase kCameras[] = {
    {"perspective at the origin", false, 60, {0, 0, 1, 1}, {0, 0, 0}, {0, 0, 0}},
    {"perspective turned and raised", false, 75, {0, 0, 1, 1}, {3, 12, -20}, {30, 45, 0}},
    {"perspective rolled, left half", false, 40, {0, 0, 0.5f, 1}, {-5, 2, 1}, {10, -120, 15}},
    {"perspective in an inset", false, 90, {0.25f, 0.6f, 0.5f, 0.3f}, {1, 1, 1}, {-20, 200, 0}},
    {"orthographic", true, 5, {0, 0, 1, 1}, {0, 10, -10}, {45, 0, 0}},
    {"orthographic UI camera", true, 960, {0, 0, 1, 1}, {540, 960, 10}, {0, 0, 0}},
    {"orthographic, right half", true, 3, {0.5f, 0, 0.5f, 1}, {7, -3, 2}, {0, 90, 30}},
};

TEST_F(CameraTest, WorldToViewportToWorldRoundTrips) {
    // All z values are positive because the depth serves as a divisor in perspective and scales
    // the tolerances below: at z = 200 the world round trip may be off by about 0.4, at z = 0.31
    // by about 0.0026.
    const Vec3 points[] = {{0, 0, 5}, {1.5f, -2, 30}, {-40, 25, 200}, {0.1f, 0.2f, 0.31f}};
    for (const auto& c : kCameras) {
        Camera* cam = MakeCamera(c.position, c.euler);
        cam->setOrthographic(c.orthographic);
        c.orthographic ? cam->setOrthographicSize(c.fovOrSize) : cam->setFieldOfView(c.fovOrSize);
        // The rectangle changes the aspect ratio, so it has to be in place before any point is
        // converted.
        cam->setRect(c.rect);
        for (const Vec3& local : points) {
            // Points given in front of the camera, in its own frame.
            const Vec3 world = cam->node().TransformPoint(local);
            const Vec3 vp = cam->WorldToViewportPoint(world);
            EXPECT_NEAR(vp.z, local.z, 1e-3f * local.z) << c.name << ": viewport z is the depth";
            ExpectNear(cam->ViewportToWorldPoint(vp), world, 2e-3f * (1 + local.z),
                       std::string(c.name) + ": viewport round trip");
            const Vec3 sp = cam->WorldToScreenPoint(world);
            ExpectNear(cam->ScreenToWorldPoint(sp), world, 2e-3f * (1 + local.z),
                       std::string(c.name) + ": screen round trip");
            ExpectNear(cam->ScreenToViewportPoint(sp), vp, 1e-4f,
                       std::string(c.name) + ": screen to viewport");
        }
        DestroyImmediate(&cam->node());
    }
}

TEST_F(CameraTest, ScreenPointRaysPassThroughThePointsThatProjectThere) {
    for (const auto& c : kCameras) {
        Camera* cam = MakeCamera(c.position, c.euler);
        cam->setOrthographic(c.orthographic);
        c.orthographic ? cam->setOrthographicSize(c.fovOrSize) : cam->setFieldOfView(c.fovOrSize);
        cam->setRect(c.rect);
        const Rect px = cam->pixelRect();
        for (const Vec2 at : {Vec2{0.5f, 0.5f}, Vec2{0.1f, 0.9f}, Vec2{1, 0}}) {
            // For the left-half camera the rectangle is 270 x 960 pixels at (0, 0), so {0.1, 0.9}
            // becomes pixel (27, 864).
            const Vec3 screen{px.x + at.x * px.width, px.y + at.y * px.height, 0};
            const Ray ray = cam->ScreenPointToRay(screen);
            EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5f) << c.name;
            const Vec3 originLocal = cam->node().InverseTransformPoint(ray.origin);
            // The node is unscaled, so z in its own frame is the world distance along the viewing
            // direction and can be compared with the clip plane directly.
            EXPECT_NEAR(originLocal.z, cam->nearClipPlane(), 1e-3f)
                << c.name << ": starts on the near plane";
            for (float depth : {1.0f, 17.0f, 150.0f}) {
                const Vec3 target = cam->ScreenToWorldPoint({screen.x, screen.y, depth});
                // The ray meets the target: the part of (target - origin) off the ray is 0.
                const Vec3 d = target - ray.origin;
                // Subtracting the projection onto the ray leaves the perpendicular part. This
                // needs a direction of unit length, which is checked above.
                const Vec3 off = d - ray.direction * Vec3::Dot(d, ray.direction);
                EXPECT_LT(off.magnitude(), 2e-3f * (1 + depth)) << c.name << " at depth " << depth;
                EXPECT_GT(Vec3::Dot(d, ray.direction), 0) << c.name << ": the ray points forward";
            }
            // Orthographic rays are all parallel to the view, while perspective rays fan out and
            // match forward only at the centre.
            if (c.orthographic) ExpectNear(ray.direction, cam->node().forward(), 1e-5f, c.name);
        }
        DestroyImmediate(&cam->node());
    }
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithTheViewportConversion) {
    // What the GPU draws (projection x view) lands where the conversions say it does.
    for (const auto& c : kCameras) {
        Camera* cam = MakeCamera(c.position, c.euler);
        cam->setOrthographic(c.orthographic);
        c.orthographic ? cam->setOrthographicSize(c.fovOrSize) : cam->setFieldOfView(c.fovOrSize);
        cam->setRect(c.rect);
        // The right-hand matrix applies first: world to camera, then camera to clip space.
        // Swapping the factors would project before moving into the camera's frame.
        const Mat4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
        const Vec3 world = cam->node().TransformPoint({0.7f, -0.4f, 12});
        const Vec3 ndc = vp.MultiplyPoint(world);
        const Vec3 viewport = cam->WorldToViewportPoint(world);
        // Viewport 0 to 1 stretches to -1 to 1, so the centre 0.5 gives 0 and the right edge 1
        // gives 1.
        EXPECT_NEAR(ndc.x, viewport.x * 2 - 1, 1e-4f) << c.name;
        EXPECT_NEAR(ndc.y, viewport.y * 2 - 1, 1e-4f) << c.name;
        EXPECT_GT(ndc.z, -1) << c.name << ": inside the depth range";
        EXPECT_LT(ndc.z, 1) << c.name;
        DestroyImmediate(&cam->node());
    }
}

TEST_F(CameraTest, KnownPointsOfAPortraitPerspectiveCamera) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->setFieldOfView(90);  // half height = depth
    EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960.0f);
    ExpectNear(cam->WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10}, 1e-5f, "centre");
    ExpectNear(cam->WorldToViewportPoint({0, 10, 10}), {0.5f, 1, 10}, 1e-5f, "top edge");
    // The half width is the half height times the aspect, 10 x 0.5625 = 5.625 at depth 10, which
    // puts this point exactly on the corner.
    ExpectNear(cam->WorldToViewportPoint({-10 * 0.5625f, -10, 10}), {0, 0, 10}, 1e-5f,
               "bottom-left corner");
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {270, 480, 10}, 1e-3f, "screen centre");
    // Behind the camera: negative depth.
    EXPECT_LT(cam->WorldToViewportPoint({0, 0, -3}).z, 0);
    const Ray ray = cam->ScreenPointToRay({270, 480, 0});
    ExpectNear(ray.direction, {0, 0, 1}, 1e-5f, "centre ray looks forward");
}

TEST_F(CameraTest, UICameraMapsScreenPixelsToWorldUnitsOneToOne) {
    // The UI camera of the panels: orthographic, size = height / 2, centred on the layout.
    Screen::SetSize(1080, 1920);
    Camera* cam = MakeCamera({540, 960, 10}, {0, 0, 0});
    cam->setOrthographic(true);
    cam->setOrthographicSize(960);
    // The half height is 960 and the half width 960 x 1080 / 1920 = 540, so the view spans 0 to
    // 1080 by 0 to 1920 around the camera. Only z shifts: the camera stands at z = 10, so depth 10
    // is world z 20.
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {0, 0, 20}, 1e-3f, "bottom-left");
    ExpectNear(cam->ScreenToWorldPoint({1080, 1920, 0}), {1080, 1920, 10}, 1e-3f, "top-right");
    ExpectNear(cam->WorldToScreenPoint({100, 200, 30}), {100, 200, 20}, 1e-3f, "a widget");
}

TEST_F(CameraTest, ViewportRectanglesPlaceTheCameraOnTheScreen) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->setRect({0.5f, 0.25f, 0.5f, 0.5f});
    // 0.5 x 540 = 270 and 0.25 x 960 = 240 for the corner, 0.5 x 540 = 270 and 0.5 x 960 = 480 for
    // the size.
    EXPECT_EQ(cam->pixelRect(), (Rect{270, 240, 270, 480}));
    EXPECT_EQ(cam->pixelWidth(), 270);
    EXPECT_FLOAT_EQ(cam->aspect(), 270.0f / 480.0f);
    ExpectNear(cam->ViewportToScreenPoint({0, 0, 1}), {270, 240, 1}, 1e-4f, "viewport origin");
    ExpectNear(cam->ViewportToScreenPoint({1, 1, 1}), {540, 720, 1}, 1e-4f, "viewport corner");
    // Rectangles reaching off the screen are clipped to it.
    cam->setRect({-0.5f, 0.5f, 1, 1});
    // In x the rectangle spans -0.5 to 0.5 and keeps 0 to 0.5; in y it spans 0.5 to 1.5 and keeps
    // 0.5 to 1.
    EXPECT_EQ(cam->pixelRect(), (Rect{0, 480, 270, 480}));
    // An empty viewport keeps the maths finite.
    cam->setRect({0.3f, 0.3f, 0, 0});
    // With no width or height to divide, the aspect falls back to that of the whole screen.
    EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960.0f);
    EXPECT_TRUE(std::isfinite(cam->ScreenToViewportPoint({10, 10, 1}).x));
    // A set aspect holds until reset.
    cam->setAspect(2);
    EXPECT_FLOAT_EQ(cam->aspect(), 2);
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960.0f);
}

TEST_F(CameraTest, RegistryFollowsEnabledCamerasAndMainIsTheLowestDepth) {
    Camera* a = MakeCamera({}, {});
    Camera* b = MakeCamera({}, {});
    a->setDepth(1);
    b->setDepth(-1);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    EXPECT_EQ(Camera::main(), b);
    // An inactive node takes its camera out of the registry though the camera still exists. That
    // is why main is null at the end: b is alive but not eligible.
    b->node().SetActive(false);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
    EXPECT_EQ(Camera::main(), a);
    DestroyImmediate(&a->node());
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, FieldsReadFromPrefabJson) {
    Camera* cam = MakeCamera({}, {});
    const LoadContext ctx(&cam->node(), nullptr);
    // The fatal assertion leaves only this lambda, not the test, and requires it to return void.
    // An exception from the reader passes through to the caller, which the throw checks rely on.
    const auto read = [&](const char* field, const nlohmann::json& j) {
        const FieldInfo* f = Camera::StaticType().FindField(field);
        ASSERT_NE(f, nullptr) << field;
        f->read(*cam, j, ctx);
    };
    read("clearFlags", "Depth");
    EXPECT_EQ(cam->clearFlags(), CameraClearFlags::Depth);
    // The enum is accepted by number as well as by name; an unknown name or number throws.
    read("clearFlags", 2);
    EXPECT_EQ(cam->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_THROW(read("clearFlags", "Sky"), std::invalid_argument);
    EXPECT_THROW(read("clearFlags", 7), std::invalid_argument);
    read("orthographicSize", 960);
    read("cullingMask", 32);
    read("rect", nlohmann::json::array({0, 0, 0.5, 1}));
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 960);
    EXPECT_EQ(cam->cullingMask(), 32);
    EXPECT_EQ(cam->rect(), (Rect{0, 0, 0.5f, 1}));
    read("cameraStack", nlohmann::json::array({""}));
    ASSERT_EQ(cam->cameraStack().size(), 1u);
    EXPECT_EQ(cam->cameraStack()[0].get(), cam);
}

TEST_F(CameraTest, FieldOfViewStaysInRange) {
    Camera* cam = MakeCamera({}, {});
    cam->setFieldOfView(500);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 179);
    cam->setFieldOfView(-3);
    EXPECT_GT(cam->fieldOfView(), 0);
    // NaN compares false with everything, so plain minimum and maximum tests could let it through.
    // The check below fails for NaN too.
    cam->setFieldOfView(std::nanf(""));
    EXPECT_GT(cam->fieldOfView(), 0);
}

}  // namespace
}  // namespace rc::camera_test
