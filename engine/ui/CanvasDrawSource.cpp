/*
 * Builds the vertex batches that draw the UI of one camera, or the overlays when the camera is
 * null. Canvases are grouped into layers sorted back to front, the graphics of a layer are
 * gathered in hierarchy order, and their meshes are moved to screen space, tinted and merged into
 * batches. The order of that list is the paint order, so each stage has to preserve it. InFrontOf
 * answers from the same comparison that sorts the layers.
 */
#include "engine/ui/CanvasDrawSource.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectMask2D.hpp"

namespace rc {

namespace {

// Sibling indices from the topmost node down. Compared element by element they give hierarchy
// order, a parent before its children: {0, 2}, then {0, 2, 1}, then {0, 3}.
std::vector<int> HierarchyPath(const Node& node) {
    std::vector<int> path;
    for (const Node* n = &node; n; n = n->parent()) path.push_back(n->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

Canvas* EnabledCanvasOn(const Node& n) {
    for (const auto& c : n.components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->enabled())
            return canvas;
    return nullptr;
}

// Unlike EnabledCanvasOn this also finds disabled canvases, which Collect needs in order to stop
// at them and hide their subtree.
Canvas* AnyCanvasOn(const Node& n) {
    for (const auto& c : n.components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get())) return canvas;
    return nullptr;
}

// A camera missing from the list gets the list's size and so sorts after the listed ones.
int CameraOrder(const Camera* camera) {
    const auto& all = Camera::allCameras();
    const auto it = std::find(all.begin(), all.end(), camera);
    return static_cast<int>(it - all.begin());
}

// Back-to-front drawing order of two layers.
bool DrawsBefore(const CanvasLayer& a, const CanvasLayer& b) {
    const bool aOverlay = a.camera == nullptr, bOverlay = b.camera == nullptr;
    // Layers with a camera come first, so overlays are painted on top of them.
    if (aOverlay != bOverlay) return bOverlay;
    if (a.camera != b.camera) {
        if (a.camera->depth() != b.camera->depth()) return a.camera->depth() < b.camera->depth();
        return CameraOrder(a.camera) < CameraOrder(b.camera);
    }
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    // The farther plane is painted first. Distance decides only between layers of one camera with
    // equal sorting order.
    if (!aOverlay && a.planeDistance != b.planeDistance) return a.planeDistance > b.planeDistance;
    return a.hierarchyPath < b.hierarchyPath;
}

// Appends the graphics of a subtree, parents before children, so children paint over their
// parents. A nested canvas that shares the layer becomes the owner of what lies below it. The
// layer's own canvas is exempt from the checks, otherwise one that overrides sorting would reject
// itself.
void Collect(Node& n, const Canvas& layerCanvas, Canvas* owner, std::vector<LayerGraphic>& out) {
    if (!n.activeInHierarchy()) return;
    if (Canvas* canvas = AnyCanvasOn(n); canvas && canvas != &layerCanvas) {
        if (!canvas->enabled()) return;
        if (canvas->overrideSorting()) return;  // a layer of its own
        owner = canvas;
    }
    for (const auto& c : n.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled())
            out.push_back({g, owner, static_cast<int>(out.size())});
    for (size_t i = 0; i < n.childCount(); ++i) Collect(*n.GetChild(i), layerCanvas, owner, out);
}

// Only ever clears `visible`, when the point is level with or behind the camera, so the caller
// must start it as true and can test a whole run of vertices with one flag.
Vec2 ToScreen(const Mat4& m, const Camera* camera, Vec2 local, bool& visible) {
    const Vec3 world = m.MultiplyPoint({local.x, local.y, 0});
    if (!camera) return {world.x, world.y};
    const Vec3 s = camera->WorldToScreenPoint(world);
    if (s.z <= 0) visible = false;
    return {s.x, s.y};
}

}  // namespace

CanvasLayer CanvasLayerOf(Canvas& canvas) {
    Canvas* layerCanvas = &canvas;
    // The nearest canvas at or above that is a root or overrides sorting.
    for (Node* n = &canvas.node(); n; n = n->parent()) {
        // Disabled canvases are passed over. If no enabled one is found, the canvas passed in
        // stays the layer's canvas.
        Canvas* c = EnabledCanvasOn(*n);
        if (!c) continue;
        layerCanvas = c;
        if (c->overrideSorting() || c->isRootCanvas()) break;
    }
    CanvasLayer layer;
    layer.canvas = layerCanvas;
    // Camera and plane distance belong to the root, while the sorting order and path are those of
    // the layer's own canvas.
    layer.root = layerCanvas->rootCanvas();
    layer.camera = layer.root->eventCamera();
    layer.sortingOrder = layerCanvas->sortingOrder();
    layer.planeDistance = layer.root->planeDistance();
    layer.hierarchyPath = HierarchyPath(layerCanvas->node());
    return layer;
}

std::vector<CanvasLayer> SortedCanvasLayers() {
    std::vector<CanvasLayer> layers;
    for (Canvas* c : Canvas::allCanvases())
        if (c->isRootCanvas() || c->overrideSorting()) layers.push_back(CanvasLayerOf(*c));
    // Being stable, the sort leaves complete ties in the order the canvases were enabled.
    std::stable_sort(layers.begin(), layers.end(), DrawsBefore);
    return layers;
}

bool InFrontOf(const CanvasLayer& a, const CanvasLayer& b) {
    return DrawsBefore(b, a);
}

void CollectLayerGraphics(const CanvasLayer& layer, std::vector<LayerGraphic>& out) {
    out.clear();
    if (!layer.canvas || !layer.canvas->isActiveAndEnabled()) return;
    Collect(layer.canvas->node(), *layer.canvas, layer.canvas, out);
}

CanvasDrawSource& CanvasDrawSource::instance() {
    static CanvasDrawSource source;
    return source;
}

void CanvasDrawSource::DrawCanvases(const Camera* camera, UIDrawSink& sink) {
    std::vector<UIDrawBatch> batches = BuildBatches(camera);
    if (!batches.empty()) sink.DrawUI(batches);
}

std::vector<UIDrawBatch> CanvasDrawSource::BuildBatches(const Camera* camera) {
    // The first call in a frame refreshes the canvases and later calls in that frame reuse the
    // result. Without a running engine there is no frame to compare, so -2 makes each call
    // refresh.
    const long long frame = Engine::current() ? Time::frameCount() : -2;
    if (frame != updatedFrame_ || frame == -2) {
        Canvas::ForceUpdateCanvases();
        updatedFrame_ = frame;
    }
    std::vector<UIDrawBatch> batches;
    std::vector<LayerGraphic> graphics;
    UIMesh mesh;
    for (const CanvasLayer& layer : SortedCanvasLayers()) {
        if (layer.camera != camera) continue;
        // The mask is tested against the layer of the root's node, so nested canvases are shown or
        // hidden with their root. Overlays skip the test.
        if (camera && (camera->cullingMask() & (1 << layer.root->node().layer())) == 0) continue;
        CollectLayerGraphics(layer, graphics);
        for (const LayerGraphic& g : graphics) {
            Color tint = g.graphic->canvasRendererColor();
            // Group alpha multiplies the graphic's own: 0.5 in a group of 0.5 draws at 0.25.
            // Graphics that end up fully transparent are dropped before their mesh is built.
            tint.a *= CanvasGroup::GroupAlpha(g.graphic->node());
            if (tint.a <= 0) continue;
            Rect clip;
            if (RectMask2D::ClipRectFor(g.graphic->node(), camera, clip) &&
                (clip.width <= 0 || clip.height <= 0))
                continue;
            g.graphic->BuildMesh(mesh);
            const Mat4 toWorld = g.graphic->node().localToWorldMatrix();
            const Material& material = *g.graphic->materialForRendering();
            const Color m = material.color();
            // Material colour and texture transform are baked into the vertices, which is why
            // batches need to agree only on texture and clip. With scale 2 and offset 0.25, a u of
            // 0.5 becomes 1.25.
            const Color paint{tint.r * m.r, tint.g * m.g, tint.b * m.b, tint.a * m.a};
            const Vec2 uvScale = material.mainTextureScale();
            const Vec2 uvOffset = material.mainTextureOffset();
            for (const UIMeshPart& part : mesh.parts) {
                if (part.vertices.empty()) continue;
                bool visible = true, anyAlpha = false;
                std::vector<UIVertex> out;
                out.reserve(part.vertices.size());
                for (const UIVertex& v : part.vertices) {
                    UIVertex s = v;
                    s.position = ToScreen(toWorld, camera, v.position, visible);
                    s.uv = {v.uv.x * uvScale.x + uvOffset.x, v.uv.y * uvScale.y + uvOffset.y};
                    s.color = {v.color.r * paint.r, v.color.g * paint.g, v.color.b * paint.b,
                               v.color.a * paint.a};
                    anyAlpha = anyAlpha || s.color.a > 0;
                    out.push_back(s);
                }
                // A part is dropped as a whole if even one vertex is not in front of the camera,
                // or if no vertex has any alpha.
                if (!visible || !anyAlpha) continue;
                // Only the last batch may be extended, since joining an earlier one would change
                // the paint order. Textures A, A, B, A under one clip make three batches.
                if (batches.empty() || batches.back().texture != part.texture ||
                    !(batches.back().clip == clip))
                    batches.push_back({part.texture, {}, clip});
                auto& dst = batches.back().vertices;
                dst.insert(dst.end(), out.begin(), out.end());
            }
        }
    }
    return batches;
}

}  // namespace rc
