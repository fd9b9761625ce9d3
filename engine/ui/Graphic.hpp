#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Texture.hpp"

namespace rc {

class Camera;
class Canvas;
class RectTransform;

struct UIMeshPart {
    const Texture* texture = nullptr;  // null: plain colour
    std::vector<UIVertex> vertices;    // three per triangle
};

// The triangles a graphic draws, in its rectangle's local space (canvas units), grouped
// into runs of one texture in drawing order.
class UIMesh {
  public:
    std::vector<UIMeshPart> parts;

    // The part new triangles of `texture` go to: the last one when it has that texture.
    UIMeshPart& Part(const Texture* texture);
    // Corners from `min` to `max`; `uv` is the texture rectangle (0..1, v up).
    void AddQuad(const Texture* texture, Vec2 min, Vec2 max, const Rect& uv, const Color& color);
    // A quadrilateral given corner by corner (bottom-left, top-left, top-right,
    // bottom-right), for fills that cut a quad.
    void AddQuad(const Texture* texture, const UIVertex (&corners)[4]);
    size_t vertexCount() const;
    void Clear() { parts.clear(); }
};

// Anything a canvas draws and raycasts against: a rectangle with a colour. The colour's
// alpha is part of it (a graphic at alpha 0 still blocks the pointer when it is a raycast
// target). Besides its own colour a graphic carries the tint of its canvas renderer,
// which selectables and cross-fades animate; the two multiply when drawn.
class Graphic : public Component {
    RC_COMPONENT(Graphic, Component)

  public:
    static void DeclareFields(FieldList<Graphic>& f);

    void Awake() override;

    const Color& color() const { return m_Color; }
    void setColor(const Color& c) { m_Color = c; }
    bool raycastTarget() const { return m_RaycastTarget; }
    void setRaycastTarget(bool value) { m_RaycastTarget = value; }

    // The material the graphic is drawn with: its main colour multiplies the vertex
    // colours and its main texture scale and offset transform the texture coordinates.
    // Without one of its own a graphic uses the default UI material, which every such
    // graphic shares (changing it changes them all).
    const std::shared_ptr<Material>& material() const;
    void setMaterial(std::shared_ptr<Material> m) { m_Material = std::move(m); }
    const std::shared_ptr<Material>& materialForRendering() const { return material(); }
    static const std::shared_ptr<Material>& defaultGraphicMaterial();

    RectTransform& rectTransform() const;
    // The nearest active, enabled canvas on this node or above; null outside any canvas.
    Canvas* canvas() const;
    // Drawing order among the graphics of its canvas's drawing layer (later is in front);
    // -1 when the graphic is not drawn (inactive, disabled, outside a canvas).
    int depth() const;

    // The canvas renderer's tint, as of now (a running cross-fade is evaluated on the
    // spot against the scaled or unscaled clock).
    Color canvasRendererColor() const;
    void SetCanvasRendererColor(const Color& c);
    void SetCanvasRendererAlpha(float alpha);
    // Fades the tint to `target` over `duration` seconds (at once for 0). Without useAlpha
    // the alpha stays, without useRGB the colour channels do.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // Sizes the rectangle to the graphic's content (images, raw images); others keep it.
    virtual void SetNativeSize() {}
    // Whether a point that lies inside the rectangle hits the graphic.
    virtual bool Raycast(Vec2 screenPoint, Camera* eventCamera) const;
    // The texture drawn; the base draws the material's main texture, or plain colour.
    virtual const Texture* mainTexture() const;

    // The graphic's triangles with the mesh effects of its node applied, in local space
    // and in its own colour (the tint is applied when the canvas draws).
    void BuildMesh(UIMesh& mesh);

  protected:
    // Fills an empty mesh; the base draws the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(UIMesh& mesh);

    Color m_Color{1, 1, 1, 1};
    bool m_RaycastTarget = true;
    std::shared_ptr<Material> m_Material;

  private:
    struct Fade {
        Color from{1, 1, 1, 1}, to{1, 1, 1, 1};
        double start = 0;
        float duration = 0;
        bool unscaled = true;
    };
    static double Now(bool unscaled);
    Fade fade_;
};

// Changes the mesh of the graphic on its node before it is drawn (shadow, outline).
class BaseMeshEffect : public Component {
    RC_COMPONENT(BaseMeshEffect, Component)

  public:
    virtual void ModifyMesh(UIMesh& mesh) { (void)mesh; }
    Graphic* graphic() const;
};

// A copy of the graphic drawn behind it, offset by `effectDistance`, in `effectColor`
// (times the graphic's own alpha with useGraphicAlpha).
class Shadow : public BaseMeshEffect {
    RC_COMPONENT(Shadow, BaseMeshEffect)

  public:
    static void DeclareFields(FieldList<Shadow>& f);

    const Color& effectColor() const { return m_EffectColor; }
    void setEffectColor(const Color& c) { m_EffectColor = c; }
    Vec2 effectDistance() const { return m_EffectDistance; }
    // Kept within +-600 units, as the editor does.
    void setEffectDistance(Vec2 d);
    bool useGraphicAlpha() const { return m_UseGraphicAlpha; }
    void setUseGraphicAlpha(bool value) { m_UseGraphicAlpha = value; }

    void ModifyMesh(UIMesh& mesh) override;

  protected:
    // Appends to `out` the shadow of `original` moved by (x, y).
    void AppendShadow(std::vector<UIVertex>& out, const std::vector<UIVertex>& original, float x,
                      float y) const;

    Color m_EffectColor{0, 0, 0, 0.5f};
    Vec2 m_EffectDistance{1, -1};
    bool m_UseGraphicAlpha = true;
};

// Four shadows, one towards each diagonal, so the graphic gets a rim of effectColor.
class Outline : public Shadow {
    RC_COMPONENT(Outline, Shadow)

  public:
    void ModifyMesh(UIMesh& mesh) override;
};

}  // namespace rc
