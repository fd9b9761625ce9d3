/*
 * Checks how text is measured, wrapped, aligned and rasterised, using the small test font. The
 * fixture loads the font and a 32-pixel FontFace, and Settings builds layouts at that same size,
 * so expected positions can be computed from the face's own metrics. Layouts are judged by their
 * lines and glyph pens, while the atlas test reads texture pixels directly. Values taken from
 * face_ describe a layout only while it uses size 32 at the default scale.
 */
#include "engine/text/TextGenerator.hpp"

#include <gtest/gtest.h>

#include "engine/platform/Log.hpp"
#include "engine/text/TextTestFont.hpp"
#include "engine/text/Utf8.hpp"

namespace rc {
namespace {

class TextGeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        font_ = test::LoadTestFont();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests may use font_
        // and face_ without checking them.
        ASSERT_TRUE(font_) << "the committed test font is missing";
        face_ = FontFace::Get(font_, 32);
        ASSERT_NE(face_, nullptr);
    }

    TextGenerationSettings Settings(Vec2 extents, TextAnchor alignment = TextAnchor::UpperLeft) {
        TextGenerationSettings s;
        s.font = font_;
        s.fontSize = 32;
        s.extents = extents;
        s.alignment = alignment;
        return s;
    }

    // The characters of each laid-out line, as UTF-8.
    static std::vector<std::string> Lines(const TextLayout& layout) {
        std::vector<std::string> out;
        for (const auto& line : layout.lines) {
            std::u32string chars;
            // A line is a range of the shared glyph array; a blank line has a count of zero and
            // gives an empty string.
            for (size_t i = 0; i < line.glyphCount; ++i)
                chars += layout.glyphs[line.firstGlyph + i].character;
            out.push_back(EncodeUtf8(chars));
        }
        return out;
    }

    float Advance(char32_t c) { return static_cast<float>(face_->Metrics(c).advance); }

    std::shared_ptr<Font> font_;
    FontFace* face_ = nullptr;
};

TEST_F(TextGeneratorTest, ChineseGlyphsAreFullWidthAndMeasureAsTheSumOfTheirAdvances) {
    const float ideograph = Advance(U'中');
    EXPECT_EQ(ideograph, 32) << "CJK ideographs fill the em square";
    for (char32_t c : U"文字体测试你好") EXPECT_EQ(Advance(c), ideograph) << static_cast<int>(c);
    EXPECT_TRUE(face_->HasGlyph(U'中'));
    EXPECT_FALSE(face_->HasGlyph(U'龍')) << "the subset holds only the characters the tests use";

    // The text is 4 x 32 = 128 wide and the extents are only 10, so the preferred width must
    // ignore wrapping.
    EXPECT_FLOAT_EQ(TextGenerator::PreferredWidth("中文字体", Settings({10, 10})), 4 * ideograph);
    // Kerning counts for H-i and i-中. None is added between 中 and 文, so the sum holds only if that
    // pair has none.
    const float mixed = Advance(U'H') + Advance(U'i') + face_->Kerning(U'H', U'i') +
                        face_->Kerning(U'i', U'中') + 2 * ideograph;
    EXPECT_FLOAT_EQ(TextGenerator::PreferredWidth("Hi中文", Settings({10, 10})), mixed);
    // Descent is negative, below the baseline, so subtracting it adds its depth to the ascent.
    EXPECT_FLOAT_EQ(TextGenerator::PreferredHeight("中文", Settings({1000, 10})),
                    static_cast<float>(face_->ascent() - face_->descent()));
}

TEST_F(TextGeneratorTest, MeasuresAtTheScreenSizeAndReportsLayoutUnits) {
    auto s = Settings({1000, 100});
    s.fontSize = 40;
    s.scaleFactor = 0.5f;
    const TextLayout layout = TextGenerator::Layout("中文字", s);
    ASSERT_NE(layout.face, nullptr);
    EXPECT_EQ(layout.face->pixelSize(), 20) << "40 units on a half-size canvas are 20 pixels";
    EXPECT_FLOAT_EQ(layout.unitsPerPixel, 2);
    // Three advances of 20 pixels are 60 pixels, and two units per pixel make that 120 units.
    EXPECT_FLOAT_EQ(layout.width, 3 * 2.0f * layout.face->Metrics(U'中').advance);
}

// Giving the width as a sample text keeps a case independent of the font's numbers.
struct WrapCase {
    const char* name;
    const char* text;
    const char* widthOf;  // the line is as wide as this text, plus half a unit
    std::vector<std::string> lines;
};

TEST_F(TextGeneratorTest, WrapsLikeALabel) {
    // In the punctuation case two characters fit, but ， may not begin a line, so 好 moves down with
    // it and the first line keeps only 你. In the bracket case （ may not end the first line; then ）
    // may not start one, so 界 goes down with it.
    const WrapCase cases[] = {
        {"chinese breaks between any two characters",
         "你好世界测试",
         "你好世",
         {"你好世", "界测试"}},
        {"closing punctuation never starts a line", "你好，世界", "你好", {"你", "好，", "世界"}},
        {"opening brackets stay with what follows",
         "你好（世界）",
         "你好（",
         {"你好", "（世", "界）"}},
        {"words wrap at spaces, which hang at the line end",
         "hello world foo",
         "hello world",
         {"hello world ", "foo"}},
        {"a word wider than the line breaks between letters",
         "abcdefabcdefab",
         "abcdef",
         {"abcdef", "abcdef", "ab"}},
        {"explicit breaks, CR LF included", "中\r\n文\n\n字", "中文字", {"中", "文", "", "字"}},
        {"latin next to chinese may break", "ab中文", "ab中", {"ab中", "文"}},
    };
    for (const auto& c : cases) {
        // The half unit of slack keeps float rounding from deciding whether the last character
        // fits.
        const float width = TextGenerator::PreferredWidth(c.widthOf, Settings({0, 0})) + 0.5f;
        const TextLayout layout = TextGenerator::Layout(c.text, Settings({width, 1000}));
        EXPECT_EQ(Lines(layout), c.lines) << c.name;
    }
}

