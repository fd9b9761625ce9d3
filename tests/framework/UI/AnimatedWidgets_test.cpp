/*
 * Checks widgets whose display changes over time: counting labels, progress bars, sprite sheets, a
 * frame-rate label and flying rewards. Where time matters, a test builds its nodes in code, sets
 * the public fields, lets engine frames pass with Frames and reads the result back from the label,
 * slider, material or node that the widget drives. A default frame lasts about a sixtieth of a
 * second, and the frame counts follow from that.
 */
#include <gtest/gtest.h>

#include "engine/platform/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "framework/UI/NumShow.hpp"
#include "framework/UI/RewardAnim.hpp"
#include "framework/UI/SliderAnim.hpp"
#include "framework/UI/TextureSheetAnim.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

using AnimatedWidgetsTest = test::EngineTest;

TEST_F(AnimatedWidgetsTest, ANumberCountsUpInAboutThirtyFramesAndFallsAtOnce) {
    Node* n = Node::Create("Coins");
    auto* label = n->AddComponent<Text>();
    auto* num = n->AddComponent<NumShow>();
    std::vector<float> told;
    num->onNumUpdate = [&](float v) { told.push_back(v); };
    num->Init(0, "", "", 0);
    EXPECT_EQ(label->text(), "0");
    num->setNum(100);
    Frames(40);
    EXPECT_EQ(label->text(), "100");
    // Each frame adds a thirtieth of the distance, about 3.33, so thirty reports reach 100; two
    // more are allowed for float sums that fall just short. Forty frames ran, so the upper bound
    // also proves that the reports stop at the target.
    ASSERT_GE(told.size(), 30u);
    EXPECT_LE(told.size(), 32u);
    EXPECT_NEAR(told[0], 100.0f / 30, 1e-3);
    EXPECT_FLOAT_EQ(told.back(), 100);
    told.clear();
    num->setNum(90);
    Frames(1);
    EXPECT_EQ(label->text(), "90") << "a fall is shown on the first frame";
    EXPECT_EQ(told, std::vector<float>{90});
}

TEST_F(AnimatedWidgetsTest, NumberFormatsTruncateToTheirDecimals) {
    EXPECT_EQ(NumShow::Format(3.14159f, "", "", 2), "3.14");
    // Digits are cut off, not rounded: 3.99 gives 3, and -2.5 goes towards zero to -2. A negative
    // count of decimals gives an empty string, without even the prefix and suffix.
    EXPECT_EQ(NumShow::Format(3.99f, "x", " coins", 0), "x3 coins");
    EXPECT_EQ(NumShow::Format(-2.5f, "", "", 0), "-2");
    EXPECT_EQ(NumShow::Format(3.14159f, "a", "b", -1), "");
}

TEST_F(AnimatedWidgetsTest, ATwoDigitSpriteNumberShowsALeadingZeroAndRefusesThreeDigits) {
    Node* n = Node::Create("Timer");
    auto* sn = n->AddComponent<SpriteNum>();
    for (int d = 0; d < 10; ++d) {
        sn->numsSprite.push_back(std::make_shared<Sprite>());
    }
    sn->decadeImg = Node::Create("Tens", n)->AddComponent<Image>();
    sn->unitImg = Node::Create("Units", n)->AddComponent<Image>();
    sn->setNum(7);
    EXPECT_EQ(sn->decadeImg->sprite(), sn->numsSprite[0]);
    EXPECT_EQ(sn->unitImg->sprite(), sn->numsSprite[7]);
    LogCapture log;
    sn->ShowValue(123);
    // 123 splits into 12 tens and 3 units. Ten sprites have no entry 12, so neither image is
    // changed, not even the units image, whose digit would be valid.
    EXPECT_TRUE(log.Contains("decade>= numsSprite.Length   decade:12  unit:3"));
    EXPECT_EQ(sn->unitImg->sprite(), sn->numsSprite[7]) << "the glyphs stay as they were";
    sn->ShowValue(-4);
    EXPECT_EQ(sn->unitImg->sprite(), sn->numsSprite[7]);
}

