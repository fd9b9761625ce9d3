/*
 * Plays demo ads through a real ad manager and counts what the caller hears. The manager installs
 * its handlers and loads both ad kinds in the fixture's constructor; each test then requests an
 * ad, lets frames pass or closes the panel by hand, and checks the counters. These are shared by
 * video and interstitial requests, so a test that makes both reads their sum.
 */
#include "game/Ads/DemoAdController.hpp"

#include <gtest/gtest.h>

#include "engine/platform/Log.hpp"
#include "game/Ads/AdManager.hpp"
#include "game/GameTypes.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

class DemoAdControllerTest : public test::EngineTest {
  protected:
    DemoAdControllerTest() {
        RegisterGameTypes();
        ads.Init({demo});
        ads.LoadVideoAd();
        ads.LoadInterstitialAd();
    }
    // The destructor body runs before the members are destroyed, so whatever a test left in the
    // scene goes while the controller, the manager and the counters still exist.
    ~DemoAdControllerTest() override { scene().Clear(); }

    LogCapture quiet;
    std::shared_ptr<DemoAdController> demo = std::make_shared<DemoAdController>();
    AdManager ads;
    int suc = 0, skip = 0, fail = 0;
    AdAction Suc() {
        return [this] { ++suc; };
    }
    AdAction Skip() {
        return [this] { ++skip; };
    }
    AdTextAction Fail() {
        return [this](const std::string&) { ++fail; };
    }
};

TEST_F(DemoAdControllerTest, AVideoWatchedToItsEndRewardsOnceAndGoesAway) {
    ads.PlayVideoAd(Suc(), Skip(), Fail());
    ASSERT_NE(demo->shownPanel(), nullptr);
    Frames(150);  // 2.5 s
    EXPECT_EQ(suc, 0);
    // 60 frames make a second, so the reward falls between 2.5 s and 3.5 s.
    Frames(60);
    EXPECT_EQ(suc, 1);
    EXPECT_EQ(skip + fail, 0) << "the close after the reward reaches nobody";
    EXPECT_EQ(demo->shownPanel(), nullptr);
}

TEST_F(DemoAdControllerTest, ClosingAVideoEarlyIsASkip) {
    ads.PlayVideoAd(Suc(), Skip(), Fail());
    ASSERT_NE(demo->shownPanel(), nullptr);
    Frames(30);
    demo->shownPanel()->OnClickClose();
    // Five more seconds, well past the point where the full video would have paid out, show that a
    // closed video gives no late reward.
    Frames(300);
    EXPECT_EQ(skip, 1);
    EXPECT_EQ(suc + fail, 0);
}

TEST_F(DemoAdControllerTest, AnInterstitialIsReadyAfterLoadingAndReportsWhenItEnds) {
    EXPECT_TRUE(ads.isInterstitialReady());
    ads.ShowInterstitialAd(Suc(), Skip(), Fail());
    EXPECT_FALSE(demo->IsInterstitialReady()) << "shown, until the manager loads the next";
    Frames(200);
    EXPECT_EQ(suc, 1);
    EXPECT_TRUE(ads.isInterstitialReady()) << "the manager preloaded the next one";
    ads.ShowInterstitialAd(Suc(), Skip(), Fail());
    // No frame passes between showing and closing, so the skip must be reported directly from the
    // click.
    demo->shownPanel()->OnClickClose();
    EXPECT_EQ(skip, 1);
}

TEST_F(DemoAdControllerTest, ASecondAdWhileOneIsUpFailsInsteadOfStacking) {
    ads.PlayVideoAd(Suc(), Skip(), Fail());
    ads.ShowInterstitialAd(Suc(), Skip(), Fail());
    // The refusal is immediate and belongs to the interstitial, while the running video keeps its
    // own callbacks.
    EXPECT_EQ(fail, 1);
    Frames(200);
    EXPECT_EQ(suc, 1) << "the video still ends normally";
}

}  // namespace
}  // namespace rc
