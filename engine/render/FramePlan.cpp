/*
 * Turns a scene into a list of camera passes that a device can draw without walking the scene
 * again. BuildFramePlan reads the screen size and the lighting, asks each renderer of the scene
 * once for its draw item, then takes the cameras in the order OrderCameras gives. For each camera
 * with a visible viewport it copies the items that pass the layer mask and the view volume test,
 * and sorts the copies. The sorts are stable, so ties keep their incoming order.
 */
#include "engine/render/FramePlan.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/window/Screen.hpp"

namespace rc {

namespace {

bool Lists(const Camera& owner, const Camera* c) {
    return std::any_of(owner.cameraStack().begin(), owner.cameraStack().end(),
                       [&](const Ref<Camera>& r) { return r.get() == c; });
}

// The six planes of a view volume as (normal, offset) with the inside positive, from the
// rows of projection x view (the Gribb-Hartmann method).
using Planes = std::array<Vec4, 6>;

Planes FrustumPlanes(const Mat4& m) {
    auto row = [&](int r) { return Vec4{m.m[r], m.m[4 + r], m.m[8 + r], m.m[12 + r]}; };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b, float s) {
        return Vec4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
    };
    // Clip space keeps -w <= x, y, z <= w, so each of the first three rows gives two planes: w + x
    // >= 0 and w - x >= 0, and likewise for y and z. The planes are not normalised, as Outside
    // needs only the sign.
    return {add(r3, r0, 1),  add(r3, r0, -1), add(r3, r1, 1),
            add(r3, r1, -1), add(r3, r2, 1),  add(r3, r2, -1)};
}

bool Outside(const Planes& planes, const Bounds& b) {
    for (const Vec4& p : planes) {
        // The box corner farthest along the plane's normal.
        const float reach =
            std::abs(p.x) * b.extents.x + std::abs(p.y) * b.extents.y + std::abs(p.z) * b.extents.z;
        const float centre = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
        // With the plane x + 5 >= 0, a box centred at x = -7 with extent 1 gives -2 + 1 = -1 and
        // is culled; extent 3 gives 1 and is kept. A box just outside a corner of the volume may
        // pass every plane, which costs a draw but loses nothing.
        if (centre + reach < 0) return true;
    }
    return false;
}

// Freezes the camera's settings for the frame and leaves `items` empty for BuildFramePlan to fill.
// The pass keeps a plain pointer to the camera, so the camera has to outlive any use of it.
CameraPass MakePass(const Camera& camera, bool overlay) {
    CameraPass pass;
    pass.camera = &camera;
    pass.overlay = overlay;
    pass.viewport = camera.pixelRect();
    const CameraClearFlags flags = camera.clearFlags();
    pass.clearColor =
        !overlay && (flags == CameraClearFlags::SolidColor || flags == CameraClearFlags::Skybox);
    pass.clearDepth = flags != CameraClearFlags::Nothing;
    pass.background = camera.backgroundColor();
    pass.view = camera.worldToCameraMatrix();
    pass.projection = camera.projectionMatrix();
    return pass;
}

}  // namespace

