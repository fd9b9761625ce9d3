/*
 * Turns a label's string and style into textured quads. Layout and measuring both start from
 * GetGenerationSettings, which resolves the font and the canvas scale. layout() hands those
 * settings to TextGenerator and keeps the result until a key built from the same inputs differs,
 * and OnPopulateMesh walks that result glyph by glyph. The preferred sizes bypass the cache and
 * are measured anew on each call.
 */
#include "engine/ui/Text.hpp"

#include <algorithm>

#include "engine/core/Node.hpp"
#include "engine/platform/Context.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace rc {

namespace {
struct DefaultFontState {
    std::shared_ptr<Font> font;
};
std::shared_ptr<Font>& DefaultFont() {
    return Context::Current<DefaultFontState>().font;
}
}  // namespace

void Text::DeclareFields(FieldList<Text>& f) {
    f.Add("m_Text", &Text::m_Text)
        .Add("m_Font", &Text::m_Font)
        .Add("m_FontSize", &Text::m_FontSize)
        .Add("m_FontStyle", &Text::m_FontStyle)
        .Add("m_LineSpacing", &Text::m_LineSpacing)
        .Add("m_Alignment", &Text::m_Alignment)
        .Add("m_HorizontalOverflow", &Text::m_HorizontalOverflow)
        .Add("m_VerticalOverflow", &Text::m_VerticalOverflow);
}

// Labels start dark grey, as in the editor.
Text::Text() {
    m_Color = {50.0f / 255, 50.0f / 255, 50.0f / 255, 1};
}

void Text::setFontSize(int size) {
    m_FontSize = std::clamp(size, 0, 300);
}

const std::shared_ptr<Font>& Text::defaultFont() {
    return DefaultFont();
}
void Text::setDefaultFont(std::shared_ptr<Font> font) {
    DefaultFont() = std::move(font);
}

float Text::pixelsPerUnit() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings(Vec2 extents) const {
    TextGenerationSettings s;
    s.font = activeFont();
    // Clamped again because the field is also exposed through DeclareFields, where a value does
    // not pass through setFontSize.
    s.fontSize = std::clamp(m_FontSize, 0, 300);
    s.fontStyle = m_FontStyle;
    s.lineSpacing = m_LineSpacing;
    s.alignment = m_Alignment;
    s.horizontalOverflow = m_HorizontalOverflow;
    s.verticalOverflow = m_VerticalOverflow;
    s.extents = extents;
    s.scaleFactor = pixelsPerUnit();
    return s;
}

const TextLayout& Text::layout() {
    const Rect r = rectTransform().rect();
    const TextGenerationSettings s = GetGenerationSettings({r.width, r.height});
    // The setters invalidate nothing, so the key has to hold every input of the layout. The font
    // cache generation is among them, which forces a new layout when it moves on even though the
    // label itself is unchanged.
    CacheKey key{m_Text,
                 s.font.get(),
                 s.fontSize,
                 s.fontStyle,
                 s.lineSpacing,
                 s.alignment,
                 s.horizontalOverflow,
                 s.verticalOverflow,
                 s.extents,
                 s.scaleFactor,
                 FontFace::cacheGeneration()};
    // cached_ covers the first call, when cacheKey_ still holds only its defaults.
    if (!cached_ || !(key == cacheKey_)) {
        cachedLayout_ = TextGenerator::Layout(m_Text, s);
        cacheKey_ = std::move(key);
        cached_ = true;
    }
    return cachedLayout_;
}

float Text::preferredWidth() const {
    return TextGenerator::PreferredWidth(m_Text, GetGenerationSettings({0, 0}));
}

float Text::preferredHeight() const {
    const Rect r = rectTransform().rect();
    return TextGenerator::PreferredHeight(m_Text, GetGenerationSettings({r.width, 0}));
}

void Text::OnPopulateMesh(UIMesh& mesh) {
    const TextLayout& l = layout();
    if (!l.face || l.glyphs.empty()) return;
    const Rect r = rectTransform().rect();
    const float upp = l.unitsPerPixel;
    for (const PlacedGlyph& g : l.glyphs) {
        const GlyphImage& image = l.face->Image(g.character);
        if (!image.texture) continue;
        // The pen is in canvas units and the glyph box in pixels, so only the box is scaled. With
        // r.x 10, pen.x 4, box.x 2, box.width 12 and upp 0.5, the quad runs from x = 15 to x = 21.
        const Vec2 lo{r.x + g.pen.x + image.box.x * upp, r.y + g.pen.y + image.box.y * upp};
        const Vec2 hi{lo.x + image.box.width * upp, lo.y + image.box.height * upp};
        mesh.AddQuad(image.texture, lo, hi, image.uv, m_Color);
    }
}

}  // namespace rc
