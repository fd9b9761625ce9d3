/*
 * Builds audio clips from file headers alone: no sound is decoded, only the rate, channel count
 * and sample count are worked out. The WAVE reader walks the chunks until it has the format and
 * the data size; the Ogg reader checks the first page, then hops from page to page for the highest
 * granule position. Both refuse values that do not fit the clip's int fields and log one error per
 * refused file. A loader registered during static initialization picks the reader by extension.
 */
#include "engine/audio/AudioClip.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

// Assembles a little-endian value byte by byte, so neither the host's byte order nor the alignment
// of p matters: 44 AC 00 00 in hex gives 44100. The casts come before the shifts because a high
// byte shifted by 24 would not fit a signed int.
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// A short read counts as failure; it also leaves the stream in a failed state, so later reads fail
// as well.
bool Read(std::ifstream& in, unsigned char* out, std::streamsize n) {
    in.read(reinterpret_cast<char*>(out), n);
    return in.gcount() == n;
}

struct WavFormat {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    // Bytes per second over all channels together; it turns the data size into a playing time.
    std::uint32_t byteRate = 0;
};

std::uint64_t U64(const unsigned char* p) {
    return static_cast<std::uint64_t>(U32(p)) | static_cast<std::uint64_t>(U32(p + 4)) << 32;
}

// One Ogg page header: the fixed 27 bytes and the lacing table that sizes the body.
struct OggPage {
    unsigned char flags = 0;
    std::uint64_t granule = 0;
    std::uint32_t serial = 0;
    std::vector<unsigned char> lacing;
    // The body is as long as the sum of the lacing values, at most 255 entries of 255, or 65025
    // bytes.
    std::uint64_t bodySize() const {
        std::uint64_t n = 0;
        for (unsigned char l : lacing) n += l;
        return n;
    }
};

// Reads the page header at the stream's position; nullopt at the end of the file or where
// the bytes are not an Ogg page.
std::optional<OggPage> ReadOggPage(std::ifstream& in) {
    std::array<unsigned char, 27> h{};
    if (!Read(in, h.data(), 27)) return std::nullopt;
    // Byte 4 is the version of the page structure; only version 0 has the layout read below.
    if (std::string_view(reinterpret_cast<char*>(h.data()), 4) != "OggS" || h[4] != 0)
        return std::nullopt;
    OggPage page;
    page.flags = h[5];
    page.granule = U64(h.data() + 6);
    page.serial = U32(h.data() + 14);
    // Byte 26 counts the lacing entries that follow the fixed part. Once they are read the stream
    // stands on the first body byte, which callers rely on when they read or skip the body.
    page.lacing.resize(h[26]);
    if (!page.lacing.empty() &&
        !Read(in, page.lacing.data(), static_cast<std::streamsize>(page.lacing.size())))
        return std::nullopt;
    return page;
}

// The granule value of a page on which no packet ends. It must be kept out of the maximum, since
// it is larger than any real position.
constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};

