#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rc {

class Texture;

// Decoded RGBA8 pixels, rows bottom-up (the order of textures and of glReadPixels).
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Images wider or taller than this are refused before they are decoded.
inline constexpr int kMaxImageSide = 8192;

// The width and height an image file's header gives, when they are within the limit;
// nullopt and a reason in `error` otherwise. Reads the header only.
std::optional<std::pair<int, int>> ImageSize(std::string_view bytes, std::string* error);
// PNG (or JPEG, BMP, TGA: whatever stb_image reads). Nullopt and a reason in `error` when
// the bytes are not a usable image.
std::optional<ImageData> DecodeImage(std::string_view bytes, std::string* error);
// PNG bytes of `width` x `height` RGBA8 pixels given bottom-up; without alpha the alpha
// channel is dropped, as screenshots want.
std::string EncodePng(int width, int height, const uint8_t* rgbaBottomUp, bool withAlpha);
// Writes a PNG file atomically; logs and returns false on failure.
bool WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgbaBottomUp,
              bool withAlpha);
// A texture from an image file; null with one error line naming the file when the file is
// missing, too large for the store or has no image header. The pixels are decoded when
// first used (see Texture); a file whose body then proves broken logs then and is clear.
std::shared_ptr<Texture> LoadTextureFile(const std::filesystem::path& file);

}  // namespace rc
