#pragma once

#include <memory>

#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

namespace rc {

// Draws a sprite on its node's xy plane, facing -z, sized by the sprite's pixels per unit
// and placed by its pivot; `color` tints it. Sprites are seen from both sides, take no
// fog and are transparent: drawn after opaque things, by sorting order, farthest first.
class SpriteRenderer : public Renderer {
    RC_COMPONENT(SpriteRenderer, Renderer)

  public:
    static void DeclareFields(FieldList<SpriteRenderer>& f);

    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    void setSprite(std::shared_ptr<Sprite> s) { m_Sprite = std::move(s); }
    const Color& color() const { return m_Color; }
    void setColor(const Color& c) { m_Color = c; }
    bool flipX() const { return m_FlipX; }
    void setFlipX(bool value) { m_FlipX = value; }
    bool flipY() const { return m_FlipY; }
    void setFlipY(bool value) { m_FlipY = value; }

    bool Describe(DrawItem& item) const override;

    // White, unlit, transparent queue.
    static const std::shared_ptr<Material>& defaultMaterial();

  protected:
    const std::shared_ptr<Material>& DefaultMaterial() const override { return defaultMaterial(); }

  private:
    std::shared_ptr<Sprite> m_Sprite;
    Color m_Color = Color::white();
    bool m_FlipX = false;
    bool m_FlipY = false;
};

}  // namespace rc
