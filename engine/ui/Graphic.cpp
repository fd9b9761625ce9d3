/*
 * Builds the triangles a UI graphic draws and works out the tint laid over them. BuildMesh clears
 * the mesh, lets the virtual OnPopulateMesh fill it, then passes it through the node's enabled
 * mesh effects in component order, so a later effect also processes what an earlier one added. The
 * tint stays apart from the mesh: fade_ holds two colours, a start time and a duration, and
 * canvasRendererColor computes the value when asked, so a fade needs no per-frame step.
 */
#include "engine/ui/Graphic.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasDrawSource.hpp"
#include "engine/ui/RectTransform.hpp"

namespace rc {

// Looks only at the last part, so textures A, B, A give three parts and the drawing order holds.
// The reference lasts until another part is added, since that may move the vector's storage.
UIMeshPart& UIMesh::Part(const Texture* texture) {
    if (parts.empty() || parts.back().texture != texture) parts.push_back({texture, {}});
    return parts.back();
}

void UIMesh::AddQuad(const Texture* texture, Vec2 min, Vec2 max, const Rect& uv,
                     const Color& color) {
    const UIVertex corners[4] = {
        {{min.x, min.y}, {uv.x, uv.y}, color},
        {{min.x, max.y}, {uv.x, uv.y + uv.height}, color},
        {{max.x, max.y}, {uv.x + uv.width, uv.y + uv.height}, color},
        {{max.x, min.y}, {uv.x + uv.width, uv.y}, color},
    };
    AddQuad(texture, corners);
}

void UIMesh::AddQuad(const Texture* texture, const UIVertex (&c)[4]) {
    auto& v = Part(texture).vertices;
    // Triangles 0-1-2 and 2-3-0 share the diagonal; there is no index list, so a quad costs six
    // vertices.
    v.insert(v.end(), {c[0], c[1], c[2], c[2], c[3], c[0]});
}

size_t UIMesh::vertexCount() const {
    size_t n = 0;
    for (const auto& p : parts) n += p.vertices.size();
    return n;
}

void Graphic::DeclareFields(FieldList<Graphic>& f) {
    f.Add("m_Color", &Graphic::m_Color)
        .Add("m_RaycastTarget", &Graphic::m_RaycastTarget)
        .Add("m_Material", &Graphic::m_Material);
}

const std::shared_ptr<Material>& Graphic::defaultGraphicMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>();
        m->setName("Default UI Material");
        return m;
    }();
    return material;
}

const std::shared_ptr<Material>& Graphic::material() const {
    return m_Material ? m_Material : defaultGraphicMaterial();
}

const Texture* Graphic::mainTexture() const {
    return material()->mainTexture().get();
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) node().AddComponent<RectTransform>();
}

// Adds a missing rectangle on demand, so the call can change the node's component list although it
// is const.
RectTransform& Graphic::rectTransform() const {
    if (auto* rt = GetComponent<RectTransform>()) return *rt;
    return *node().AddComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    for (const Node* n = &node(); n; n = n->parent())
        for (const auto& c : n->components())
            if (auto* canvas = dynamic_cast<Canvas*>(c.get());
                canvas && canvas->isActiveAndEnabled())
                return canvas;
    return nullptr;
}

int Graphic::depth() const {
    if (!isActiveAndEnabled()) return -1;
    Canvas* owner = canvas();
    if (!owner) return -1;
    std::vector<LayerGraphic> graphics;
    // Depth is not stored: the whole layer is collected again on each call, so code that needs
    // many depths should collect once, as GraphicRaycaster::Raycast does.
    CollectLayerGraphics(CanvasLayerOf(*owner), graphics);
    for (const auto& g : graphics)
        if (g.graphic == this) return g.depth;
    return -1;
}

bool Graphic::Raycast(Vec2, Camera*) const {
    return true;
}

double Graphic::Now(bool unscaled) {
    return unscaled ? Time::realtimeSinceStartupAsDouble() : Time::timeAsDouble();
}

Color Graphic::canvasRendererColor() const {
    // A zero duration marks a settled tint. Otherwise a fade from alpha 1 to 0 that began at 10 s
    // and lasts 2 s has t = 0.25 and alpha 0.75 at 10.5 s.
    if (fade_.duration <= 0) return fade_.to;
    const double t = (Now(fade_.unscaled) - fade_.start) / fade_.duration;
    if (t >= 1) return fade_.to;
    return Color::Lerp(fade_.from, fade_.to, static_cast<float>(std::max(0.0, t)));
}

