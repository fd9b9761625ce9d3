/*
 * Opens fonts through SDL_ttf and caches their faces, glyph measurements and glyph pictures.
 * FontFace::Get asks the current context's FontLibrary, which keeps one entry per font with a copy
 * of its data, one atlas, and a face for each size and style asked for. Metrics and Image fill
 * per-character caches on first use, and Image hands the cut-out coverage to GlyphAtlas::Add. One
 * mutex shared by all libraries covers starting and stopping SDL_ttf and opening and closing
 * faces.
 */
#include "engine/text/FontFace.hpp"

#include <SDL2/SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/platform/Context.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {
// SDL_ttf counts its starts in a plain integer and opens every face on one FreeType library,
// which may not open or close two faces at once; a face once open is used by one engine only.
std::mutex& LibraryMutex() {
    // Not recursive: since destroying a face locks it, code holding it must not drop faces.
    static std::mutex mutex;
    return mutex;
}
}  // namespace

struct FontFace::State {
    TTF_Font* font = nullptr;
    // References to elements of an unordered_map survive rehashing, which lets Metrics and Image
    // return references into these maps.
    std::unordered_map<char32_t, GlyphMetrics> metrics;
    std::unordered_map<char32_t, GlyphImage> images;
    ~State() {
        if (!font) return;
        std::lock_guard lock(LibraryMutex());
        TTF_CloseFont(font);
    }
};

// Everything opened for one font. SDL_ttf reads glyph outlines from the font data lazily,
// so the data is copied here: a face never depends on how long the Font asset lives.
struct FontEntry {
    // Weak, so the cache does not keep a font alive and can tell when it has gone.
    std::weak_ptr<Font> font;
    std::string bytes;
    GlyphAtlas atlas;
    // Declared after bytes and atlas, so destroyed before them: a face reads from the one and
    // refers to the other.
    std::map<std::pair<int, FontStyle>, std::unique_ptr<FontFace>> faces;
    // Keeps the error to one line per font, however many sizes and styles fail.
    bool reportedFailure = false;
};

struct FontLibrary {
    // Each engine's library starts SDL_ttf once more and stops it once when it goes, so the
    // faces of one engine never outlive the library another still uses.
    FontLibrary() {
        std::unique_lock lock(LibraryMutex());
        if (TTF_Init() != 0) {
            // The text is copied while the lock is held, and the lock is released before logging.
            const std::string why = TTF_GetError();
            lock.unlock();
            Log::Error(fmt::format("text: SDL_ttf did not start: {}", why));
        } else {
            started = true;
        }
    }
    ~FontLibrary() {
        // Closes the faces while SDL_ttf is still running, and before the lock below, which
        // closing a face takes itself.
        entries.clear();
        std::lock_guard lock(LibraryMutex());
        if (started) TTF_Quit();
    }

    static FontLibrary& Get() { return Context::Current<FontLibrary>(); }

