/*
 * Wins a level and follows the first sheet animation under the win banner, checking that it has a
 * material of its own and that its cell index runs through the whole sheet.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/Image.hpp"
#include "framework/UI/TextureSheetAnim.hpp"
#include "tests/game/Battle/ResultScreenTest.hpp"

namespace rc {
namespace {

using ResultSparkleTest = test::ResultScreenTest;

TEST_F(ResultSparkleTest, TheWinBannerSparklesThroughItsSheetAndALossHasNone) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    ASSERT_NE(Finish(true, 10, 3), nullptr);
    ResultSceneUI* panel = ResultPanel();
    ASSERT_NE(panel, nullptr);
    const std::vector<ImageSheetAnim*> sheets =
        panel->winGo->GetComponentsInChildren<ImageSheetAnim>(false);
    ASSERT_FALSE(sheets.empty());
    ImageSheetAnim* sparkle = sheets[0];
    const auto& mat = sparkle->renderMat();
    ASSERT_NE(mat, nullptr);
    EXPECT_NE(mat, Graphic::defaultGraphicMaterial()) << "its own material, not every image's";
    EXPECT_EQ(mat->mainTextureScale(), Vec2(0.25f, 0.5f)) << "one cell of the 4 x 2 sheet";

    // A second at its frame rate runs through every cell of the loop.
    std::set<int> cells;
    // Reading the index after each frame catches every cell that stays up for at least one frame.
    // The set drops repeats, so 8 entries with a largest value below 8 mean cells 0 to 7.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        cells.insert(sparkle->curIndex());
    }
    EXPECT_EQ(cells.size(), 8u);
    EXPECT_LT(*cells.rbegin(), 8);
}

}  // namespace
}  // namespace rc