// The variable exists only so that its initializer runs the registration.
[[maybe_unused]] const bool kAudioClipLoaderRegistered = [] {
    Resources::RegisterLoader(
        typeid(AudioClip), {".wav", ".ogg"},
        [](const std::filesystem::path& file, std::string_view) -> std::shared_ptr<Asset> {
            if (file.extension() == ".ogg") return AudioClip::FromOggFile(file);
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
    // At each turn offset matches the stream position and does not exceed the file size, so the
    // subtraction for the remaining bytes cannot wrap. The chunks may come in either order, and
    // the walk ends as soon as both are known.
    while (!(format && dataBytes) && offset + 8 <= *fileSize) {
        if (!Read(in, header.data(), 8)) break;
        offset += 8;
        const std::string_view id(reinterpret_cast<char*>(header.data()), 4);
        const std::uint64_t size = U32(header.data() + 4);
        const std::uint64_t remaining = *fileSize - offset;
        // How much of the chunk body has been read already, so that the seek below skips only the
        // rest: a "fmt " chunk of 18 bytes has 16 consumed and 2 skipped.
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
        // A body that reaches the end of the file leaves no room for another chunk; what was found
        // so far is judged after the loop.
        if (body >= remaining) break;
        in.seekg(static_cast<std::streamoff>(body - consumed), std::ios::cur);
        offset += body;
    }
    if (!format) return fail("it has no \"fmt \" chunk");
    if (!dataBytes) return fail("it has no \"data\" chunk");
    // Byte rate and sample rate are divisors below, so zeros have to be turned away first.
    if (format->channels == 0 || format->sampleRate == 0 || format->byteRate == 0)
        return fail("its format gives no channels, sample rate or byte rate");
    if (format->sampleRate > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        return fail("its sample rate is out of range");

    // The byte rate covers all channels, so this gives samples per channel: 352800 bytes at 44100
    // Hz and 176400 bytes per second are 88200 samples, or 2 seconds. Multiplying first keeps the
    // precision, and the product of a 32-bit size and a 31-bit rate fits 64 bits.
    const std::uint64_t samples = *dataBytes * format->sampleRate / format->byteRate;
    if (samples > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return fail("it has more samples than a clip can hold");
    const float length =
        static_cast<float>(static_cast<double>(samples) / static_cast<double>(format->sampleRate));
    auto clip = std::make_shared<AudioClip>(length, static_cast<int>(format->sampleRate),
                                            format->channels, static_cast<int>(samples));
    clip->setFile(file);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromOggFile(const std::filesystem::path& file) {
    auto fail = [&](std::string_view why) -> std::shared_ptr<AudioClip> {
        Log::Error(fmt::format("audio clip \"{}\": {}", file.string(), why));
        return nullptr;
    };
    const auto fileSize = Files::FileSize(file);
    if (!fileSize) return fail("not a readable file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be opened");

    const auto first = ReadOggPage(in);
    if (!first) return fail("not an Ogg file");
    // Flag 0x02 marks the page that begins a logical stream.
    if (!(first->flags & 0x02)) return fail("its first page does not begin a stream");
    // The identification header is the whole first packet of a Vorbis stream.
    std::array<unsigned char, 30> id{};
    // Checking the body size first keeps the read inside this page and the later subtraction from
    // wrapping.
    if (first->bodySize() < id.size() || !Read(in, id.data(), id.size()))
        return fail("its first page is cut short");
    // Packet type 1 followed by "vorbis" identifies the header; the version is at byte 7, the
    // channel count at 11 and the sample rate at 12.
    if (id[0] != 0x01 || std::string_view(reinterpret_cast<char*>(id.data()) + 1, 6) != "vorbis")
        return fail("it does not hold a Vorbis stream");
    const unsigned channels = id[11];
    const std::uint32_t rate = U32(id.data() + 12);
    if (U32(id.data() + 7) != 0 || channels == 0 || rate == 0)
        return fail("its Vorbis header gives no version 0, channels or sample rate");
    if (rate > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        return fail("its sample rate is out of range");
    // Skips what is left of the first page, so that the loop starts on a page header.
    in.seekg(static_cast<std::streamoff>(first->bodySize() - id.size()), std::ios::cur);

    // The granule position of a page is the sample count decoded once its last packet is;
    // the stream's last one is its length. Pages of other logical streams are skipped; a
    // page cut short by the end of the file, and whatever follows the stream's last page,
    // do not count.
    std::uint64_t samples = kNoGranule;
    while (const auto page = ReadOggPage(in)) {
        const auto at = static_cast<std::uint64_t>(in.tellg());
        // A failed tellg gives -1, which the cast turns into a huge number, so the first test
        // catches that too and guards the subtraction after it.
        if (at > *fileSize || page->bodySize() > *fileSize - at) break;
        // The first real granule replaces the marker and later ones can only raise it: pages at 0,
        // 4096 and 8192 give 8192.
        if (page->serial == first->serial && page->granule != kNoGranule)
            samples = samples == kNoGranule ? page->granule : std::max(samples, page->granule);
        // Flag 0x04 ends a logical stream; the serial is compared so that the end of another
        // stream does not stop the scan.
        if ((page->flags & 0x04) && page->serial == first->serial) break;
        in.seekg(static_cast<std::streamoff>(page->bodySize()), std::ios::cur);
        if (!in) break;
    }
    if (samples == kNoGranule) return fail("it has no audio pages");
    if (samples > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return fail("it has more samples than a clip can hold");
    const float length =
        static_cast<float>(static_cast<double>(samples) / static_cast<double>(rate));
    auto clip = std::make_shared<AudioClip>(length, static_cast<int>(rate),
                                            static_cast<int>(channels), static_cast<int>(samples));
    clip->setFile(file);
    return clip;
}

}  // namespace rc
