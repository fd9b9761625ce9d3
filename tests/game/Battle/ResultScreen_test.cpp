/*
 * Ends a booted level with a chosen outcome and checks what the result screen shows, what it
 * credits and where its buttons lead. Each test boots the level first; most then hand over an
 * outcome and let frames pass, because the result panel exists only after the display switch.
 * Tests with advertisements register the scripted provider with the running game and raise its
 * video or interstitial events by hand. The press count behind the interstitials is static, so the
 * fixture's constructor resets it and no test inherits another's presses.
 */
#include <gtest/gtest.h>

#include "tests/game/Battle/ResultScreenTest.hpp"

namespace rc {
namespace {

using ResultScreenTest = test::ResultScreenTest;

// Counts filled stars, not star slots: a star without an icon, or with its icon switched off, adds
// 0.
int ShownStars(const ResultSceneUI& panel) {
    int shown = 0;
    for (Star* s : panel.starParent->GetComponentsInChildren<Star>())
        shown += s->starIcon && s->starIcon->activeSelf();
    return shown;
}

TEST_F(ResultScreenTest, AWinShowsBannerLevelCoinsAndStarsOneAfterAnother) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    const float before = game->user()->coin();
    // Built by hand instead of through Finish, which runs the whole switch time and would let the
    // first stars appear before they can be counted.
    auto result = std::make_shared<BattleResult>();
    result->level = 1;
    result->mapId = 1;
    result->win = true;
    result->score = 10.7f;
    result->star = 3;
    Level()->GotoResultScene(result);
    EXPECT_FLOAT_EQ(game->user()->coin(), before + 10.7f) << "credited before the screen shows";
    EXPECT_EQ(Controller()->battleListener(), nullptr);

    // The panel comes after the switch; its stars then appear 0.3 s apart.
    int frames = 0;
    while (!ResultPanel() && frames < kSwitchFrames) Frames(1), ++frames;
    // The loop stops at the first frame that has a panel, so the sampling below starts together
    // with the star sequence.
    ResultSceneUI* panel = ResultPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->winGo->activeSelf());
    EXPECT_FALSE(panel->loseGo->activeSelf());
    EXPECT_EQ(panel->levelText->text(), "level1");
    EXPECT_EQ(panel->addScoreText->text(), "10") << "whole coins";
    EXPECT_EQ(panel->starParent->GetComponentsInChildren<Star>().size(), 3u);
    std::vector<int> shown;
    // Samples fall at 0, 18, 36 and 54 frames; the fourth shows that the count stays at 3.
    for (int i = 0; i < 4; ++i) {
        shown.push_back(ShownStars(*panel));
        Frames(18);  // 0.3 s
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 3}));
    Frames(kSwitchFrames);
    EXPECT_FLOAT_EQ(game->user()->coin(), before + 10.7f) << "credited once";
}

TEST_F(ResultScreenTest, AWinWithOneStarShowsOneFilledAndTwoEmpty) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    ASSERT_NE(Finish(true, 10, 1), nullptr);
    ResultSceneUI* panel = ResultPanel();
    ASSERT_NE(panel, nullptr);
    // One second is longer than three stars need at 0.3 s apart, so a wrongly filled second star
    // would be visible by now.
    Frames(60);
    EXPECT_EQ(panel->starParent->GetComponentsInChildren<Star>().size(), 3u);
    EXPECT_EQ(ShownStars(*panel), 1);
}

TEST_F(ResultScreenTest, ALossCreditsNothingAndAgainReplaysTheSameLevelAndMap) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    // Level 12 on map 7 differs from the current level, which stays 1, so a replay that took its
    // level from the wrong place would be noticed.
    game->LoadGame(12, true, 7);
    Frames(kSwitchFrames);
    const float before = game->user()->coin();
    // The score is not zero, so a loss that was credited by mistake would change the balance.
    ASSERT_NE(Finish(false, 4, 0), nullptr);
    ResultSceneUI* panel = ResultPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->winGo->activeSelf());
    EXPECT_TRUE(panel->loseGo->activeSelf());
    EXPECT_FLOAT_EQ(game->user()->coin(), before);

    ASSERT_TRUE(Press(panel->againBtn));
    Frames(kSwitchFrames);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->level(), 12);
    EXPECT_EQ(Controller()->mapId(), 7);
    EXPECT_EQ(Game::s_CurLevel(), 1) << "again does not advance";
}

