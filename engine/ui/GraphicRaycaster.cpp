/*
 * Finds the graphics of one canvas under a pointer and appends a result for those hit, front-most
 * first. Raycast collects the canvas's drawing layer, filters it by rectangle, masks, groups and
 * the graphic's own test, sorts what is left by depth, and only then computes distances along the
 * camera's ray. Without an active, enabled canvas on the node there are no hits, no camera and no
 * layer.
 */
#include "engine/ui/GraphicRaycaster.hpp"

#include <algorithm>
#include <limits>

#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasDrawSource.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"

namespace rc {

void GraphicRaycaster::DeclareFields(FieldList<GraphicRaycaster>& f) {
    f.Add("m_IgnoreReversedGraphics", &GraphicRaycaster::m_IgnoreReversedGraphics);
}

Canvas* GraphicRaycaster::canvas() const {
    Canvas* c = GetComponent<Canvas>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

bool GraphicRaycaster::GetLayer(CanvasLayer& layer) const {
    Canvas* c = canvas();
    if (!c) return false;
    layer = CanvasLayerOf(*c);
    return true;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData,
                               std::vector<RaycastResult>& results) {
    Canvas* own = canvas();
    if (!own) return;
    const Vec2 point = eventData.position;
    Camera* camera = own->eventCamera();
    // Only points inside the canvas's screen area (its camera's viewport) can hit.
    if (!own->pixelRect().Contains(point)) return;

    const CanvasLayer layer = CanvasLayerOf(*own);
    std::vector<LayerGraphic> graphics;
    CollectLayerGraphics(layer, graphics);

    std::vector<const LayerGraphic*> hit;
    for (const LayerGraphic& g : graphics) {
        // The collected layer can also hold graphics of other canvases; their depths share one
        // order, but only this canvas's own are reported here.
        if (g.owner != own || !g.graphic->raycastTarget()) continue;
        const RectTransform& rt = g.graphic->rectTransform();
        if (!RectTransformUtility::RectangleContainsScreenPoint(rt, point, camera)) continue;
        // The far plane is compared with the node's position, not with the point under the
        // pointer.
        if (camera && camera->WorldToScreenPoint(rt.node().position()).z > camera->farClipPlane())
            continue;
        if (!RectMask2D::IsRaycastLocationValid(g.graphic->node(), point, camera)) continue;
        if (!CanvasGroup::GroupsAllowRaycasts(g.graphic->node())) continue;
        if (!g.graphic->Raycast(point, camera)) continue;
        hit.push_back(&g);
    }
    std::stable_sort(hit.begin(), hit.end(), [](const LayerGraphic* a, const LayerGraphic* b) {
        return a->depth > b->depth;
    });

    // Without a camera the ray starts at the pointer and distance stays 0, so worldPosition is the
    // screen point itself with z = 0.
    Ray ray{{point.x, point.y, 0}, {0, 0, 1}};
    if (camera) ray = camera->ScreenPointToRay({point.x, point.y, 0});
    const int firstIndex = static_cast<int>(results.size());
    for (const LayerGraphic* g : hit) {
        Node& n = g->graphic->node();
        const Vec3 forward = n.forward();
        if (m_IgnoreReversedGraphics) {
            bool facing;
            if (!camera) {
                facing = Vec3::Dot(Vec3::forward(), forward) > 0;
            } else {
                const Vec3 nearPoint =
                    camera->node().position() + camera->node().forward() * camera->nearClipPlane();
                // An unturned graphic's forward points away from the viewer. The direction to the
                // node is used rather than the camera's forward, so its place in the view counts
                // too.
                facing = Vec3::Dot(n.position() - nearPoint, forward) >= 0;
            }
            if (!facing) continue;
        }
        float distance = 0;
        if (camera) {
            const float denom = Vec3::Dot(forward, ray.direction);
            // A zero denominator means the ray runs parallel to the graphic's plane. Otherwise,
            // with forward and ray both (0, 0, 1) and the node 10 ahead of the origin, the
            // distance is 10 / 1 = 10; a negative one lies behind the origin.
            if (denom == 0) continue;
            distance = Vec3::Dot(forward, n.position() - ray.origin) / denom;
            if (distance < 0) continue;
        }
        RaycastResult r;
        r.gameObject = &n;
        r.module = this;
        r.distance = distance;
        // Counts from 0 within this call: if results held 3 entries on entry, the first hit gets 3
        // - 3 = 0, and skipped graphics leave no gaps.
        r.index = static_cast<int>(results.size()) - firstIndex;
        r.depth = g->depth;
        r.sortingOrder = layer.sortingOrder;
        r.worldPosition = ray.origin + ray.direction * distance;
        r.worldNormal = -forward;
        r.screenPosition = point;
        results.push_back(std::move(r));
    }
}

}  // namespace rc