    FontFace* Face(const std::shared_ptr<Font>& font, int pixelSize, FontStyle style) {
        if (!font || !started) return nullptr;
        // Clamped before it becomes part of the key, so requests for 300 and 400 share one face.
        pixelSize = std::clamp(pixelSize, 1, FontFace::kMaxPixelSize);
        auto it = entries.find(font.get());
        // Entries are keyed by address, and a new font may be allocated where a dead one was. The
        // expired weak pointer exposes that, and the stale entry is replaced.
        if (it != entries.end() && it->second->font.expired()) {
            entries.erase(it);
            it = entries.end();
        }
        if (it == entries.end()) {
            // Adding a font is also the moment when entries of other dead fonts are swept out.
            std::erase_if(entries, [](const auto& e) { return e.second->font.expired(); });
            auto entry = std::make_unique<FontEntry>();
            entry->font = font;
            entry->bytes = font->bytes();
            it = entries.emplace(font.get(), std::move(entry)).first;
        }
        FontEntry& entry = *it->second;
        // Inserts an empty slot when the face is new; it is filled on success and erased on
        // failure.
        auto& slot = entry.faces[{pixelSize, style}];
        if (slot) return slot.get();

        // SDL does not copy this memory, so it must be the entry's own bytes, which outlive the
        // face.
        SDL_RWops* rw =
            SDL_RWFromConstMem(entry.bytes.data(), static_cast<int>(entry.bytes.size()));
        TTF_Font* ttf = nullptr;
        if (rw) {
            std::lock_guard lock(LibraryMutex());
            // The 1 passes ownership of rw to SDL_ttf, which closes it, even when opening fails.
            ttf = TTF_OpenFontRW(rw, 1, pixelSize);
        }
        if (!ttf) {
            if (!entry.reportedFailure)
                Log::Error(fmt::format("text: font \"{}\" cannot be opened: {}", font->path(),
                                       TTF_GetError()));
            entry.reportedFailure = true;
            // Leaves `slot` dangling, so the function returns without touching it again. A later
            // request tries to open the face anew.
            entry.faces.erase({pixelSize, style});
            return nullptr;
        }
        int ttfStyle = TTF_STYLE_NORMAL;
        if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic)
            ttfStyle |= TTF_STYLE_BOLD;
        if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic)
            ttfStyle |= TTF_STYLE_ITALIC;
        TTF_SetFontStyle(ttf, ttfStyle);
        auto state = std::make_unique<FontFace::State>();
        state->font = ttf;
        // make_unique cannot reach the private constructor; this struct can, as a friend.
        slot.reset(new FontFace(std::move(state), entry.atlas, pixelSize, style));
        return slot.get();
    }

    bool started = false;
    unsigned long long generation = 0;
    std::unordered_map<const Font*, std::unique_ptr<FontEntry>> entries;
};

FontFace* FontFace::Get(const std::shared_ptr<Font>& font, int pixelSize, FontStyle style) {
    return FontLibrary::Get().Face(font, pixelSize, style);
}

// Every face pointer and glyph texture pointer handed out earlier dangles after this; the raised
// generation tells their holders.
void FontFace::ClearCache() {
    FontLibrary::Get().entries.clear();
    ++FontLibrary::Get().generation;
}

unsigned long long FontFace::cacheGeneration() {
    return FontLibrary::Get().generation;
}

FontFace::FontFace(std::unique_ptr<State> state, GlyphAtlas& atlas, int pixelSize, FontStyle style)
    : state_(std::move(state)), atlas_(atlas), pixelSize_(pixelSize), style_(style) {
    // Reads through state_, since the parameter has been moved from.
    ascent_ = TTF_FontAscent(state_->font);
    descent_ = TTF_FontDescent(state_->font);
    lineSkip_ = TTF_FontLineSkip(state_->font);
}

// Defined here because unique_ptr needs the complete State to delete it.
FontFace::~FontFace() = default;

bool FontFace::HasGlyph(char32_t c) const {
    return TTF_GlyphIsProvided32(state_->font, static_cast<Uint32>(c)) != 0;
}

const GlyphMetrics& FontFace::Metrics(char32_t c) {
    auto it = state_->metrics.find(c);
    if (it != state_->metrics.end()) return it->second;
    GlyphMetrics m;
    // A failed measurement is stored as zeros, so it is not repeated, and Image then sees an empty
    // ink box and draws nothing.
    if (TTF_GlyphMetrics32(state_->font, static_cast<Uint32>(c), &m.minX, &m.maxX, &m.minY, &m.maxY,
                           &m.advance) != 0)
        m = {};
    return state_->metrics.emplace(c, m).first->second;
}

int FontFace::Kerning(char32_t left, char32_t right) const {
    return TTF_GetFontKerningSizeGlyphs32(state_->font, static_cast<Uint32>(left),
                                          static_cast<Uint32>(right));
}