TEST_F(ResultScreenTest, NextAdvancesOneLevelEvenWhenPressedTwice) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    ASSERT_NE(Finish(true, 10, 3), nullptr);
    ResultUIViewController* result = Result();
    // Both calls come before another frame runs, while the same result screen is still up.
    // Advancing once per call would give level 3 instead of 2.
    result->OnClickNext();
    result->OnClickNext();
    Frames(kSwitchFrames);
    EXPECT_EQ(Game::s_CurLevel(), 2);
    EXPECT_EQ(game->user()->level(), 2);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->level(), 2);
}

TEST_F(ResultScreenTest, AWatchedVideoMultipliesTheRewardAndNextSkipsTheInterstitial) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    test::FakeAdController& ads = UseFakeAds();
    ads.interstitialReady = true;
    const float before = game->user()->coin();
    ASSERT_NE(Finish(true, 10, 3), nullptr);
    ResultSceneUI* panel = ResultPanel();
    ASSERT_NE(panel, nullptr);
    // Two earlier presses of next in this run: the third would show an interstitial.
    ResultUIViewController::s_count() = 2;

    ASSERT_TRUE(Press(panel->adMultiBtn));
    EXPECT_EQ(Count("fake.PlayVideoAd"), 1);
    // The success event is what pays: the reward triples from 10 to 30, and since 10 was credited
    // on the win, only 20 is added. The record and the text both hold the new total.
    test::FakeAdController::Raise(ads.videoPlaySuc, "reward");
    test::FakeAdController::Raise(ads.videoClosed);
    EXPECT_FLOAT_EQ(game->user()->coin(), before + 30) << "10 on the win, 20 for the video";
    EXPECT_EQ(panel->addScoreText->text(), "30");
    EXPECT_FALSE(panel->adMultiBtn->activeSelf());
    EXPECT_EQ(Result()->data()->coin, 30);

    Result()->OnClickNext();
    EXPECT_EQ(Count("fake.ShowInterstitialAd"), 0);
    Frames(kSwitchFrames);
    EXPECT_EQ(Controller()->level(), 2);
}

TEST_F(ResultScreenTest, AClosedOrFailedVideoNeitherMultipliesNorSkips) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    test::FakeAdController& ads = UseFakeAds();
    const float before = game->user()->coin();
    ASSERT_NE(Finish(true, 10, 3), nullptr);
    Result()->OnClickAdMulti();
    // A close with no success event before it leaves the plain 10 and keeps the button for another
    // try.
    test::FakeAdController::Raise(ads.videoClosed);
    EXPECT_FLOAT_EQ(game->user()->coin(), before + 10);
    EXPECT_TRUE(ResultPanel()->adMultiBtn->activeSelf());

    Result()->OnClickSkip();
    // The provider's failure text goes to the notice panel unchanged, and the level is not
    // skipped.
    test::FakeAdController::Raise(ads.videoFailedToShow, "network down");
    EXPECT_EQ(Game::s_CurLevel(), 1);
    ASSERT_NE(game->noticePanel(), nullptr);
    ASSERT_TRUE(game->noticePanel()->contentText);
    EXPECT_EQ(game->noticePanel()->contentText->text(), "network down");
}

TEST_F(ResultScreenTest, WithoutProvidersSkipShowsNoAdAndALossSkippedByVideoAdvances) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    ASSERT_NE(Finish(false, 0, 0), nullptr);
    LogCapture log;
    ASSERT_TRUE(Press(ResultPanel()->skipBtn));
    ASSERT_TRUE(game->noticePanel()->contentText);
    EXPECT_EQ(game->noticePanel()->contentText->text(), "no ad");
    EXPECT_EQ(Game::s_CurLevel(), 1);

    // The provider is registered while the result screen is already up, so the same skip action
    // now finds a video. The success event alone advances the level; no close is raised here.
    test::FakeAdController& ads = UseFakeAds();
    Result()->OnClickSkip();
    test::FakeAdController::Raise(ads.videoPlaySuc, "reward");
    Frames(kSwitchFrames);
    EXPECT_EQ(Game::s_CurLevel(), 2) << "unlocked as after a win";
    EXPECT_EQ(Controller()->level(), 2);
}

