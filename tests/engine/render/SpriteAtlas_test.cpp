/*
 * Writes small atlas files next to a real PNG in a temporary resource root, loads them through
 * Resources and checks what comes back. Sprites are reached first by path, then through a prefab's
 * Image component, and finally a table of broken atlases is checked for a null result and a single
 * error. The page must be on disk before a test body runs, because the atlases refer to it by
 * name. Loaded assets are cached, so a test that rewrites an atlas has to clear the cache first.
 */
#include "engine/render/SpriteAtlas.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Image.hpp"
#include "engine/ui/Image.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// A store in a temporary folder holding a 64 x 32 page "UI/Page.png".
class SpriteAtlasTest : public test::EngineTest {
  protected:
    void SetUp() override {
        Resources::SetRoot(dir_.path());
        // Four bytes a pixel, 8192 in all, each 255: an opaque white page.
        std::vector<uint8_t> pixels(64 * 32 * 4, 255);
        ASSERT_TRUE(Files::CreateDirectories(dir_.path() / "UI"));
        ASSERT_TRUE(WritePng(dir_.path() / "UI" / "Page.png", 64, 32, pixels.data(), true));
    }
    // A failed ASSERT in here returns from this helper only; the calling test carries on.
    void Write(const std::string& storeFile, const std::string& text) {
        const auto file = dir_.path() / storeFile;
        ASSERT_TRUE(Files::CreateDirectories(file.parent_path()));
        ASSERT_TRUE(Files::WriteAllTextAtomic(file, text));
    }

    // GoogleTest builds a new fixture for each test, so no atlas written by one test is seen by
    // another.
    test::TempDir dir_;
};

TEST_F(SpriteAtlasTest, SpritesAreNamedByTheAtlasPathAndShareItsPage) {
    Write("UI/Page.atlas", R"({"texture": "Page", "size": [64, 32], "sprites": {
        "button": {"rect": [0, 0, 32, 32], "border": [10, 12, 8, 6]},
        "coin": {"rect": [32, 16, 16, 16], "pivot": [0.5, 0], "pixelsPerUnit": 50}}})");
    // The path is the atlas's own path without its extension, then the sprite's key: "UI/Page"
    // plus "button".
    const auto button = Resources::Load<Sprite>("UI/Page/button");
    const auto coin = Resources::Load<Sprite>("UI/Page/coin");
    ASSERT_TRUE(button && coin);
    // Compares identity, not pixels: the sprites must hold the very texture the cache hands out.
    EXPECT_EQ(button->texture, Resources::Load<Texture>("UI/Page")) << "one page for all";
    EXPECT_EQ(coin->texture, button->texture);
    EXPECT_EQ(button->rect, (Rect{0, 0, 32, 32}));
    EXPECT_EQ(button->border, (Vec4{10, 12, 8, 6}));
    EXPECT_EQ(coin->rect, (Rect{32, 16, 16, 16}));
    EXPECT_FALSE(coin->hasBorder());
    EXPECT_EQ(coin->pivot, (Vec2{0.5f, 0}));
    EXPECT_EQ(coin->pixelsPerUnit, 50);
    EXPECT_EQ(coin->path(), "UI/Page/coin");
    EXPECT_EQ(Resources::Load<Sprite>("UI/Page/coin"), coin) << "cached";
    EXPECT_TRUE(Resources::Exists<Sprite>("UI/Page/coin"));

    // A missing member is a missing asset: null, no log line.
    LogCapture log;
    EXPECT_EQ(Resources::Load<Sprite>("UI/Page/gem"), nullptr);
    EXPECT_FALSE(Resources::Exists<Sprite>("UI/Page/gem"));
    EXPECT_EQ(Resources::Load<Sprite>("UI/Nowhere/coin"), nullptr);
    EXPECT_TRUE(log.errors().empty());

    // A picture of its own is still a sprite of its own, covering it whole.
    const auto page = Resources::Load<Sprite>("UI/Page");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->rect, (Rect{0, 0, 64, 32}));
}

TEST_F(SpriteAtlasTest, PrefabsNameAtlasSpritesLikeAnyOtherAsset) {
    // No "size" here: it may be left out, but when given it must match the page.
    Write("UI/Page.atlas",
          R"({"texture": "Page", "sprites": {"coin": {"rect": [32, 16, 16, 16]}}})");
    Write("UI/Coin.prefab", R"({"name": "Coin", "layer": "UI", "components": [
        {"type": "RectTransform"}, {"type": "Image", "m_Sprite": "UI/Page/coin"}]})");
    LogCapture log;
    const auto prefab = Resources::Load<Prefab>("UI/Coin");
    ASSERT_TRUE(prefab) << (log.errors().empty() ? "" : log.errors()[0]);
    Node* coin = Instantiate(prefab);
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->GetComponent<Image>()->sprite(), Resources::Load<Sprite>("UI/Page/coin"));
}

TEST_F(SpriteAtlasTest, AMalformedAtlasLoadsAsNullWithOneLineSayingWhere) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Rects must fit the 64 x 32 page: x 40 plus width 32 ends at 72. Opposite borders must fit
    // the rect: 5 + 4 = 9 is more than 8. The number 1e999 is too large for a double.
    const Case cases[] = {
        {R"({"texture": "Page", "sprites": {)", "at byte"},
        {R"({"texture": "Page", "size": [1e999, 1], "sprites": {}})", "does not parse"},
        {R"({"texture": "Page", "sprites": {"a": {"rect": [40, 0, 32, 32]}}})", "/sprites/a/rect"},
        {R"({"texture": "Page", "sprites": {"a": {"rect": [0, 0, 0, 8]}}})", "/sprites/a/rect"},
        {R"({"texture": "Page", "sprites": {"a": {"rect": [0, 0, 8]}}})", "/sprites/a/rect"},
        {R"({"texture": "Page", "sprites": {"a": {"rect": [0, 0, 8, 8], "border": [5, 0, 4, 0]}}})",
         "/sprites/a/border"},
        {R"({"texture": "Page", "sprites": {"a": {"rect": [0, 0, 8, 8], "pixelsPerUnit": 0}}})",
         "/sprites/a/pixelsPerUnit"},
        {R"({"texture": "Page", "sprites": {"a": {"rect": [0, 0, 8, 8], "tint": 1}}})",
         "/sprites/a/tint"},
        {R"({"texture": "Page", "size": [64, 64], "sprites": {}})", "/size"},
        {R"({"texture": "Other", "sprites": {}})", "no page \"Other\""},
        {R"({"texture": "../UI/Page", "sprites": {}})", "not a file name"},
        {R"({"texture": "Page", "sprites": []})", "/sprites"},
        {R"([1, 2])", "expected an object"},
    };
    for (const Case& c : cases) {
        // Every case reuses one path, so without this a load could answer from an earlier case.
        Resources::ClearCache();
        Write("UI/Page.atlas", c.text);
        LogCapture log;
        EXPECT_EQ(Resources::Load<SpriteAtlas>("UI/Page"), nullptr) << c.text;
        const auto errors = log.errors();
        // Must be fatal, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_NE(errors[0].find("UI/Page.atlas"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        // The errors were copied before this load, so anything it logs is not counted above.
        EXPECT_EQ(Resources::Load<Sprite>("UI/Page/a"), nullptr) << c.text;
    }
}

}  // namespace
}  // namespace rc