std::vector<OrderedCamera> OrderCameras(const Scene& scene) {
    std::vector<Camera*> cameras;
    for (Camera* c : Camera::allCameras())
        if (c->node().scene() == &scene) cameras.push_back(c);
    // A stack may name a camera that is disabled or in another scene; this set keeps such entries
    // out.
    const std::unordered_set<const Camera*> active(cameras.begin(), cameras.end());

    std::vector<Camera*> bases;
    for (Camera* c : cameras)
        if (std::none_of(cameras.begin(), cameras.end(),
                         [&](Camera* o) { return o != c && Lists(*o, c); }))
            bases.push_back(c);
    auto byDepth = [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); };
    std::stable_sort(bases.begin(), bases.end(), byDepth);

    std::unordered_set<const Camera*> placed(bases.begin(), bases.end());
    std::vector<std::pair<Camera*, std::vector<Camera*>>> groups;
    auto claimStack = [&](Camera* base) {
        std::vector<Camera*> overlays;
        for (const Ref<Camera>& r : base->cameraStack()) {
            Camera* c = r.get();
            // The insert succeeds once per camera, so an overlay shared by bases of depth 0 and 1
            // goes to the one at depth 0, which claims first.
            if (c && active.count(c) && placed.insert(c).second) overlays.push_back(c);
        }
        groups.emplace_back(base, std::move(overlays));
    };
    for (Camera* b : bases) claimStack(b);
    // Cameras only reachable through overlays or cycles of stacks become bases of their own.
    for (;;) {
        // Two cameras that stack each other, at depths 0 and 1, are both missing from the bases:
        // the one at depth 0 is taken here and claims the other as its overlay.
        Camera* next = nullptr;
        for (Camera* c : cameras)
            if (!placed.count(c) && (!next || c->depth() < next->depth())) next = c;
        if (!next) break;
        placed.insert(next);
        claimStack(next);
    }
    // The groups added by the loop were appended whatever their depth, so the list is sorted
    // again.
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const auto& a, const auto& b) { return byDepth(a.first, b.first); });

    std::vector<OrderedCamera> out;
    for (const auto& [base, overlays] : groups) {
        out.push_back({base, false});
        for (Camera* c : overlays) out.push_back({c, true});
    }
    return out;
}

FrameLighting CollectLighting(const Scene& scene) {
    FrameLighting l;
    l.ambient = RenderSettings::ambientLight();
    l.fog = RenderSettings::fog();
    l.fogColor = RenderSettings::fogColor();
    l.fogDensity = RenderSettings::fogDensity();
    const Light* sun = nullptr;
    for (const Light* light : Light::allLights())
        if (light->node().scene() == &scene && light->type() == LightType::Directional &&
            (!sun || light->intensity() > sun->intensity()))
            sun = light;
    if (sun) {
        l.hasLight = true;
        l.toLight = -sun->node().forward().normalized();
        const float i = sun->intensity();
        l.lightColor = {sun->color().r * i, sun->color().g * i, sun->color().b * i, 1};
    }
    return l;
}

FramePlan BuildFramePlan(const Scene& scene) {
    FramePlan plan;
    plan.width = Screen::width();
    plan.height = Screen::height();
    plan.lighting = CollectLighting(scene);

    std::vector<DrawItem> described;
    for (const Renderer* r : Renderer::allRenderers()) {
        if (r->node().scene() != &scene) continue;
        DrawItem item;
        if (r->Describe(item)) described.push_back(item);
    }

    for (const OrderedCamera& oc : OrderCameras(scene)) {
        CameraPass pass = MakePass(*oc.camera, oc.overlay);
        if (pass.viewport.width <= 0 || pass.viewport.height <= 0) continue;
        const Planes planes = FrustumPlanes(pass.projection * pass.view);
        const Vec3 eye = oc.camera->node().position();
        const Vec3 forward = oc.camera->node().forward();
        // Unsigned, so the default mask of -1 becomes all bits set and shifts without sign
        // extension.
        const auto mask = static_cast<unsigned>(oc.camera->cullingMask());
        for (const DrawItem& d : described) {
            if (((mask >> (d.layer & 31)) & 1u) == 0 || Outside(planes, d.worldBounds)) continue;
            DrawItem item = d;
            item.distance = Vec3::Dot(d.worldBounds.center - eye, forward);
            pass.items.push_back(item);
        }
        std::stable_sort(pass.items.begin(), pass.items.end(),
                         [](const DrawItem& a, const DrawItem& b) {
                             if (a.transparent != b.transparent) return b.transparent;
                             if (a.renderQueue != b.renderQueue)
                                 return a.renderQueue < b.renderQueue;
                             // Nearest first lets the depth test reject hidden pixels early;
                             // `sortingOrder` plays no part for opaque items.
                             if (!a.transparent) return a.distance < b.distance;
                             if (a.sortingOrder != b.sortingOrder)
                                 return a.sortingOrder < b.sortingOrder;
                             // Blending needs what lies behind to be in the picture already.
                             return a.distance > b.distance;
                         });
        plan.passes.push_back(std::move(pass));
    }
    return plan;
}

}  // namespace rc