TEST_F(AnimatedWidgetsTest, ALoadingBarNeverShowsLessThanSevenPercentAndFillsOverItsTime) {
    Node* n = Node::Create("Bar");
    auto* slider = n->AddComponent<Slider>();
    auto* label = Node::Create("Percent", n)->AddComponent<Text>();
    auto* bar = n->AddComponent<SliderAnim>();
    bar->loadingSlider = slider;
    bar->loadingProgressText = label;
    bar->ResetAnim();
    EXPECT_FLOAT_EQ(slider->value(), 0.07f);
    EXPECT_EQ(label->text(), "7.0%");
    bool ended = false;
    bar->PlaySlider(0.5f, [&] { ended = true; });
    // Fifteen frames are about half of the 0.5 s fill. The wide bounds leave the shape of the
    // curve open.
    Frames(15);
    EXPECT_GT(slider->value(), 0.3f);
    EXPECT_LT(slider->value(), 0.9f);
    Frames(20);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    EXPECT_EQ(label->text(), "100.0%");
    EXPECT_TRUE(ended);
}

TEST_F(AnimatedWidgetsTest, AStagedBarCountsTowardsALargerTotalOnly) {
    Node* n = Node::Create("Stages");
    auto* slider = n->AddComponent<Slider>();
    auto* bar = n->AddComponent<SliderValueChange>();
    bar->Init(50, std::vector<std::int64_t>{300, 100, 600});
    EXPECT_EQ(bar->maxValueList, (std::vector<std::int64_t>{100, 300, 600}));
    EXPECT_EQ(bar->curIndex(), 0);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    bar->OnUpdateValue(40);
    Frames(5);
    EXPECT_EQ(bar->totalValue(), 50) << "a lower total does nothing";
    bar->OnUpdateValue(200);
    Frames(90);
    // The sorted list holds running totals, not stage sizes. 200 is past the first mark, 100, so
    // index 1 is current: 200 - 100 = 100 gained in a stage of 300 - 100 = 200 fills the slider to
    // 0.5.
    EXPECT_EQ(bar->totalValue(), 200);
    EXPECT_EQ(bar->curIndex(), 1);
    EXPECT_EQ(bar->curDegreeValue(), 100);
    EXPECT_EQ(bar->CurDegreeMaxValue(), 200);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    bar->OnUpdateValue(5000);
    Frames(200);
    EXPECT_EQ(bar->totalValue(), 600) << "capped at the maximum";
    EXPECT_FLOAT_EQ(slider->value(), 1);
}

// A sheet on an image, with a material of its own.
ImageSheetAnim* MakeSheet(int rows, int cols, int begin, int end, int fps) {
    Node* n = Node::Create("Sheet");
    n->AddComponent<Image>();
    auto* sheet = n->AddComponent<ImageSheetAnim>();
    sheet->m_Row = rows;
    sheet->m_Col = cols;
    sheet->AnimBeginIndex = begin;
    sheet->AnimEndIndex = end;
    sheet->fps = fps;
    return sheet;
}

