#include "engine/audio/AudioClip.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool Read(std::ifstream& in, unsigned char* out, std::streamsize n) {
    in.read(reinterpret_cast<char*>(out), n);
    return in.gcount() == n;
}

struct WavFormat {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
};

[[maybe_unused]] const bool kLoaderRegistered = [] {
    Resources::RegisterLoader(
        typeid(AudioClip), {".wav"},
        [](const std::filesystem::path& file, std::string_view) -> std::shared_ptr<Asset> {
            return AudioClip::FromWavFile(file);
        });
    return true;
}();

}  // namespace

AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::FromWavFile(const std::filesystem::path& file) {
    auto fail = [&](std::string_view why) -> std::shared_ptr<AudioClip> {
        Log::Error(fmt::format("audio clip \"{}\": {}", file.string(), why));
        return nullptr;
    };
    const auto fileSize = Files::FileSize(file);
    if (!fileSize) return fail("not a readable file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be opened");

    std::array<unsigned char, 12> riff{};
    if (!Read(in, riff.data(), 12) ||
        std::string_view(reinterpret_cast<char*>(riff.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(riff.data()) + 8, 4) != "WAVE")
        return fail("not a RIFF/WAVE file");

    std::optional<WavFormat> format;
    std::optional<std::uint64_t> dataBytes;
    std::uint64_t offset = 12;
    std::array<unsigned char, 8> header{};
    while (!(format && dataBytes) && offset + 8 <= *fileSize) {
        if (!Read(in, header.data(), 8)) break;
        offset += 8;
        const std::string_view id(reinterpret_cast<char*>(header.data()), 4);
        const std::uint64_t size = U32(header.data() + 4);
        const std::uint64_t remaining = *fileSize - offset;
        std::uint64_t consumed = 0;
        if (id == "fmt ") {
            std::array<unsigned char, 16> f{};
            if (size < 16 || size > remaining || !Read(in, f.data(), 16))
                return fail("its \"fmt \" chunk is cut short");
            consumed = 16;
            format = WavFormat{U16(f.data() + 2), U32(f.data() + 4), U32(f.data() + 8)};
        } else if (id == "data") {
            // A file cut short plays what it has.
            dataBytes = std::min(size, remaining);
        }
        // Chunk bodies are padded to an even length.
        const std::uint64_t body = size + (size & 1);
        if (body >= remaining) break;
        in.seekg(static_cast<std::streamoff>(body - consumed), std::ios::cur);
        offset += body;
    }
    if (!format) return fail("it has no \"fmt \" chunk");
    if (!dataBytes) return fail("it has no \"data\" chunk");
    if (format->channels == 0 || format->sampleRate == 0 || format->byteRate == 0)
        return fail("its format gives no channels, sample rate or byte rate");
    if (format->sampleRate > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        return fail("its sample rate is out of range");

    const std::uint64_t samples = *dataBytes * format->sampleRate / format->byteRate;
    if (samples > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return fail("it has more samples than a clip can hold");
    const float length =
        static_cast<float>(static_cast<double>(samples) / static_cast<double>(format->sampleRate));
    return std::make_shared<AudioClip>(length, static_cast<int>(format->sampleRate),
                                       format->channels, static_cast<int>(samples));
}

}  // namespace rc