TEST_F(TextGeneratorTest, OverflowKeepsLongLinesAndTruncationDropsLinesThatDoNotFit) {
    auto s = Settings({64, 1000});
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(Lines(TextGenerator::Layout("你好世界", s)), std::vector<std::string>{"你好世界"});

    const float oneLine = static_cast<float>(face_->ascent() - face_->descent());
    // Fresh settings restore the default overflow modes. A width of 32 holds one ideograph, so 你好
    // becomes two lines; the second needs a whole lineSkip more and only half of one is there.
    s = Settings({32, oneLine + face_->lineSkip() * 0.5f});
    EXPECT_EQ(TextGenerator::Layout("你好", s).lines.size(), 1u);
    EXPECT_FLOAT_EQ(TextGenerator::Layout("你好", s).height, oneLine + face_->lineSkip())
        << "the block height counts every line, shown or not";
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(TextGenerator::Layout("你好", s).lines.size(), 2u);
    s = Settings({32, oneLine - 2});
    EXPECT_TRUE(TextGenerator::Layout("你", s).lines.empty()) << "not even one line fits";
}

TEST_F(TextGeneratorTest, AlignsLinesAndBlockInTheRectangle) {
    const Vec2 extents{200, 100};
    const float lineWidth = 2 * Advance(U'中');
    const float blockHeight = static_cast<float>(face_->ascent() - face_->descent());
    struct Case {
        TextAnchor anchor;
        float left, baseline;
    };
    // The y axis points up, so the top baseline is the rectangle's height less the ascent. Centred
    // text starts at (200 - 64) / 2 = 68, and rounding keeps it on whole pixels.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, extents.y - face_->ascent()},
        {TextAnchor::MiddleCenter, std::round((extents.x - lineWidth) / 2),
         std::round(extents.y - std::round((extents.y - blockHeight) / 2) - face_->ascent())},
        {TextAnchor::LowerRight, extents.x - lineWidth, static_cast<float>(-face_->descent())},
    };
    for (const auto& c : cases) {
        const TextLayout layout = TextGenerator::Layout("中文", Settings(extents, c.anchor));
        ASSERT_EQ(layout.glyphs.size(), 2u);
        EXPECT_FLOAT_EQ(layout.glyphs[0].pen.x, c.left) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(layout.glyphs[0].pen.y, c.baseline) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(layout.glyphs[1].pen.x, c.left + Advance(U'中'));
    }
}

TEST_F(TextGeneratorTest, LineSpacingScalesTheDistanceBetweenBaselines) {
    auto s = Settings({1000, 1000});
    s.lineSpacing = 1.5f;
    const TextLayout layout = TextGenerator::Layout("中\n文", s);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_NEAR(layout.lines[0].baseline - layout.lines[1].baseline, face_->lineSkip() * 1.5f,
                1.0f);
}

TEST_F(TextGeneratorTest, RasterisesGlyphsIntoASharedAtlasOnlyWhenDrawn) {
    const GlyphMetrics m = face_->Metrics(U'中');
    // Held by reference and read again after further Image calls, so those calls must leave
    // earlier entries in place.
    const GlyphImage& image = face_->Image(U'中');
    ASSERT_NE(image.texture, nullptr);
    EXPECT_EQ(image.box,
              (Rect{static_cast<float>(m.minX), static_cast<float>(m.minY),
                    static_cast<float>(m.maxX - m.minX), static_cast<float>(m.maxY - m.minY)}));
    // Some pixel of the glyph's slot carries ink.
    const Texture& page = *image.texture;
    // uv gives the slot's corner as a fraction of the page, so the page size turns it into a
    // texel. The box size then serves as the slot size, one texel per glyph pixel.
    const int x0 = static_cast<int>(image.uv.x * page.width());
    const int y0 = static_cast<int>(image.uv.y * page.height());
    int inked = 0;
    for (int y = y0; y < y0 + static_cast<int>(image.box.height); ++y)
        for (int x = x0; x < x0 + static_cast<int>(image.box.width); ++x)
            if (page.pixels()[(static_cast<size_t>(y) * page.width() + x) * 4 + 3] > 128) ++inked;
    EXPECT_GT(inked, 50);

    EXPECT_EQ(face_->Image(U' ').texture, nullptr) << "a space has no ink";
    FontFace* small = FontFace::Get(font_, 12);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->Image(U'中').texture, image.texture) << "sizes of one font share pages";
}

TEST_F(TextGeneratorTest, UnusableFontsGiveAnEmptyLayout) {
    TextGenerationSettings s = Settings({100, 100});
    s.font = nullptr;
    EXPECT_TRUE(TextGenerator::Layout("中文", s).glyphs.empty());

    // Capturing starts after the null font, so only the broken one is counted. It is asked for at
    // sizes 20, 24 and, through Layout, 32.
    LogCapture log;
    s.font = std::make_shared<Font>(std::string("true not a font at all"), "Broken");
    EXPECT_EQ(FontFace::Get(s.font, 20), nullptr);
    EXPECT_EQ(FontFace::Get(s.font, 24), nullptr);
    EXPECT_TRUE(TextGenerator::Layout("中文", s).glyphs.empty());
    EXPECT_EQ(log.errors().size(), 1u) << "one error for the font, not one per size";
}

}  // namespace
}  // namespace rc
