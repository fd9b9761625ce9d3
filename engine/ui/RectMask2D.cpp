/*
 * Works out the screen area that the enabled masks on a node and its ancestors leave visible.
 * ClipRectFor climbs the parent chain and narrows one rectangle with IntersectRects, and
 * IsRaycastLocationValid judges a point by that same rectangle. The masks' corners are projected
 * again on each call, so the result follows the current layout and camera.
 */
#include "engine/ui/RectMask2D.hpp"

#include <algorithm>

#include "engine/core/Node.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"

namespace rc {

Rect IntersectRects(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    // An empty result stays empty through further intersections, because a width of 0 gives x1 <=
    // x0 whatever the other rectangle is. Rectangles that only touch count as not meeting.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

RectTransform& RectMask2D::rectTransform() const {
    if (auto* rt = GetComponent<RectTransform>()) return *rt;
    return *node().AddComponent<RectTransform>();
}

Rect RectMask2D::ScreenRect(const Camera* camera) const {
    const auto corners = RectTransformUtility::GetWorldCorners(rectTransform());
    Vec2 lo = RectTransformUtility::WorldToScreenPoint(camera, corners[0]), hi = lo;
    for (const Vec3& c : corners) {
        const Vec2 s = RectTransformUtility::WorldToScreenPoint(camera, c);
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectMask2D::ClipRectFor(const Node& node, const Camera* camera, Rect& clip) {
    bool masked = false;
    for (const Node* n = &node; n; n = n->parent()) {
        for (const auto& c : n->components()) {
            auto* mask = dynamic_cast<const RectMask2D*>(c.get());
            if (!mask || !mask->enabled()) continue;
            const Rect r = mask->ScreenRect(camera);
            clip = masked ? IntersectRects(clip, r) : r;
            masked = true;
        }
    }
    return masked;
}

bool RectMask2D::IsRaycastLocationValid(const Node& node, Vec2 screenPoint, const Camera* camera) {
    Rect clip;
    // With no mask in the chain the point passes, and clip is not read.
    return !ClipRectFor(node, camera, clip) || clip.Contains(screenPoint);
}

}  // namespace rc