TEST_F(ResultScreenTest, TheThirdNextPressOfARunShowsTheFirstInterstitial) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    test::FakeAdController& ads = UseFakeAds();
    ads.interstitialReady = true;
    ASSERT_NE(Finish(true, 10, 3), nullptr);
    int ended = 0;
    std::vector<int> shownAt;
    for (int press = 1; press <= 3; ++press) {
        // Calling OnProcessAd directly keeps the result screen in place, so all three presses
        // count on one display. The callback tells when the screen may move on.
        Result()->OnProcessAd([&] { ++ended; });
        // The total number of shown interstitials exceeds the recorded ones only on a press that
        // showed a new one.
        if (Count("fake.ShowInterstitialAd") > static_cast<int>(shownAt.size()))
            shownAt.push_back(press);
    }
    EXPECT_EQ(shownAt, std::vector<int>{3});
    EXPECT_EQ(ended, 2) << "the third waits for the interstitial";
    test::FakeAdController::Raise(ads.interFail, "no fill");
    EXPECT_EQ(ended, 3) << "a failed interstitial proceeds as if shown";
    // The next interval may be either 2 or 3, so the test accepts both, while the press count
    // starts again at 0.
    EXPECT_TRUE(ResultUIViewController::ShowAdCount() == 2 ||
                ResultUIViewController::ShowAdCount() == 3);
    EXPECT_EQ(ResultUIViewController::s_count(), 0);
}

TEST_F(ResultScreenTest, AgainShowsAReadyInterstitialWhateverTheCount) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    test::FakeAdController& ads = UseFakeAds();
    ads.interstitialReady = true;
    ASSERT_NE(Finish(false, 0, 0), nullptr);
    // The fixture left the count at 0, so this is a first press, which would show nothing on next.
    Result()->OnClickAgain();
    EXPECT_EQ(Count("fake.ShowInterstitialAd"), 1);
    test::FakeAdController::Raise(ads.interClosed);
    Frames(kSwitchFrames);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->level(), 1);
    EXPECT_EQ(Result(), nullptr) << "the level is played again";
}

TEST_F(ResultScreenTest, AResultDisplayWithoutARecordKeepsTheLevelAndLogs) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    LogCapture log;
    // Loading the display directly bypasses GotoResultScene, so no outcome record reaches it.
    Level()->battleSceneNav()->LoadDisplay<ResultUIViewController>();
    Frames(kSwitchFrames);
    EXPECT_TRUE(log.Contains("ResultUIViewController: no result to show"));
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->level(), 1);
    EXPECT_EQ(Game::s_CurLevel(), 1);
}

TEST_F(ResultScreenTest, TheLevelsRestartButtonReplaysTheLevelOnItsMap) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    game->LoadGame(12, true, 7);
    Frames(kSwitchFrames);
    ASSERT_NE(Panel(), nullptr);
    // The level must be running before the restart, or the final check that it waits again would
    // prove nothing.
    Panel()->OnClickStart();
    Frames(30);
    Node* restart = Panel()->node().Find("Battle/RestartBtn");
    ASSERT_NE(restart, nullptr);
    // A Ref can still be asked whether its object lives after the controller is destroyed; a raw
    // pointer could not.
    Ref<BattleController> before(Controller());
    ASSERT_TRUE(Press(restart));
    Frames(kSwitchFrames);
    EXPECT_FALSE(before.alive()) << "the level was built anew";
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->level(), 12);
    EXPECT_EQ(Controller()->mapId(), 7);
    EXPECT_FALSE(Controller()->GameStarted()) << "waiting for the player again";
}

}  // namespace
}  // namespace rc