void Graphic::SetCanvasRendererColor(const Color& c) {
    fade_ = {c, c, 0, 0, true};
}

void Graphic::SetCanvasRendererAlpha(float alpha) {
    Color c = canvasRendererColor();
    c.a = alpha;
    SetCanvasRendererColor(c);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale,
                             bool useAlpha, bool useRGB) {
    if (!useRGB && !useAlpha) return;
    // Starting from the tint as it stands now lets a new fade take over a running one without a
    // jump.
    const Color current = canvasRendererColor();
    Color goal = target;
    if (!useRGB) goal = {current.r, current.g, current.b, target.a};
    if (!useAlpha) goal.a = current.a;
    // The set call matters even when the goal is already reached: it replaces fade_ and so stops a
    // fade still heading for another colour.
    if (goal == current || duration <= 0) {
        SetCanvasRendererColor(goal);
        return;
    }
    fade_ = {current, goal, Now(ignoreTimeScale), duration, ignoreTimeScale};
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor({1, 1, 1, alpha}, duration, ignoreTimeScale, true, false);
}

void Graphic::OnPopulateMesh(UIMesh& mesh) {
    const Rect r = rectTransform().rect();
    mesh.AddQuad(mainTexture(), {r.x, r.y}, {r.x + r.width, r.y + r.height}, {0, 0, 1, 1}, m_Color);
}

void Graphic::BuildMesh(UIMesh& mesh) {
    mesh.Clear();
    OnPopulateMesh(mesh);
    for (const auto& c : node().components())
        if (auto* effect = dynamic_cast<BaseMeshEffect*>(c.get()); effect && effect->enabled())
            effect->ModifyMesh(mesh);
}

Graphic* BaseMeshEffect::graphic() const {
    return GetComponent<Graphic>();
}

void Shadow::DeclareFields(FieldList<Shadow>& f) {
    f.Add("m_EffectColor", &Shadow::m_EffectColor)
        .Add("m_EffectDistance", &Shadow::m_EffectDistance)
        .Add("m_UseGraphicAlpha", &Shadow::m_UseGraphicAlpha);
}

void Shadow::setEffectDistance(Vec2 d) {
    constexpr float kMax = 600;
    m_EffectDistance = {Mathf::Clamp(d.x, -kMax, kMax), Mathf::Clamp(d.y, -kMax, kMax)};
}

void Shadow::AppendShadow(std::vector<UIVertex>& out, const std::vector<UIVertex>& original,
                          float x, float y) const {
    for (UIVertex v : original) {
        v.position += Vec2{x, y};
        // Texture coordinates stay as copied, so the shadow follows the image's shape. With
        // m_UseGraphicAlpha an effect alpha of 0.5 on a vertex at 0.5 gives 0.25.
        const float alpha = m_UseGraphicAlpha ? m_EffectColor.a * v.color.a : m_EffectColor.a;
        v.color = {m_EffectColor.r, m_EffectColor.g, m_EffectColor.b, alpha};
        out.push_back(v);
    }
}

void Shadow::ModifyMesh(UIMesh& mesh) {
    for (auto& part : mesh.parts) {
        std::vector<UIVertex> out;
        out.reserve(part.vertices.size() * 2);
        AppendShadow(out, part.vertices, m_EffectDistance.x, m_EffectDistance.y);
        // The originals go last so that they are drawn over their shadow. A separate vector is
        // used because growing the one being read could move its storage.
        out.insert(out.end(), part.vertices.begin(), part.vertices.end());
        part.vertices = std::move(out);
    }
}

void Outline::ModifyMesh(UIMesh& mesh) {
    const float x = m_EffectDistance.x, y = m_EffectDistance.y;
    for (auto& part : mesh.parts) {
        std::vector<UIVertex> out;
        out.reserve(part.vertices.size() * 5);
        AppendShadow(out, part.vertices, x, y);
        AppendShadow(out, part.vertices, x, -y);
        AppendShadow(out, part.vertices, -x, y);
        AppendShadow(out, part.vertices, -x, -y);
        out.insert(out.end(), part.vertices.begin(), part.vertices.end());
        part.vertices = std::move(out);
    }
}

}  // namespace rc
