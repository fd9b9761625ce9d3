#pragma once

#include <memory>

#include "engine/core/Math.hpp"
#include "engine/render/Texture.hpp"
#include "engine/text/Font.hpp"

namespace rc {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// Glyph measurements in whole pixels at a face's size: the ink box relative to the pen
// position on the baseline (y up) and the pen advance.
struct GlyphMetrics {
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    int advance = 0;
};

// Where a rasterised glyph sits in the font's glyph atlas.
struct GlyphImage {
    const Texture* texture = nullptr;  // null: no ink (a space), nothing to draw
    Rect uv;                           // in the atlas page, 0..1, v up
    Rect box;                          // pixels relative to the pen position, y up
};

class GlyphAtlas;

// A font opened at one pixel size and style through SDL_ttf. Measuring never rasterises;
// `Image` rasterises a glyph the first time it is drawn and keeps it in an atlas shared by
// every size and style of the font, so the labels of one font batch into few textures.
// Faces are owned by a process-wide cache and live as long as their font does: look them
// up again rather than keeping the pointer beyond the font's life.
class FontFace {
  public:
    // Largest size glyphs are rasterised at; larger text is drawn scaled from this size.
    static constexpr int kMaxPixelSize = 300;

    // The face for `font` at `pixelSize` (clamped to 1..kMaxPixelSize); null, with one error
    // line for the font, when SDL_ttf cannot open its data.
    static FontFace* Get(const std::shared_ptr<Font>& font, int pixelSize,
                         FontStyle style = FontStyle::Normal);
    // Drops every face and atlas page; tests use it to start from a clean state.
    static void ClearCache();
    // Changes whenever ClearCache runs, so holders of face pointers know to look again.
    static unsigned long long cacheGeneration();

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int pixelSize() const { return pixelSize_; }
    FontStyle style() const { return style_; }
    // Pixels above the baseline (positive) and below it (negative), and the distance from
    // one baseline to the next.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int lineSkip() const { return lineSkip_; }

    bool HasGlyph(char32_t c) const;
    // Glyphs the font lacks measure and draw as its missing-glyph box.
    const GlyphMetrics& Metrics(char32_t c);
    int Kerning(char32_t left, char32_t right) const;
    const GlyphImage& Image(char32_t c);

    struct State;

  private:
    friend struct FontLibrary;
    FontFace(std::unique_ptr<State> state, GlyphAtlas& atlas, int pixelSize, FontStyle style);

    std::unique_ptr<State> state_;
    GlyphAtlas& atlas_;
    int pixelSize_;
    FontStyle style_;
    int ascent_ = 0, descent_ = 0, lineSkip_ = 0;
};

// The glyph pages of one font: RGBA textures, white with the glyph coverage in alpha, filled
// shelf by shelf. A page that is full stays as it is and a new one is opened.
class GlyphAtlas {
  public:
    static constexpr int kPageSize = 1024;
    static constexpr int kPadding = 1;

    // Copies a `width` x `height` coverage bitmap (rows top-down, one byte a pixel) into a
    // page; returns the page and the pixel rectangle it occupies (rows bottom-up).
    std::pair<const Texture*, Rect> Add(int width, int height, const unsigned char* coverage);
    size_t pageCount() const { return pages_.size(); }
    const Texture& page(size_t index) const { return *pages_[index]; }

  private:
    std::vector<std::unique_ptr<Texture>> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace rc
