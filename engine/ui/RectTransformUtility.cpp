/*
 * Converts between screen points and rectangles, and edits a rectangle by its edges instead of by
 * position and size. Screen points become rays that are cut with the rectangle's plane, then taken
 * into its local space, where the hit test is a plain containment check. The editing functions
 * hold no state: they solve for sizeDelta and anchoredPosition and apply them through the
 * RectTransform setters, which move the nodes.
 */
#include "engine/ui/RectTransformUtility.hpp"

#include <cmath>

#include "engine/core/Node.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Axis.hpp"
#include "engine/ui/RectTransform.hpp"

namespace rc {

namespace {
Ray ScreenRay(const Camera* camera, Vec2 p) {
    if (camera) return camera->ScreenPointToRay({p.x, p.y, 0});
    // Overlay canvases live in screen space: a ray straight into the screen.
    return {{p.x, p.y, -100}, {0, 0, 1}};
}
}  // namespace

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              Vec2 screenPoint,
                                                              const Camera* camera,
                                                              Vec3& worldPoint) {
    // Cleared first, so a failed call leaves the zero point rather than an old value.
    worldPoint = {};
    const Ray ray = ScreenRay(camera, screenPoint);
    const Node& n = rect.node();
    const Vec3 normal = n.rotation() * Vec3::back();
    const float denom = Vec3::Dot(ray.direction, normal);
    // A ray almost parallel to the plane would make the division below blow up.
    if (std::fabs(denom) < 1e-6f) return false;
    // Solves Dot(origin + direction * t - position, normal) = 0 for t. The normal stands in both
    // numerator and denominator, so the side it faces does not matter. For an overlay rectangle at
    // z 0 the ray starts at z -100 and t is 100.
    const float t = Vec3::Dot(n.position() - ray.origin, normal) / denom;
    if (t < 0) return false;
    worldPoint = ray.origin + ray.direction * t;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vec2 screenPoint,
                                                              const Camera* camera,
                                                              Vec2& localPoint) {
    localPoint = {};
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    // The hit lies in the rectangle's plane, so its local z is 0 apart from rounding and can be
    // dropped.
    const Vec3 local = rect.node().InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint,
                                                        const Camera* camera) {
    Vec2 local;
    // The conversion's result must be tested first: on failure local is (0, 0), the pivot, which
    // usually lies inside the rectangle.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect.rect().Contains(local);
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vec3& worldPoint) {
    if (!camera) return {worldPoint.x, worldPoint.y};
    const Vec3 s = camera->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

std::array<Vec3, 4> RectTransformUtility::GetLocalCorners(const RectTransform& rect) {
    const Rect r = rect.rect();
    return {Vec3{r.x, r.y, 0}, Vec3{r.x, r.y + r.height, 0}, Vec3{r.x + r.width, r.y + r.height, 0},
            Vec3{r.x + r.width, r.y, 0}};
}

std::array<Vec3, 4> RectTransformUtility::GetWorldCorners(const RectTransform& rect) {
    std::array<Vec3, 4> corners = GetLocalCorners(rect);
    // The corners go through the node's whole transform, so under a turned node they no longer
    // form an axis-aligned box; callers that need one take the minimum and maximum.
    for (auto& c : corners) c = rect.node().TransformPoint(c);
    return corners;
}

Vec2 RectTransformUtility::GetOffsetMin(const RectTransform& rect) {
    const Vec2 pos = rect.anchoredPosition(), size = rect.sizeDelta(), pivot = rect.pivot();
    // With position 10, size 100 and pivot 0.5 the lower offset is 10 - 50 = -40, and GetOffsetMax
    // gives 10 + 50 = 60.
    return {pos.x - size.x * pivot.x, pos.y - size.y * pivot.y};
}

Vec2 RectTransformUtility::GetOffsetMax(const RectTransform& rect) {
    const Vec2 pos = rect.anchoredPosition(), size = rect.sizeDelta(), pivot = rect.pivot();
    return {pos.x + size.x * (1 - pivot.x), pos.y + size.y * (1 - pivot.y)};
}

void RectTransformUtility::SetOffsetMin(RectTransform& rect, Vec2 value) {
    const Vec2 offset = value - GetOffsetMin(rect);
    const Vec2 pivot = rect.pivot();
    // Shrinks by the distance the lower-left corner moves, then shifts the pivot by its share so
    // the upper-right corner stays put. Raising the offset from -40 to -20 with pivot 0.5 turns
    // size 100 into 80 and position 10 into 20, and the upper offset remains 20 + 40 = 60.
    rect.setSizeDelta(rect.sizeDelta() - offset);
    rect.setAnchoredPosition(rect.anchoredPosition() +
                             Vec2{offset.x * (1 - pivot.x), offset.y * (1 - pivot.y)});
}

void RectTransformUtility::SetOffsetMax(RectTransform& rect, Vec2 value) {
    const Vec2 offset = value - GetOffsetMax(rect);
    const Vec2 pivot = rect.pivot();
    // The mirror case: the lower-left corner is held, so the size grows by the offset and the
    // position moves by the pivot's fraction of it.
    rect.setSizeDelta(rect.sizeDelta() + offset);
    rect.setAnchoredPosition(rect.anchoredPosition() +
                             Vec2{offset.x * pivot.x, offset.y * pivot.y});
}

void RectTransformUtility::SetInsetAndSizeFromParentEdge(RectTransform& rect, RectEdge edge,
                                                         float inset, float size) {
    const int axis = edge == RectEdge::Top || edge == RectEdge::Bottom ? 1 : 0;
    const bool fromEnd = edge == RectEdge::Top || edge == RectEdge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    Vec2 anchorMin = rect.anchorMin(), anchorMax = rect.anchorMax();
    // Both anchors meet on the edge, so the parent's size adds nothing along this axis and
    // sizeDelta is the size itself. The other axis keeps its values throughout.
    SetAxis(anchorMin, axis, anchor);
    SetAxis(anchorMax, axis, anchor);
    rect.setAnchorMin(anchorMin);
    rect.setAnchorMax(anchorMax);
    Vec2 sizeDelta = rect.sizeDelta();
    SetAxis(sizeDelta, axis, size);
    rect.setSizeDelta(sizeDelta);
    Vec2 position = rect.anchoredPosition();
    const float pivot = Axis(rect.pivot(), axis);
    // The position is that of the pivot, measured from the edge. For inset 10, size 40 and pivot
    // 0.25 it is 10 + 10 = 20 from the left edge, or -10 - 30 = -40 from the right edge.
    SetAxis(position, axis, fromEnd ? -inset - size * (1 - pivot) : inset + size * pivot);
    rect.setAnchoredPosition(position);
}

void RectTransformUtility::SetSizeWithCurrentAnchors(RectTransform& rect, RectAxis axis,
                                                     float size) {
    // Relies on RectAxis numbering horizontal 0 and vertical 1, the index that Axis and SetAxis
    // take.
    const int a = static_cast<int>(axis);
    Vec2 parentSize;
    if (Node* p = rect.node().parent())
        if (auto* parentRect = p->GetComponent<RectTransform>())
            parentSize = {parentRect->rect().width, parentRect->rect().height};
    Vec2 sizeDelta = rect.sizeDelta();
    // Inverts RectTransform's size rule: with a parent of 200 and anchors 0 to 0.5, a wanted size
    // of 150 needs a sizeDelta of 150 - 100 = 50.
    SetAxis(sizeDelta, a,
            size - Axis(parentSize, a) * (Axis(rect.anchorMax(), a) - Axis(rect.anchorMin(), a)));
    rect.setSizeDelta(sizeDelta);
}

}  // namespace rc
