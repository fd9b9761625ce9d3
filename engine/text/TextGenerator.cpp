/*
 * Turns UTF-8 text into glyphs placed in a rectangle. The text is decoded to code points, cut into
 * paragraphs at line feeds, wrapped into index ranges over that one decoded string, measured, and
 * finally aligned. Measuring and snapping happen in pixels of the font face, and results are
 * converted to layout units as they are stored. The public entry points all run the same routine
 * and differ in whether it may wrap and truncate.
 */
#include "engine/text/TextGenerator.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/text/Utf8.hpp"

namespace rc {

float HorizontalFraction(TextAnchor anchor) {
    return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f;
}

float VerticalFractionFromTop(TextAnchor anchor) {
    return static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f;
}

namespace {

// Neither list binds the forced break in WrapParagraph, which cuts wherever the width runs out.
constexpr std::u32string_view kNoLineStart =
    U",.!?:;)]}%\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1A\uFF1B\uFF09\u300D\u300F\u3011"
    U"\u300B\u3009\u3015\u3017\u3019\u301B\uFF5D\u301C\u30FC\u2026\u2025\u2019\u201D";
constexpr std::u32string_view kNoLineEnd =
    U"([{\uFF08\u300C\u300E\u3010\u300A\u3008\u3014\u3016\u3018\u301A\uFF5B\u2018\u201C";

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0;
}

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Whether a line may end after `before` and the next one start with `after`.
bool MayBreakBetween(char32_t before, char32_t after) {
    // A run of spaces stays whole at the end of its line, because the break is offered only before
    // the first character after it. This test precedes the punctuation lists, so a comma that
    // follows a space may start a line.
    if (IsSpace(before)) return !IsSpace(after);
    if (IsSpace(after)) return false;
    if (kNoLineStart.find(after) != std::u32string_view::npos) return false;
    if (kNoLineEnd.find(before) != std::u32string_view::npos) return false;
    return IsCjk(before) || IsCjk(after);
}

struct Measurer {
    FontFace& face;
    int Advance(char32_t c) {
        // A tab has a fixed width of four spaces; there are no tab stops to align to.
        if (c == U'\t') return 4 * face.Metrics(U' ').advance;
        if (c < 0x20) return 0;
        return face.Metrics(c).advance;
    }
    // Pen positions of chars[from, to) from the line start; returns the width without
    // trailing spaces.
    int Place(const std::u32string& chars, size_t from, size_t to, std::vector<int>* pens) {
        // The width is taken only after a non-space, while every character gets a pen. For "ab "
        // at 10 pixels each without kerning, the pens are 0, 10, 20 and the width is 20.
        int pen = 0, width = 0;
        for (size_t i = from; i < to; ++i) {
            if (i > from) pen += face.Kerning(chars[i - 1], chars[i]);
            if (pens) pens->push_back(pen);
            pen += Advance(chars[i]);
            if (!IsSpace(chars[i])) width = pen;
        }
        return width;
    }
};

// Half-open range of indices into the decoded characters; an empty range is a blank line that
// still takes up height.
struct RawLine {
    size_t from, to;
};

// Splits one paragraph (no line breaks inside) into lines no wider than `maxWidth` pixels.
void WrapParagraph(const std::u32string& chars, size_t from, size_t to, bool wrap, float maxWidth,
                   Measurer& m, std::vector<RawLine>& out) {
    size_t lineStart = from;
    while (true) {
        if (!wrap) {
            out.push_back({lineStart, to});
            return;
        }
        size_t breakAt = lineStart;  // a line may start here; lineStart itself does not count
        int pen = 0;
        size_t i = lineStart;
        bool broke = false;
        for (; i < to; ++i) {
            const char32_t c = chars[i];
            if (i > lineStart) {
                if (MayBreakBetween(chars[i - 1], c)) breakAt = i;
                pen += m.face.Kerning(chars[i - 1], c);
            }
            const int advance = m.Advance(c);
            // Spaces never cause a break, so they may hang past the edge. Requiring i > lineStart
            // puts at least one character on each line, without which a tiny or negative width
            // would loop forever.
            if (i > lineStart && !IsSpace(c) &&
                static_cast<float>(pen + advance) > maxWidth + 0.01f) {
                // With 10-pixel characters, no kerning and a 35-pixel limit, "ab cd" overflows at
                // 'd' or earlier: 'c' would end at 40, so the line ends at breakAt = 3, after the
                // space. "abcdef" has no break position and is cut at i = 3.
                const size_t end = breakAt > lineStart ? breakAt : i;
                out.push_back({lineStart, end});
                lineStart = end;
                broke = true;
                break;
            }
            pen += advance;
        }
        if (!broke) {
            out.push_back({lineStart, to});
            return;
        }
    }
}

TextLayout LayoutImpl(std::string_view text, const TextGenerationSettings& s, bool wrapOverride,
                      bool truncate) {
    TextLayout layout;
    if (!s.font || s.fontSize <= 0) return layout;
    const float scale = s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
    // Size 14 at scale 1.5 gives 21 pixels and 14 / 21 units per pixel. That ratio uses the
    // rounded and clamped size, so the text keeps its layout size even when the clamp changes the
    // pixels.
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(s.fontSize) * scale)), 1,
                   FontFace::kMaxPixelSize);
    FontFace* face = FontFace::Get(s.font, pixelSize, s.fontStyle);
    if (!face) return layout;
    layout.face = face;
    // The face is about fontSize x scale pixels tall and the text fontSize units tall.
    layout.unitsPerPixel = static_cast<float>(s.fontSize) / static_cast<float>(pixelSize);

    const std::u32string chars = DecodeUtf8(text);
    Measurer m{*face};
    const bool wrap = wrapOverride && s.horizontalOverflow == HorizontalWrapMode::Wrap;
    const float maxWidthPx = s.extents.x / layout.unitsPerPixel;

    std::vector<RawLine> raw;
    size_t paragraph = 0;
    // Running one step past the end flushes the last paragraph. Empty text therefore yields one
    // blank line, and "a\n" yields two lines.
    for (size_t i = 0; i <= chars.size(); ++i) {
        if (i == chars.size() || chars[i] == U'\n') {
            size_t end = i;
            if (end > paragraph && chars[end - 1] == U'\r') --end;
            WrapParagraph(chars, paragraph, end, wrap, maxWidthPx, m, raw);
            paragraph = i + 1;
        }
    }

    const float lineAdvancePx = static_cast<float>(face->lineSkip()) * s.lineSpacing;
    // Line spacing stretches only the steps between baselines. With a first line of 20 pixels and
    // an advance of 24, three lines take 20 + 2 * 24 = 68.
    const float firstLinePx = static_cast<float>(face->ascent() - face->descent());
    auto blockHeightPx = [&](size_t lines) {
        return lines == 0 ? 0.0f : firstLinePx + static_cast<float>(lines - 1) * lineAdvancePx;
    };

    std::vector<std::vector<int>> pens(raw.size());
    std::vector<int> widths(raw.size());
    int widest = 0;
    for (size_t l = 0; l < raw.size(); ++l) {
        widths[l] = m.Place(chars, raw[l].from, raw[l].to, &pens[l]);
        widest = std::max(widest, widths[l]);
    }
    layout.width = static_cast<float>(widest) * layout.unitsPerPixel;
    layout.height = blockHeightPx(raw.size()) * layout.unitsPerPixel;

    size_t shown = raw.size();
    const float heightPx = s.extents.y / layout.unitsPerPixel;
    // Lines go from the bottom up, possibly all of them; half a pixel of excess is tolerated.
    if (truncate && s.verticalOverflow == VerticalWrapMode::Truncate)
        while (shown > 0 && blockHeightPx(shown) > heightPx + 0.5f) --shown;

    // Lines and the block snap to whole pixels of the face so glyphs stay crisp.
    const float hFrac = HorizontalFraction(s.alignment);
    const float vFrac = VerticalFractionFromTop(s.alignment);
    // Y grows upwards. In a height of 100, a centred block of 68 leaves 32 free, so its top is at
    // 100 - 16 = 84. An overflowing block has negative free space and sticks out by the same
    // fraction.
    const float blockTopPx = heightPx - std::round((heightPx - blockHeightPx(shown)) * vFrac);
    for (size_t l = 0; l < shown; ++l) {
        TextLine line;
        line.firstGlyph = layout.glyphs.size();
        line.width = static_cast<float>(widths[l]) * layout.unitsPerPixel;
        // Each baseline is rounded from the common top, so rounding errors do not add up from line
        // to line.
        const float baselinePx = std::round(blockTopPx - static_cast<float>(face->ascent()) -
                                            static_cast<float>(l) * lineAdvancePx);
        const float leftPx = std::round((maxWidthPx - static_cast<float>(widths[l])) * hFrac);
        line.baseline = baselinePx * layout.unitsPerPixel;
        for (size_t i = raw[l].from; i < raw[l].to; ++i) {
            const char32_t c = chars[i];
            // Skipped control characters still own an entry in pens, which is why the index comes
            // from i and not from the glyph count.
            if (c < 0x20 && c != U'\t') continue;
            const float penPx = leftPx + static_cast<float>(pens[l][i - raw[l].from]);
            layout.glyphs.push_back({c, {penPx * layout.unitsPerPixel, line.baseline}});
        }
        line.glyphCount = layout.glyphs.size() - line.firstGlyph;
        layout.lines.push_back(line);
    }
    return layout;
}

}  // namespace

TextLayout TextGenerator::Layout(std::string_view text, const TextGenerationSettings& settings) {
    return LayoutImpl(text, settings, true, true);
}

float TextGenerator::PreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    return LayoutImpl(text, settings, false, false).width;
}

// Only the width of the extents can affect this result, since truncation is off.
float TextGenerator::PreferredHeight(std::string_view text,
                                     const TextGenerationSettings& settings) {
    return LayoutImpl(text, settings, true, false).height;
}

}  // namespace rc
