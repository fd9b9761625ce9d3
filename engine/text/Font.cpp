/*
 * Loads font files and finds the family name by walking the font's own tables. FromFile checks the
 * size and the leading tag, then has ReadFamilyName parse the bytes, and falls back to the file's
 * stem when that yields nothing. Offsets in the data are not relied on: number reads go through
 * Reader, and the name table and its strings are range-checked before they are cut out.
 */
#include "engine/text/Font.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <optional>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/text/Utf8.hpp"

namespace rc {

namespace {

// Big-endian reads that refuse to leave the data.
struct Reader {
    std::string_view data;
    std::optional<std::uint32_t> U(size_t at, int bytes) const {
        // Subtracting after the first test avoids an overflowing sum: with 12 bytes of data, 4
        // bytes at 10 are refused because only 2 remain.
        if (at > data.size() || static_cast<size_t>(bytes) > data.size() - at) return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | static_cast<unsigned char>(data[at + static_cast<size_t>(i)]);
        return v;
    }
};

// UTF-16BE to UTF-8; unpaired surrogates become U+FFFD.
std::string FromUtf16BE(std::string_view s) {
    std::string out;
    // An odd last byte is ignored.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        std::uint32_t u =
            static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1]);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < s.size()) {
            const std::uint32_t lo =
                static_cast<unsigned char>(s[i + 2]) << 8 | static_cast<unsigned char>(s[i + 3]);
            if (lo >= 0xDC00 && lo < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step below,
                // with the loop's own, passes both halves.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                i += 2;
                continue;
            }
        }
        // Only a surrogate without its partner gets here. The unit after it is not consumed and is
        // read on its own in the next turn.
        if (u >= 0xD800 && u < 0xE000) u = 0xFFFD;
        AppendUtf8(out, u);
    }
    return out;
}

// Mac Roman names: ASCII is all a family name uses in practice; the rest reads as U+FFFD.
std::string FromMacRoman(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (static_cast<unsigned char>(c) < 0x80)
            out += c;
        else
            AppendUtf8(out, 0xFFFD);
    }
    return out;
}

[[maybe_unused]] const bool kFontLoaderRegistered = [] {
    Resources::RegisterLoader(
        typeid(Font), {".ttf"},
        [](const std::filesystem::path& file, std::string_view) -> std::shared_ptr<Asset> {
            return Font::FromFile(file);
        });
    return true;
}();

}  // namespace

Font::~Font() = default;

std::string Font::ReadFamilyName(std::string_view sfnt) {
    const Reader r{sfnt};
    const auto numTables = r.U(4, 2);
    if (!numTables) return {};
    std::optional<std::uint32_t> nameOffset, nameLength;
    for (std::uint32_t t = 0; t < *numTables; ++t) {
        // Table records follow a 12-byte header, 16 bytes each, so the third starts at 44. A
        // record holds the tag, a checksum, the offset and the length.
        const size_t rec = 12 + static_cast<size_t>(t) * 16;
        // substr throws when it starts beyond the end; the min turns a record past the data into
        // an empty tag that matches nothing.
        if (sfnt.substr(std::min(rec, sfnt.size()), 4) == "name") {
            nameOffset = r.U(rec + 8, 4);
            nameLength = r.U(rec + 12, 4);
            break;
        }
    }
    // The offset is tested before it is subtracted, so the remaining length cannot wrap below
    // zero.
    if (!nameOffset || !nameLength || *nameOffset > sfnt.size() ||
        *nameLength > sfnt.size() - *nameOffset)
        return {};
    // From here offsets count from the table's start, and reads cannot stray into other tables.
    const Reader name{sfnt.substr(*nameOffset, *nameLength)};
    const auto count = name.U(2, 2);
    const auto storage = name.U(4, 2);
    if (!count || !storage) return {};

    // Best first: Windows Unicode in US English, any Windows Unicode, Unicode, Mac Roman.
    int bestRank = 0;
    std::string best;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const size_t rec = 6 + static_cast<size_t>(i) * 12;
        const auto platform = name.U(rec, 2), encoding = name.U(rec + 2, 2),
                   language = name.U(rec + 4, 2), nameId = name.U(rec + 6, 2),
                   length = name.U(rec + 8, 2), offset = name.U(rec + 10, 2);
        // The offset is the record's last field, so once it was read the other five hold values
        // too. Later records lie even further on, hence the break.
        if (!offset) break;
        if (*nameId != 1) continue;
        int rank = 0;
        if (*platform == 3 && (*encoding == 1 || *encoding == 10))
            rank = *language == 0x409 ? 4 : 3;
        else if (*platform == 0)
            rank = 2;
        else if (*platform == 1 && *encoding == 0)
            rank = 1;
        // Drops unsupported encodings, which rank 0, and lets the first of equally ranked names
        // win.
        if (rank <= bestRank) continue;
        const size_t at = static_cast<size_t>(*storage) + *offset;
        // Skipped before bestRank changes, so a lower-ranked name with a valid range can still be
        // chosen.
        if (at > name.data.size() || *length > name.data.size() - at) continue;
        const std::string_view raw = name.data.substr(at, *length);
        best = rank == 1 ? FromMacRoman(raw) : FromUtf16BE(raw);
        bestRank = rank;
    }
    return best;
}

std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file) {
    auto fail = [&](std::string_view why) -> std::shared_ptr<Font> {
        Log::Error(fmt::format("font \"{}\": {}", file.string(), why));
        return nullptr;
    };
    const auto size = Files::FileSize(file);
    if (!size) return fail("not a readable file");
    // Checked before reading, so an oversized file is never brought into memory.
    if (*size > Resources::kMaxFileBytes)
        return fail(fmt::format("{} bytes, more than the {} an asset may have", *size,
                                Resources::kMaxFileBytes));
    auto bytes = Files::ReadAllText(file);
    if (!bytes) return fail("cannot be read");
    const std::string_view tag = std::string_view(*bytes).substr(0, 4);
    // The explicit length is needed because this tag begins with a zero byte, where a plain
    // literal would end.
    if (tag != std::string_view("\0\1\0\0", 4) && tag != "true" && tag != "OTTO")
        return fail("not a TrueType or OpenType font");
    // Must come before the bytes are moved into the font below.
    std::string family = ReadFamilyName(*bytes);
    if (family.empty()) family = file.stem().string();
    return std::make_shared<Font>(std::move(*bytes), std::move(family));
}

}  // namespace rc
