#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/text/Font.hpp"
#include "engine/text/FontFace.hpp"

namespace rc {

// Where text (and a layout group's children) sit in their rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// Fractions of the free space left of, and above, the content: 0, 0.5 or 1.
float HorizontalFraction(TextAnchor anchor);
float VerticalFractionFromTop(TextAnchor anchor);

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // The rectangle the text is laid out in, in layout units (canvas units for labels).
    Vec2 extents;
    // Screen pixels per layout unit; glyphs are measured and rasterised at
    // fontSize x scaleFactor pixels so labels stay sharp on any screen.
    float scaleFactor = 1;
};

struct PlacedGlyph {
    char32_t character = 0;
    // Pen position on the baseline, in layout units from the rectangle's bottom-left corner.
    Vec2 pen;
};

struct TextLine {
    size_t firstGlyph = 0, glyphCount = 0;
    float baseline = 0;  // layout units from the rectangle's bottom
    float width = 0;     // layout units, trailing spaces excluded
};

// Text broken into lines and placed in its rectangle.
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    // The laid-out block (all lines, before truncation drops any), in layout units.
    float width = 0, height = 0;
    // The face the layout was measured with and layout units per face pixel; null when the
    // settings name no usable font.
    FontFace* face = nullptr;
    float unitsPerPixel = 1;
};

// Breaks UTF-8 text into lines the way labels show it: explicit line breaks, word wrap at
// spaces, and wrap between any two CJK characters, with closing punctuation kept off the
// start of a line and opening brackets off its end. A word wider than the line breaks
// between characters. Lines that do not fit the rectangle's height are dropped when the
// vertical overflow truncates.
class TextGenerator {
  public:
    static TextLayout Layout(std::string_view text, const TextGenerationSettings& settings);
    // Width of the widest line without wrapping, and the height of the text wrapped to the
    // settings' width; both in layout units.
    static float PreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    static float PreferredHeight(std::string_view text, const TextGenerationSettings& settings);
};

}  // namespace rc
