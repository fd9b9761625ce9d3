/*
 * Keeps the list of enabled canvases and fits each root canvas's node to the screen or to its
 * camera's viewport. Enabling a canvas or changing its mode, camera, distance or scale refits it
 * at once, and ForceUpdateCanvases refits them all before rebuilding their layouts. Nested
 * canvases are left where they are and look up scale and camera through their root.
 */
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.hpp"
#include "engine/platform/Context.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/window/Screen.hpp"

namespace rc {

namespace {
struct RegistryState {
    std::vector<Canvas*> canvases;
};
std::vector<Canvas*>& Registry() {
    return Context::Current<RegistryState>().canvases;
}

// The tolerance is relative to the first value but never below 1e-4: around 1000 it is 0.1.
bool Near(float a, float b) {
    return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(a));
}
bool Near(const Vec3& a, const Vec3& b) {
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}
}  // namespace

void Canvas::DeclareFields(FieldList<Canvas>& f) {
    f.Add("m_RenderMode", &Canvas::m_RenderMode)
        .Add("m_Camera", &Canvas::m_Camera)
        .Add("m_PlaneDistance", &Canvas::m_PlaneDistance)
        .Add("m_SortingOrder", &Canvas::m_SortingOrder)
        .Add("m_OverrideSorting", &Canvas::m_OverrideSorting);
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) node().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Registry().push_back(this);
    UpdateRootTransform();
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}

const std::vector<Canvas*>& Canvas::allCanvases() {
    return Registry();
}

void Canvas::setRenderMode(RenderMode mode) {
    m_RenderMode = mode;
    UpdateRootTransform();
}

void Canvas::setWorldCamera(Camera* camera) {
    m_Camera = camera;
    UpdateRootTransform();
}

void Canvas::setPlaneDistance(float distance) {
    m_PlaneDistance = distance;
    UpdateRootTransform();
}

// The cast is needed only because rootCanvas() is not const; nothing is modified through it.
float Canvas::scaleFactor() const {
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    return root->scaleFactor_;
}

void Canvas::setScaleFactor(float value) {
    // The lower bound keeps the divisions in UpdateRootTransform away from zero. On a root with an
    // active scaler, the call below immediately replaces the value set here.
    scaleFactor_ = std::max(value, 0.0001f);
    UpdateRootTransform();
}

float Canvas::referencePixelsPerUnit() const {
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    return root->referencePixelsPerUnit_;
}

void Canvas::setReferencePixelsPerUnit(float value) {
    referencePixelsPerUnit_ = value;
}

bool Canvas::isRootCanvas() const {
    for (Node* n = node().parent(); n; n = n->parent()) {
        if (!n->activeInHierarchy()) continue;
        for (const auto& c : n->components())
            if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->enabled())
                return false;
    }
    return true;
}

// The walk goes on after a match, so the outermost enabled canvas wins. The result is this canvas
// when there is none above, never null.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Node* n = node().parent(); n; n = n->parent()) {
        if (!n->activeInHierarchy()) continue;
        for (const auto& c : n->components())
            if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->enabled())
                root = canvas;
    }
    return root;
}

Camera* Canvas::eventCamera() {
    Canvas* root = rootCanvas();
    // Mode and camera come from the root, whatever a nested canvas stores. A disabled camera
    // counts as none, which turns the canvas into an overlay.
    if (root->m_RenderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    Camera* camera = root->m_Camera.get();
    return camera && camera->isActiveAndEnabled() ? camera : nullptr;
}

bool Canvas::isOverlay() {
    return eventCamera() == nullptr;
}

Rect Canvas::pixelRect() {
    if (Camera* camera = eventCamera()) return camera->pixelRect();
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

RectTransform& Canvas::rectTransform() {
    if (auto* rt = GetComponent<RectTransform>()) return *rt;
    return *node().AddComponent<RectTransform>();
}

void Canvas::UpdateRootTransform() {
    if (!isActiveAndEnabled() || !isRootCanvas()) return;
    const Rect px = pixelRect();
    // The scaler must run before the size is computed, because the size is divided by its factor:
    // 1920x1080 pixels at 1.5 make 1280x720 canvas units.
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) {
        scaleFactor_ =
            std::max(scaler->ComputeScaleFactor({px.width, px.height}, Screen::dpi()), 0.0001f);
        referencePixelsPerUnit_ = scaler->ComputeReferencePixelsPerUnit();
    }
    const float s = scaleFactor_;
    const Vec2 size{px.width / s, px.height / s};

    RectTransform& rt = rectTransform();
    // Values are compared before being set, here and below, so repeated updates on an unchanged
    // screen do not write to the transform.
    if (rt.anchorMin() != Vec2{0, 0}) rt.setAnchorMin({0, 0});
    if (rt.anchorMax() != Vec2{0, 0}) rt.setAnchorMax({0, 0});
    if (rt.pivot() != Vec2{0.5f, 0.5f}) rt.setPivot({0.5f, 0.5f});
    if (rt.sizeDelta() != size) rt.setSizeDelta(size);

    // For an overlay, world units are screen pixels: the node sits at the centre of the pixel
    // rectangle and one canvas unit spans s of them. ToScreen in the draw source relies on this.
    Vec3 position{px.x + px.width * 0.5f, px.y + px.height * 0.5f, 0};
    Quat rotation;
    float worldScale = s;
    if (Camera* camera = eventCamera()) {
        const float d = m_PlaneDistance;
        const float cx = position.x;
        position = camera->ScreenToWorldPoint({cx, position.y, d});
        const Vec3 bottom = camera->ScreenToWorldPoint({cx, px.y, d});
        const Vec3 top = camera->ScreenToWorldPoint({cx, px.y + px.height, d});
        // The viewport's world height at the plane distance, shared out over the canvas height:
        // 7.2 world units across 720 canvas units give a scale of 0.01.
        worldScale = size.y > 0 ? Vec3::Distance(top, bottom) / size.y : 1;
        rotation = camera->node().rotation();
    }

    Node& n = node();
    if (!Near(n.position(), position)) n.setPosition(position);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    if (std::fabs(Quat::Dot(n.rotation(), rotation)) < 0.999999f) n.setRotation(rotation);
    Vec3 parentScale{1, 1, 1};
    if (Node* p = n.parent()) parentScale = p->lossyScale();
    // Dividing by the parent's scale cancels it out. If any part of that scale is zero the local
    // scale is left alone, as the division would not be finite.
    if (parentScale.x != 0 && parentScale.y != 0 && parentScale.z != 0) {
        const Vec3 local{worldScale / parentScale.x, worldScale / parentScale.y,
                         worldScale / parentScale.z};
        if (!Near(n.localScale(), local)) n.setLocalScale(local);
    }
}

void Canvas::ForceUpdateCanvases() {
    // Works on a copy, so canvases enabled or disabled during the passes cannot upset the
    // iteration. The Ref is resolved again before each use, and canvases that are gone are
    // skipped.
    const std::vector<Canvas*> canvases = Registry();
    std::vector<Ref<Canvas>> live(canvases.begin(), canvases.end());
    for (auto& c : live)
        if (Canvas* canvas = c.get()) canvas->UpdateRootTransform();
    // Layout waits until all roots are placed, and the conditions are tested again because the
    // first pass may have changed them.
    for (auto& c : live)
        if (Canvas* canvas = c.get();
            canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas())
            LayoutRebuilder::Rebuild(canvas->node());
}

}  // namespace rc
