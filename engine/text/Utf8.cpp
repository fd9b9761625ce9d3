/*
 * Converts between UTF-8 bytes and code points. Decoding reads a lead byte, folds in its
 * continuation bytes and validates the finished value, while encoding picks the byte count from
 * the value's size. Both directions substitute the replacement character for values that are not
 * valid code points.
 */
#include "engine/text/Utf8.hpp"

namespace rc {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char32_t>(lead);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0, minimum = 0;
        // The lead byte's high bits tell how many bytes follow. The minimum is the smallest value
        // that needs that length, so the overlong pair C0 80, which decodes to 0, is rejected
        // below.
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        } else {
            out += kReplacementCharacter;
            ++i;
            continue;
        }
        size_t j = i + 1;
        for (; j < text.size() && j <= i + static_cast<size_t>(extra); ++j) {
            const auto b = static_cast<unsigned char>(text[j]);
            if ((b & 0xC0) != 0x80) break;
            // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = cp << 6 | (b & 0x3F);
        }
        // A short sequence leaves j early. Since j is at least i + 1, even a rejected sequence
        // moves the loop forward.
        if (j != i + 1 + static_cast<size_t>(extra) || cp < minimum || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp < 0xE000)) {
            out += kReplacementCharacter;
            // Resume at the first byte that did not belong to the sequence.
            i = j;
            continue;
        }
        out += cp;
        i = j;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // 0xE9 becomes C3 A9: the top bits 3 join 0xC0, the low six bits 0x29 join 0x80.
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

}  // namespace rc
