#pragma once

#include <string>
#include <string_view>

namespace rc {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Code points of UTF-8 text. Malformed input (stray continuation bytes, truncated or
// overlong sequences, surrogates, values past U+10FFFF) decodes to U+FFFD, one per bad
// sequence, so a label shows where its text was damaged instead of dropping the rest.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace rc
