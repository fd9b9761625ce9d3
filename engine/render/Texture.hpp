#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Asset.hpp"
#include "engine/core/Math.hpp"

namespace rc {

// An RGBA8 image kept on the CPU side; the renderer uploads it when `version` changes.
// Sprites, UI images and text labels all draw from textures.
class Texture : public Asset {
public:
    Texture() = default;
    Texture(int width, int height) { Resize(width, height); }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Rows bottom-up, 4 bytes per pixel, as OpenGL expects.
    std::vector<uint8_t>& mutablePixels() {
        ++version_;
        return pixels_;
    }
    void Resize(int width, int height) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
        ++version_;
    }
    uint64_t version() const { return version_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 0;
};

// A rectangle of a texture, in pixels, with the point that sits on the node's position.
class Sprite : public Asset {
public:
    std::shared_ptr<Texture> texture;
    Rect rect;          // pixels within the texture
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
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

}  // namespace rc
