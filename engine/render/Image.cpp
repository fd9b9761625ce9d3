#include "engine/render/Image.hpp"

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <zlib.h>

#include <cstring>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Texture.hpp"

namespace rc {

namespace {

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
}

// The container named by the file's first bytes, for error lines.
const char* FormatName(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG")) return "PNG";
    if (bytes.starts_with("\xFF\xD8")) return "JPEG";
    if (bytes.starts_with("GIF8")) return "GIF";
    if (bytes.starts_with("BM")) return "BMP";
    if (bytes.starts_with("8BPS")) return "PSD";
    return "image";
}

}  // namespace

std::optional<std::pair<int, int>> ImageSize(std::string_view bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::pair<int, int>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("no bytes");
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return fail("too many bytes");
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                               static_cast<int>(bytes.size()), &w, &h, &channels))
        return fail(fmt::format("{} bytes with no image header that can be read", bytes.size()));
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
        return fail(fmt::format("{} x {} pixels is outside 1 to {} a side", w, h, kMaxImageSide));
    return std::pair(w, h);
}

// stb's inflater reads zeros past the end of a cut-off stream and goes on writing, so a
// broken PNG of a few hundred bytes can ask for gigabytes. The pixel stream is inflated here
// first, counting, into no more than a picture of that size can hold (16-bit RGBA, a filter
// byte a row, the interlaced passes' extra rows); one that does not end within it is refused.
bool PngStreamFits(std::string_view bytes, int width, int height) {
    std::string stream;
    size_t at = 8;  // past the signature
    // Every chunk must fit, the last one too: the decoder makes room for a chunk's length
    // before it reads it, so one at the end that claims a gigabyte asks for it.
    while (at + 8 <= bytes.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const size_t length = size_t{p[0]} << 24 | size_t{p[1]} << 16 | size_t{p[2]} << 8 | p[3];
        if (bytes.size() - at < 12 || length > bytes.size() - at - 12) return false;
        const std::string_view type = bytes.substr(at + 4, 4);
        if (type == "IDAT") stream.append(bytes.substr(at + 8, length));
        if (type == "IEND") break;
        at += 12 + length;
    }
    const uint64_t room = (uint64_t(width) * 8 + 8) * uint64_t(height) + 64;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    unsigned char scratch[1 << 14];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = scratch;
        z.avail_out = sizeof scratch;
        status = inflate(&z, Z_NO_FLUSH);
        if (z.total_out > room) status = Z_DATA_ERROR;
        if (status == Z_BUF_ERROR || (status == Z_OK && z.avail_in == 0 && z.avail_out != 0))
            status = Z_DATA_ERROR;  // the stream stops before its end
    }
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

std::optional<ImageData> DecodeImage(std::string_view bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ImageData> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    const auto size = ImageSize(bytes, error);
    if (!size) return std::nullopt;
    if (bytes.starts_with("\x89PNG") && !PngStreamFits(bytes, size->first, size->second))
        return fail(fmt::format("a {} x {} PNG of {} bytes whose pixel data is cut off or corrupt",
                                size->first, size->second, bytes.size()));
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    // stb's reason can be empty or left from probing another format: say what is known.
    if (!decoded)
        return fail(fmt::format("a {} x {} {} of {} bytes whose pixels do not decode",
                                size->first, size->second, FormatName(bytes), bytes.size()));
    ImageData image;
    image.width = w;
    image.height = h;
    const size_t row = static_cast<size_t>(w) * 4;
    image.pixels.resize(row * static_cast<size_t>(h));
    // stb gives rows top-down.
    for (int y = 0; y < h; ++y)
        std::memcpy(image.pixels.data() + static_cast<size_t>(h - 1 - y) * row,
                    decoded + static_cast<size_t>(y) * row, row);
    stbi_image_free(decoded);
    return image;
}

std::string EncodePng(int width, int height, const uint8_t* rgbaBottomUp, bool withAlpha) {
    if (width <= 0 || height <= 0 || !rgbaBottomUp) return {};
    const int comp = withAlpha ? 4 : 3;
    const size_t outRow = static_cast<size_t>(width) * static_cast<size_t>(comp);
    std::vector<uint8_t> topDown(outRow * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgbaBottomUp + static_cast<size_t>(height - 1 - y) * width * 4;
        uint8_t* dst = topDown.data() + static_cast<size_t>(y) * outRow;
        for (int x = 0; x < width; ++x)
            std::memcpy(dst + static_cast<size_t>(x) * comp, src + static_cast<size_t>(x) * 4,
                        static_cast<size_t>(comp));
    }
    std::string out;
    if (!stbi_write_png_to_func(&AppendBytes, &out, width, height, comp, topDown.data(),
                                static_cast<int>(outRow)))
        return {};
    return out;
}

bool WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgbaBottomUp,
              bool withAlpha) {
    const std::string png = EncodePng(width, height, rgbaBottomUp, withAlpha);
    if (png.empty()) {
        Log::Error(fmt::format("PNG \"{}\" not written: {} x {} pixels cannot be encoded",
                               file.string(), width, height));
        return false;
    }
    return Files::WriteAllTextAtomic(file, png);
}

std::shared_ptr<Texture> LoadTextureFile(const std::filesystem::path& file) {
    const auto size = Files::FileSize(file);
    if (size && *size > Resources::kMaxFileBytes) {
        Log::Error(fmt::format("image \"{}\" is {} bytes, more than the {} an asset may have",
                               file.string(), *size, Resources::kMaxFileBytes));
        return nullptr;
    }
    auto bytes = Files::ReadAllText(file);
    if (!bytes) {
        Log::Error(fmt::format("image \"{}\" cannot be read", file.string()));
        return nullptr;
    }
    std::string error;
    const auto header = ImageSize(*bytes, &error);
    if (!header) {
        Log::Error(fmt::format("image \"{}\" is not usable: {}", file.string(), error));
        return nullptr;
    }
    return Texture::Deferred(header->first, header->second, std::move(*bytes), file.string());
}

}  // namespace rc