TEST_F(AnimatedWidgetsTest, ASheetCountsCellsFromTheTopLeftAndLoopsItsRange) {
    ImageSheetAnim* sheet = MakeSheet(2, 4, 2, 5, 10);
    // With four columns, index 5 is column 1 of the second row and index 1 is column 1 of the
    // first. Rows count from the top but texture offsets grow from the bottom, so the second of
    // two rows has y = 0 and the first y = 0.5.
    EXPECT_EQ(sheet->GetOffsetWithIndex(5), (Vec2{0.25f, 0}));
    EXPECT_EQ(sheet->GetOffsetWithIndex(1), (Vec2{0.25f, 0.5f}));
    Frames(1);
    EXPECT_EQ(sheet->renderMat()->mainTextureScale(), (Vec2{0.25f, 0.5f}));
    EXPECT_NE(sheet->renderMat(), Node::Create("Plain")->AddComponent<Image>()->material())
        << "the shared UI material is left alone";
    std::vector<int> cells;
    for (int i = 0; i < 5; ++i) {
        Frames(7);  // a little over 0.1 s: one cell each
        cells.push_back(sheet->curIndex());
    }
    // The count starts at 0, not at the begin index 2. After 4 it returns to 2, so the end index 5
    // is exclusive.
    EXPECT_EQ(cells, (std::vector<int>{1, 2, 3, 4, 2}));
    EXPECT_EQ(sheet->renderMat()->mainTextureOffset(), sheet->GetOffsetWithIndex(2));
}

TEST_F(AnimatedWidgetsTest, ASheetWithoutRateOrRangeNeverLoops) {
    ImageSheetAnim* still = MakeSheet(1, 4, 0, 0, 0);
    ImageSheetAnim* open = MakeSheet(1, 4, 3, 3, 60);
    Frames(120);
    EXPECT_EQ(still->curIndex(), 0);
    EXPECT_GT(open->curIndex(), 10) << "an empty range grows without wrapping";
}

TEST_F(AnimatedWidgetsTest, TheFrameRateLabelCountsFramesOfTheLastHalfSecond) {
    Node* n = Node::Create("FPS");
    auto* label = n->AddComponent<Text>();
    n->AddComponent<QelFPS>();
    // Steps exact in binary, so each half second ends on a known frame.
    Frames(7, 1.0 / 16);
    EXPECT_EQ(label->text(), "");
    // The eighth step of 1/16 s completes 0.5 s, and 8 / 0.5 gives 16. Sixteen steps of 1/32 s
    // then fill the next half second, and a result of 32 shows that the earlier frames no longer
    // count.
    Frames(1, 1.0 / 16);
    EXPECT_EQ(label->text(), "16");
    Frames(16, 1.0 / 32);
    EXPECT_EQ(label->text(), "32");
}

TEST_F(AnimatedWidgetsTest, ARewardFliesOntoItsTargetAndReportsOnce) {
    for (int type : {0, 1}) {
        Node* icon = Node::Create("Coin");
        icon->setPosition({0, 0, 0});
        auto* anim = icon->AddComponent<RewardAnim>();
        anim->type = type;
        int ended = 0;
        const Vec3 target{300, 400, 0};
        anim->PlayFlyToAnim(icon, target, {0, 0, 0}, 50, 1, [&] { ++ended; });
        float farthest = 0;
        // Ninety frames are about 1.5 s, which leaves time for a second report to be noticed. The
        // target is 500 from the start (300, 400), and sampling each frame catches a detour that
        // swings out too far.
        for (int i = 0; i < 90; ++i) {
            Frames(1);
            farthest = std::max(farthest, Vec3::Distance(icon->position(), target));
        }
        EXPECT_EQ(ended, 1) << "type " << type;
        EXPECT_LT(Vec3::Distance(icon->position(), target), 3.0f) << "type " << type;
        EXPECT_LT(farthest, 500 + 160) << "type " << type << ": within reach of its transit";
    }
}

TEST_F(AnimatedWidgetsTest, ARewardOfAnotherTypeNeitherMovesNorReports) {
    Node* icon = Node::Create("Gem");
    icon->setPosition({5, 6, 0});
    auto* anim = icon->AddComponent<RewardAnim>();
    anim->type = 2;
    bool ended = false;
    anim->PlayFlyToAnim(icon, {300, 400, 0}, {0, 0, 0}, 50, 0.5f, [&] { ended = true; });
    Frames(60);
    EXPECT_EQ(icon->position(), (Vec3{5, 6, 0}));
    EXPECT_FALSE(ended);
}

}  // namespace
}  // namespace rc
