#pragma once

#include <memory>

#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace rc {

// A flip-book from one texture holding a grid of cells: the material's main texture is
// scaled to one cell and its offset steps from cell to cell `fps` times a second, cells
// counted row by row from the top-left. Cells from AnimBeginIndex up to AnimEndIndex
// (exclusive) loop when that range is not empty.
class TextureSheetAnim : public Component {
    RC_COMPONENT(TextureSheetAnim, Component)

  public:
    static void DeclareFields(FieldList<TextureSheetAnim>& f);

    const std::shared_ptr<Material>& renderMat();
    void setRenderMat(std::shared_ptr<Material> m) { m_RenderMat = std::move(m); }
    int row() const { return m_Row; }
    void setRow(int value);
    int col() const { return m_Col; }
    void setCol(int value);
    int curIndex() const { return m_CurIndex; }
    void setCurIndex(int value);
    void StartAnim() { PlayAnim = true; }
    void StopAnim() { PlayAnim = false; }
    Vec2 GetOffsetWithIndex(int index) const;

    void Start() override;
    void Update() override;

    int m_Row = 0;
    int m_Col = 0;
    int AnimBeginIndex = 0;
    int AnimEndIndex = 0;
    int fps = 0;
    bool PlayAnim = false;
    float timer = 0;

  protected:
    virtual std::shared_ptr<Material> GetRenderingMaterial() = 0;

    std::shared_ptr<Material> m_RenderMat;
    int m_CurIndex = 0;

  private:
    float tilingX() const { return m_Col == 0 ? 1.0f : 1.0f / static_cast<float>(m_Col); }
    float tilingY() const { return m_Row == 0 ? 1.0f : 1.0f / static_cast<float>(m_Row); }
    float timePerFrame() const { return fps == 0 ? 10000.0f : 1.0f / static_cast<float>(fps); }
    void ApplyTiling();
    void SetIndex(int index);
};

// The sheet animation of a UI image. The image gets a material of its own on first use, so
// stepping the sheet never moves the texture of every other image sharing the default one.
class ImageSheetAnim : public TextureSheetAnim {
    RC_COMPONENT(ImageSheetAnim, TextureSheetAnim)

  public:
    void Awake() override;

  protected:
    std::shared_ptr<Material> GetRenderingMaterial() override;

  private:
    Ref<Image> m_Image;
};

// Shows the measured frame rate on a label, refreshed every half second.
class QelFPS : public Component {
    RC_COMPONENT(QelFPS, Component)

  public:
    static void DeclareFields(FieldList<QelFPS>& f);

    void Start() override;
    void Update() override;

    Ref<Text> m_Text;
    float m_UpdateTime = 0.5f;

  private:
    float m_CurTime = 0;
    int m_LastFrameCount = 0;
};

}  // namespace rc
