#pragma once

#include <algorithm>
#include <memory>

#include "engine/render/Texture.hpp"
#include "engine/ui/EnumJson.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/LayoutElement.hpp"

namespace rc {

// Simple stretches the sprite over the rectangle. Sliced keeps the sprite's border at its
// size in canvas units (the four corners unscaled, the edges stretched along one axis, the
// middle both ways); without a border it draws like Simple. Tiled repeats the sprite at its
// size in canvas units. Filled shows the part `fillAmount` of the sprite, growing from
// `fillOrigin`.
enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
RC_UI_ENUM_JSON(ImageType, "Simple", "Sliced", "Tiled", "Filled")
// Origins: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top; Radial360 0 bottom,
// 1 right, 2 top, 3 left.
inline void to_json(nlohmann::json& j, const FillMethod& m) {
    j = m == FillMethod::Horizontal ? "Horizontal"
        : m == FillMethod::Vertical ? "Vertical"
                                    : "Radial360";
}
void from_json(const nlohmann::json& j, FillMethod& m);

// A sprite in the rectangle, tinted by the colour; without a sprite, a plain rectangle.
class Image : public Graphic, public ILayoutElement {
    RC_COMPONENT(Image, Graphic)

  public:
    static void DeclareFields(FieldList<Image>& f);

    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    void setSprite(std::shared_ptr<Sprite> sprite) { m_Sprite = std::move(sprite); }
    // Shown instead of `sprite` while set.
    const std::shared_ptr<Sprite>& overrideSprite() const { return overrideSprite_; }
    void setOverrideSprite(std::shared_ptr<Sprite> sprite) { overrideSprite_ = std::move(sprite); }
    const std::shared_ptr<Sprite>& activeSprite() const {
        return overrideSprite_ ? overrideSprite_ : m_Sprite;
    }

    ImageType type() const { return m_Type; }
    void setType(ImageType t) { m_Type = t; }
    bool preserveAspect() const { return m_PreserveAspect; }
    void setPreserveAspect(bool v) { m_PreserveAspect = v; }
    FillMethod fillMethod() const { return m_FillMethod; }
    void setFillMethod(FillMethod m) { m_FillMethod = m; }
    float fillAmount() const { return m_FillAmount; }
    void setFillAmount(float v) { m_FillAmount = Mathf::Clamp01(v); }
    bool fillClockwise() const { return m_FillClockwise; }
    void setFillClockwise(bool v) { m_FillClockwise = v; }
    int fillOrigin() const { return m_FillOrigin; }
    void setFillOrigin(int v) { m_FillOrigin = v; }
    // Sliced: whether the middle is drawn (false leaves a frame).
    bool fillCenter() const { return m_FillCenter; }
    void setFillCenter(bool v) { m_FillCenter = v; }
    // Sliced: the border is drawn 1 / multiplier as large (2 halves the corners).
    float pixelsPerUnitMultiplier() const { return m_PixelsPerUnitMultiplier; }
    void setPixelsPerUnitMultiplier(float v) { m_PixelsPerUnitMultiplier = std::max(v, 0.01f); }

    // Sprite pixels per canvas unit: the sprite's pixelsPerUnit over the canvas's
    // reference pixels per unit (1 with the defaults of both).
    float pixelsPerUnit() const;
    // The rectangle becomes the sprite's size in canvas units, its anchors collapsed.
    void SetNativeSize() override;
    const Texture* mainTexture() const override;

    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }

  protected:
    void OnPopulateMesh(UIMesh& mesh) override;

  private:
    Rect SpriteUv() const;
    Rect DrawingRect() const;
    void AddSliced(UIMesh& mesh, const Rect& r, const Rect& uv) const;
    void AddTiled(UIMesh& mesh, const Rect& r, const Rect& uv) const;
    void AddFilled(UIMesh& mesh, const Rect& r, const Rect& uv) const;

    std::shared_ptr<Sprite> m_Sprite;
    ImageType m_Type = ImageType::Simple;
    bool m_PreserveAspect = false;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1;
    bool m_FillClockwise = true;
    int m_FillOrigin = 0;
    bool m_FillCenter = true;
    float m_PixelsPerUnitMultiplier = 1;
    std::shared_ptr<Sprite> overrideSprite_;
};

// A texture (or the part of it in uvRect) stretched over the rectangle.
class RawImage : public Graphic {
    RC_COMPONENT(RawImage, Graphic)

  public:
    static void DeclareFields(FieldList<RawImage>& f);

    const std::shared_ptr<Texture>& texture() const { return m_Texture; }
    void setTexture(std::shared_ptr<Texture> t) { m_Texture = std::move(t); }
    const Rect& uvRect() const { return m_UVRect; }
    void setUvRect(const Rect& r) { m_UVRect = r; }

    // The rectangle becomes the texture's pixel size times the uvRect's size.
    void SetNativeSize() override;
    const Texture* mainTexture() const override {
        return m_Texture ? m_Texture.get() : Graphic::mainTexture();
    }

  protected:
    void OnPopulateMesh(UIMesh& mesh) override;

  private:
    std::shared_ptr<Texture> m_Texture;
    Rect m_UVRect{0, 0, 1, 1};
};

}  // namespace rc