// Empty results are cached as well, so a space or a glyph that could not be rendered is not
// attempted at each draw.
const GlyphImage& FontFace::Image(char32_t c) {
    auto it = state_->images.find(c);
    if (it != state_->images.end()) return it->second;
    GlyphImage image;
    const GlyphMetrics m = Metrics(c);
    SDL_Surface* rendered = m.maxX > m.minX && m.maxY > m.minY
                                ? TTF_RenderGlyph32_Blended(state_->font, static_cast<Uint32>(c),
                                                            SDL_Color{255, 255, 255, 255})
                                : nullptr;
    // RGBA32 fixes the byte order in memory, which puts alpha at offset 3 on any platform.
    SDL_Surface* rgba =
        rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (rgba) {
        // SDL_ttf draws a glyph with the pen at x = max(0, -minX) and the baseline `ascent`
        // rows from the top; the ink box of the metrics is cut out of that.
        const int penX = std::max(0, -m.minX);
        // With minX -2 and maxX 9 the pen is at 2 and columns 0 to 11 are cut. With ascent 20,
        // maxY 14 and minY -4, rows 6 to 24 are cut, and the box's bottom is 20 - 24 = -4, minY
        // again. The clamps keep the cut within the surface.
        const int x0 = std::clamp(penX + m.minX, 0, rgba->w);
        const int x1 = std::clamp(penX + m.maxX, 0, rgba->w);
        const int y0 = std::clamp(ascent_ - m.maxY, 0, rgba->h);
        const int y1 = std::clamp(ascent_ - m.minY, 0, rgba->h);
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0 && SDL_LockSurface(rgba) == 0) {
            // Packed without gaps, as Add expects; the surface's own rows may be padded, so they
            // are stepped by pitch.
            std::vector<unsigned char> coverage(static_cast<size_t>(w) * static_cast<size_t>(h));
            const auto* pixels = static_cast<const unsigned char*>(rgba->pixels);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    coverage[static_cast<size_t>(y * w + x)] =
                        pixels[static_cast<size_t>((y0 + y) * rgba->pitch + (x0 + x) * 4 + 3)];
            SDL_UnlockSurface(rgba);
            const auto [page, px] = atlas_.Add(w, h, coverage.data());
            // Without a page, because the glyph is too large for one, the image keeps its null
            // texture.
            if (page) {
                const auto size = static_cast<float>(GlyphAtlas::kPageSize);
                image.texture = page;
                image.uv = {px.x / size, px.y / size, px.width / size, px.height / size};
                image.box = {static_cast<float>(x0 - penX), static_cast<float>(ascent_ - y1),
                             static_cast<float>(w), static_cast<float>(h)};
            }
        }
        SDL_FreeSurface(rgba);
    }
    return state_->images.emplace(c, image).first->second;
}

std::pair<const Texture*, Rect> GlyphAtlas::Add(int width, int height,
                                                const unsigned char* coverage) {
    // The spare column and row on the right and top keep filtering from picking up a neighbour; a
    // 10 x 12 glyph takes 11 x 13. The largest side that fits is therefore 1023.
    const int w = width + kPadding, h = height + kPadding;
    if (w > kPageSize || h > kPageSize) return {nullptr, {}};
    // Starts a new shelf above the tallest slot of the current one: at x 1020 a slot 11 wide would
    // reach 1031, past 1024.
    if (pages_.empty() || shelfX_ + w > kPageSize) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    // Tested after the shelf change, which may itself have moved the shelf too high for this
    // glyph.
    if (pages_.empty() || shelfY_ + h > kPageSize) {
        auto fresh = std::make_unique<Texture>(kPageSize, kPageSize);
        // White everywhere, so filtering at a glyph's edge blends towards transparent white
        // rather than darkening the outline.
        auto& blank = fresh->mutablePixels();
        for (size_t i = 0; i < blank.size(); i += 4) blank[i] = blank[i + 1] = blank[i + 2] = 255;
        pages_.push_back(std::move(fresh));
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    Texture& page = *pages_.back();
    // Raises the page's version, so the renderer uploads it again with the new glyph.
    auto& pixels = page.mutablePixels();
    // Coverage rows run top-down; texture rows bottom-up, so the glyph's top row lands on
    // the highest texture row of its slot.
    for (int y = 0; y < height; ++y) {
        // For a glyph 12 high on a shelf at 40, y 0 goes to row 51 and y 11 to row 40.
        const int row = shelfY_ + height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const size_t at =
                (static_cast<size_t>(row) * kPageSize + static_cast<size_t>(shelfX_ + x)) * 4;
            // Only alpha is written; the colour stays the white the page was filled with.
            pixels[at + 3] = coverage[static_cast<size_t>(y * width + x)];
        }
    }
    const Rect placed{static_cast<float>(shelfX_), static_cast<float>(shelfY_),
                      static_cast<float>(width), static_cast<float>(height)};
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    // The page is held by unique_ptr, so its address stays the same when pages_ grows.
    return {&page, placed};
}

}  // namespace rc
