#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.hpp"
#include "engine/core/Math.hpp"

namespace rc {

enum class TextureWrapMode { Clamp, Repeat };
enum class FilterMode { Point, Bilinear };

// An RGBA8 image kept on the CPU side; the renderer uploads it when `version` changes.
// Sprites, UI images and text labels all draw from textures. The store loads .png files
// as textures (and as sprites covering the whole image). A loaded image keeps its file's
// bytes and decodes them the first time its pixels are asked for, so headless runs, which
// never draw, never hold the pixels of the images they load.
class Texture : public Asset {
  public:
    Texture() = default;
    Texture(int width, int height) { Resize(width, height); }
    // A copy is a new texture to the renderer: it gets its own id.
    Texture(const Texture& o)
        : Asset(o),
          wrapMode(o.wrapMode),
          filterMode(o.filterMode),
          mipmaps(o.mipmaps),
          width_(o.width_),
          height_(o.height_),
          pixels_(o.pixels_),
          encoded_(o.encoded_),
          encodedName_(o.encodedName_),
          version_(o.version_) {}
    Texture& operator=(const Texture& o) {
        if (this != &o) {
            Asset::operator=(o);
            width_ = o.width_;
            height_ = o.height_;
            pixels_ = o.pixels_;
            encoded_ = o.encoded_;
            encodedName_ = o.encodedName_;
            version_ = (version_ > o.version_ ? version_ : o.version_) + 1;
            wrapMode = o.wrapMode;
            filterMode = o.filterMode;
            mipmaps = o.mipmaps;
        }
        return *this;
    }
    // Defined with the store's .png loader, so every user of textures links it.
    ~Texture() override;

    // A `width` x `height` texture whose pixels are the image file bytes `encoded`, decoded
    // on first use. Bytes that then do not decode to that size give one error line naming
    // `name` and clear pixels.
    static std::shared_ptr<Texture> Deferred(int width, int height, std::string encoded,
                                             std::string name);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const {
        Decode();
        return pixels_;
    }
    // Rows bottom-up, 4 bytes per pixel, as OpenGL expects.
    std::vector<uint8_t>& mutablePixels() {
        Decode();
        ++version_;
        return pixels_;
    }
    // Whether the pixels are in memory (false until a deferred image is first used).
    bool decoded() const { return encoded_.empty(); }
    void Resize(int width, int height) {
        encoded_.clear();
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
        ++version_;
    }
    uint64_t version() const { return version_; }
    // Never shared with another texture, alive or freed; the renderer's cache key.
    uint64_t id() const { return id_; }
    // The colour of pixel (x, y), counted from the bottom-left; clear outside the image.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Fills the whole image with one colour.
    void Fill(const Color& c);

    // How sampling outside 0..1 and between pixels behaves; applied whenever it is drawn.
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;
    FilterMode filterMode = FilterMode::Bilinear;
    // Whether the renderer keeps smaller copies to sample when the texture is drawn small
    // (a model's texture seen from afar), so it neither shimmers nor reads its texels
    // sparsely. A third more texture memory; UI images, drawn near their size, go without.
    bool mipmaps = false;

  private:
    void Decode() const {
        if (!encoded_.empty()) DecodeNow();
    }
    void DecodeNow() const;

    int width_ = 0, height_ = 0;
    // Filled from encoded_ on first use: the pixels stand for the same image before and
    // after, so decoding changes neither the version nor anything a caller can tell.
    mutable std::vector<uint8_t> pixels_;
    mutable std::string encoded_;
    std::string encodedName_;
    uint64_t version_ = 0;
    uint64_t id_ = NewId();

    static uint64_t NewId();
};

// A rectangle of a texture, in pixels, with the point that sits on the node's position.
// Many sprites may share one texture (an atlas page, see SpriteAtlas).
class Sprite : public Asset {
  public:
    Sprite() = default;
    // The whole texture, pivot in the centre.
    explicit Sprite(std::shared_ptr<Texture> t, float pixelsPerUnit = 100);
    std::shared_ptr<Texture> texture;
    Rect rect;  // pixels within the texture, from its bottom-left corner
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    // Nine-slice border in pixels from the rect's edges: x left, y bottom, z right, w top.
    // A sliced image keeps the border's size and stretches the middle.
    Vec4 border;
    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

// What the UI canvas hands to the renderer: triangles in screen pixels (origin
// bottom-left), already sorted front-most last.
struct UIVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

struct UIDrawBatch {
    const Texture* texture = nullptr;  // null: plain colour
    std::vector<UIVertex> vertices;    // three per triangle
    Rect clip;                         // scissor rectangle in screen pixels; empty: none
};

class UIDrawSink {
  public:
    virtual ~UIDrawSink() = default;
    // Called once per frame per camera-or-overlay layer, in drawing order.
    virtual void DrawUI(const std::vector<UIDrawBatch>& batches) = 0;
};

class Camera;

// The way the renderer asks for the UI while it draws a frame, so that canvases drawn
// with a camera land right after that camera's picture (and under the cameras that
// follow), and overlay canvases land on top of everything.
class UIDrawSource {
  public:
    virtual ~UIDrawSource() = default;
    // Hands the batches of the canvases that render with `camera` to `sink`; a null
    // camera asks for the screen-space overlay canvases, after the last camera.
    virtual void DrawCanvases(const Camera* camera, UIDrawSink& sink) = 0;
};

}  // namespace rc
