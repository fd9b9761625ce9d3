/*
 * Registers the loaders that turn image files into textures and sprites, and does the pixel work
 * of textures. A deferred texture keeps its encoded bytes until a caller asks for pixels, and
 * DecodeNow then replaces them once. Writes go through mutablePixels, which raises the version the
 * renderer watches.
 */
#include "engine/render/Texture.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/GpuResourceIds.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/SpriteAtlas.hpp"

namespace rc {

namespace {

// Clamping first makes out-of-range channels saturate instead of wrapping; 0.5 gives 127.5, which
// rounds to 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

[[maybe_unused]] const bool kLoadersRegistered = [] {
    Resources::RegisterLoader(
        typeid(Texture), {".png", ".jpg"},
        [](const std::filesystem::path& file, std::string_view) -> std::shared_ptr<Asset> {
            return LoadTextureFile(file);
        });
    // A sprite shares the texture of the same path, so an image used both ways is held
    // once.
    Resources::RegisterLoader(
        typeid(Sprite), {".png", ".jpg"},
        [](const std::filesystem::path&, std::string_view storePath) -> std::shared_ptr<Asset> {
            auto texture = Resources::Load<Texture>(storePath);
            // A failed texture load fails the sprite too, so no sprite without a texture is handed
            // out.
            if (!texture) return nullptr;
            return std::make_shared<Sprite>(std::move(texture));
        });
    RegisterSpriteAtlasLoaders();
    return true;
}();

}  // namespace

Texture::~Texture() {
    GpuResourceIds::Released(id_);
}

uint64_t Texture::NewId() {
    return GpuResourceIds::Next();
}

std::shared_ptr<Texture> Texture::Deferred(int width, int height, std::string encoded,
                                           std::string name) {
    auto texture = std::make_shared<Texture>();
    texture->width_ = width > 0 ? width : 0;
    texture->height_ = height > 0 ? height : 0;
    texture->encoded_ = std::move(encoded);
    texture->encodedName_ = std::move(name);
    // The version one Resize leaves on a new texture, so both ways of building start alike.
    texture->version_ = 1;
    return texture;
}

void Texture::DecodeNow() const {
    std::string error;
    auto image = DecodeImage(encoded_, &error);
    // The swap frees the buffer, and an empty encoded_ marks the image as decoded, so a bad image
    // is tried and logged once.
    std::string().swap(encoded_);
    if (image && image->width == width_ && image->height == height_) {
        pixels_ = std::move(image->pixels);
        return;
    }
    Log::Error(fmt::format("image \"{}\" is not usable: {}", encodedName_,
                           image ? "its size differs from its header's" : error));
    // Zeros of the promised size keep every index computed from width_ and height_ valid.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    // In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = pixels().data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Reached only for pixels inside the image, so a write outside does not raise the version.
    uint8_t* p = mutablePixels().data() + (static_cast<size_t>(y) * width_ + x) * 4;
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture::Fill(const Color& c) {
    const uint8_t rgba[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    auto& px = mutablePixels();
    for (size_t i = 0; i + 3 < px.size(); i += 4) std::copy(rgba, rgba + 4, px.begin() + i);
}

Sprite::Sprite(std::shared_ptr<Texture> t, float ppu) : texture(std::move(t)), pixelsPerUnit(ppu) {
    // Only the size is read, which leaves a deferred image undecoded; a null texture keeps the
    // default rect.
    if (texture)
        rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

}  // namespace rc
