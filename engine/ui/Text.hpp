#pragma once

#include <memory>
#include <string>

#include "engine/text/TextGenerator.hpp"
#include "engine/ui/EnumJson.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/LayoutGroup.hpp"

namespace rc {

RC_UI_ENUM_JSON(FontStyle, "Normal", "Bold", "Italic", "BoldAndItalic")
RC_UI_ENUM_JSON(HorizontalWrapMode, "Wrap", "Overflow")
RC_UI_ENUM_JSON(VerticalWrapMode, "Truncate", "Overflow")

// A text label: UTF-8 text (Chinese included) in a font, laid out in the rectangle by
// TextGenerator and drawn from the font's glyph atlas. The font is measured at the
// canvas's pixel scale, so the label is sharp on any screen; headless runs measure the
// same way and rasterise nothing. Without a font the label draws nothing but is still a
// rectangle that can catch the pointer (an empty label is the usual input blocker).
class Text : public Graphic, public ILayoutElement {
    RC_COMPONENT(Text, Graphic)

  public:
    static void DeclareFields(FieldList<Text>& f);

    Text();

    const std::string& text() const { return m_Text; }
    void setText(std::string value) { m_Text = std::move(value); }
    // Null falls back to defaultFont().
    const std::shared_ptr<Font>& font() const { return m_Font; }
    void setFont(std::shared_ptr<Font> font) { m_Font = std::move(font); }
    int fontSize() const { return m_FontSize; }
    // Kept within 0..300 units.
    void setFontSize(int size);
    FontStyle fontStyle() const { return m_FontStyle; }
    void setFontStyle(FontStyle style) { m_FontStyle = style; }
    float lineSpacing() const { return m_LineSpacing; }
    void setLineSpacing(float spacing) { m_LineSpacing = spacing; }
    TextAnchor alignment() const { return m_Alignment; }
    void setAlignment(TextAnchor anchor) { m_Alignment = anchor; }
    HorizontalWrapMode horizontalOverflow() const { return m_HorizontalOverflow; }
    void setHorizontalOverflow(HorizontalWrapMode mode) { m_HorizontalOverflow = mode; }
    VerticalWrapMode verticalOverflow() const { return m_VerticalOverflow; }
    void setVerticalOverflow(VerticalWrapMode mode) { m_VerticalOverflow = mode; }

    // The font labels without one of their own use; the application sets it once.
    static const std::shared_ptr<Font>& defaultFont();
    static void setDefaultFont(std::shared_ptr<Font> font);

    // Screen pixels per canvas unit the label is measured at: its canvas's scale factor.
    float pixelsPerUnit() const;
    TextGenerationSettings GetGenerationSettings(Vec2 extents) const;
    // The current layout in the rectangle (cached until something it depends on changes).
    const TextLayout& layout();

    // The text's size unwrapped, and its height wrapped to the rectangle's width.
    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0; }
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float flexibleHeight() const override { return -1; }

  protected:
    void OnPopulateMesh(UIMesh& mesh) override;

  private:
    const std::shared_ptr<Font>& activeFont() const { return m_Font ? m_Font : defaultFont(); }

    std::string m_Text;
    std::shared_ptr<Font> m_Font;
    int m_FontSize = 14;
    FontStyle m_FontStyle = FontStyle::Normal;
    float m_LineSpacing = 1;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;

    struct CacheKey {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        float lineSpacing = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        HorizontalWrapMode horizontal = HorizontalWrapMode::Wrap;
        VerticalWrapMode vertical = VerticalWrapMode::Truncate;
        Vec2 extents;
        float scale = 0;
        unsigned long long fontGeneration = 0;
        bool operator==(const CacheKey&) const = default;
    };
    CacheKey cacheKey_;
    bool cached_ = false;
    TextLayout cachedLayout_;
};

}  // namespace rc
