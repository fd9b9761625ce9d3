/*
 * Plays a sprite sheet by shifting a material's texture offset, and separately measures the frame
 * rate. For the sheet, Start sets the one-cell scale and turns playback on; Update then gathers
 * time and advances through setCurIndex, which wraps the index and has SetIndex write the offset.
 * These writes go through renderMat(), which asks the subclass for a material when none is set.
 */
#include "framework/UI/TextureSheetAnim.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"

namespace rc {

void TextureSheetAnim::DeclareFields(FieldList<TextureSheetAnim>& f) {
    f.Add("m_RenderMat", &TextureSheetAnim::m_RenderMat)
        .Add("m_Row", &TextureSheetAnim::m_Row)
        .Add("m_Col", &TextureSheetAnim::m_Col)
        .Add("AnimBeginIndex", &TextureSheetAnim::AnimBeginIndex)
        .Add("AnimEndIndex", &TextureSheetAnim::AnimEndIndex)
        .Add("fps", &TextureSheetAnim::fps);
}

const std::shared_ptr<Material>& TextureSheetAnim::renderMat() {
    // A null result is not remembered as final, so the next call asks again.
    if (!m_RenderMat) m_RenderMat = GetRenderingMaterial();
    return m_RenderMat;
}

void TextureSheetAnim::ApplyTiling() {
    if (const auto& m = renderMat()) m->setMainTextureScale(Vec2{tilingX(), tilingY()});
}

void TextureSheetAnim::setRow(int value) {
    if (value == m_Row) return;
    m_Row = value;
    ApplyTiling();
}

void TextureSheetAnim::setCol(int value) {
    if (value == m_Col) return;
    m_Col = value;
    ApplyTiling();
}

void TextureSheetAnim::setCurIndex(int value) {
    if (value == m_CurIndex) return;
    // With begin 4 and end 8, index 8 wraps to 4 + (8 - 4) % 4 = 4. An empty range skips the wrap
    // and the index keeps counting.
    const int span = AnimEndIndex - AnimBeginIndex;
    // The remainder keeps the sign of its first operand, as the loop was designed with.
    if (span > 0) value = AnimBeginIndex + (value - AnimBeginIndex) % span;
    m_CurIndex = value;
    SetIndex(value);
}

// The row is flipped because the offset counts from the bottom. With 4 columns and 2 rows, cell 0
// gives (0, 0.5) and cell 5 gives (0.25, 0).
Vec2 TextureSheetAnim::GetOffsetWithIndex(int index) const {
    if (m_Col == 0) return Vec2{0, 0};
    return Vec2{static_cast<float>(index % m_Col) * tilingX(),
                static_cast<float>(m_Row - 1 - index / m_Col) * tilingY()};
}

void TextureSheetAnim::SetIndex(int index) {
    if (const auto& m = renderMat()) m->setMainTextureOffset(GetOffsetWithIndex(index));
}

void TextureSheetAnim::Start() {
    ApplyTiling();
    PlayAnim = true;
}

void TextureSheetAnim::Update() {
    if (!PlayAnim) return;
    timer += Time::deltaTime();
    if (timer > timePerFrame()) {
        timer = 0;
        setCurIndex(m_CurIndex + 1);
    }
}

void ImageSheetAnim::Awake() {
    m_Image = GetComponent<Image>();
}

std::shared_ptr<Material> ImageSheetAnim::GetRenderingMaterial() {
    Image* image = m_Image.get();
    if (!image) return nullptr;
    auto own = std::make_shared<Material>(*image->material());
    image->setMaterial(own);
    return own;
}

void QelFPS::DeclareFields(FieldList<QelFPS>& f) {
    f.Add("m_Text", &QelFPS::m_Text).Add("m_UpdateTime", &QelFPS::m_UpdateTime);
}

void QelFPS::Start() {
    Time::setTargetFrameRate(60);
    if (!m_Text) m_Text = GetComponent<Text>();
    // This frame is the first of the first half second.
    m_LastFrameCount = Time::frameCount() - 1;
}

void QelFPS::Update() {
    m_CurTime += Time::deltaTime();
    if (m_CurTime < m_UpdateTime) return;
    m_CurTime = 0;
    // Frames since the last refresh, divided by the interval below: 30 frames in 0.5 s show as 60.
    const int frames = Time::frameCount() - m_LastFrameCount;
    m_LastFrameCount = Time::frameCount();
    if (Text* t = m_Text.get())
        t->setText(std::to_string(
            static_cast<int>(std::floor(static_cast<float>(frames) / m_UpdateTime))));
}

}  // namespace rc
