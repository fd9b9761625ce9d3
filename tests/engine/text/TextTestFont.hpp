#pragma once

#include <memory>
#include <string>

#include "engine/text/Font.hpp"

namespace rc::test {

// The committed CJK subset of WenQuanYi Micro Hei (tests/fixtures/fonts; made by
// tools/font_subset): printable ASCII and the Chinese characters the tests write.
inline std::shared_ptr<Font> LoadTestFont() {
    static std::shared_ptr<Font> font =
        Font::FromFile(std::string(ROADCHASE_TEST_FIXTURES) + "/fonts/wqy-microhei-subset.ttf");
    return font;
}

}  // namespace rc::test
