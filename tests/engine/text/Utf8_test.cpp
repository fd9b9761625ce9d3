/*
 * Checks UTF-8 decoding case by case, with malformed input turned into U+FFFD, and that decoding
 * restores encoded text.
 */
#include "engine/text/Utf8.hpp"

#include <gtest/gtest.h>

namespace rc {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

TEST(Utf8Test, DecodesValidTextAndReplacesEachMalformedSequence) {
    // A rejected sequence gives one U+FFFD however many bytes it has, and decoding resumes after
    // it: E4 B8 Z gives U+FFFD, then Z.
    const DecodeCase cases[] = {
        {"ascii", "Road", U"Road"},
        {"two-byte", "\xC3\xA9", U"\u00E9"},
        {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", U"\u4E2D\u6587"},
        {"four-byte", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"truncated at end", "a\xE4\xB8", U"a\uFFFD"},
        {"truncated before ascii", "\xE4\xB8Z", U"\uFFFDZ"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"invalid lead", "\xFF!", U"\uFFFD!"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}

TEST(Utf8Test, EncodingRoundTripsAndRefusesSurrogates) {
    const std::u32string text = U"a\u00E9\u4E2D\U0001F600";
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
    EXPECT_EQ(EncodeUtf8(U"\xD800"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace rc
