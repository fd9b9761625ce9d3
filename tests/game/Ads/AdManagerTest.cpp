/*
 * Drives an ad manager through video, interstitial and banner requests against scripted providers
 * and checks who is called, in what order, and what the requester hears. A request goes to the
 * provider at the current index; the test then raises one of that provider's handlers, and the
 * manager answers the caller and moves the index on. The providers write into one shared journal,
 * so an expected list proves the order across providers as well. Time passes through engine
 * frames, which is how the 30 second time-out is reached. The first video and interstitial index
 * may be any valid one, so the tests with two providers read it first and call the other one 1 -
 * first.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/Ads/AdManager.hpp"
#include "support/EngineTest.hpp"
#include "tests/game/Ads/FakeAdController.hpp"

namespace rc {
namespace {

using test::FakeAdController;

// What the caller of one request got back.
struct Outcome {
    // Counters rather than flags, so that a callback reached twice for one request shows up as 2.
    // The failure texts are kept whole because the tests compare the message too.
    int suc = 0;
    int skip = 0;
    std::vector<std::string> fails;
};

// Gives each test its own preference store in a temporary directory, because the banner index is
// stored in the preferences and would otherwise carry over from one test to the next.
class AdManagerTest : public test::EngineTest {
  protected:
    void SetUp() override {
        Files::SetPersistentDataPath(temp_.path());
        PlayerPrefs::SetStorePath(temp_.path() / "prefs.json");
    }
    void TearDown() override {
        // The path is cleared before the reload, so that the reload does not read the temporary
        // store again.
        PlayerPrefs::SetStorePath({});
        PlayerPrefs::Reload();
        Files::SetPersistentDataPath({});
    }

    // Providers named A, B, ... registered with the manager.
    void Providers(int count) {
        // The manager gets base pointers while fakes_ keeps the derived type. Both lists share the
        // same objects in the same order, so fake(i) is the provider the manager means by index i,
        // and a handler raised on it is one the manager installed.
        std::vector<std::shared_ptr<AdController>> list;
        for (int i = 0; i < count; ++i) {
            fakes_.push_back(
                std::make_shared<FakeAdController>(std::string(1, char('A' + i)), &journal_));
            list.push_back(fakes_.back());
        }
        ads_.Init(list);
    }
    void PlayVideo(Outcome& o) {
        // The callbacks hold a reference to the outcome, so the outcome must live for as long as
        // the request can still be answered.
        ads_.PlayVideoAd([&o] { ++o.suc; }, [&o] { ++o.skip; },
                         [&o](const std::string& m) { o.fails.push_back(m); });
    }
    void ShowInterstitial(Outcome& o) {
        ads_.ShowInterstitialAd([&o] { ++o.suc; }, [&o] { ++o.skip; },
                                [&o](const std::string& m) { o.fails.push_back(m); });
    }
    FakeAdController& fake(int index) { return *fakes_[static_cast<size_t>(index)]; }
    // Takes the entries and leaves the journal empty, so each check sees just the calls made since
    // the previous one. Calling it without using the result throws away the setup calls.
    std::vector<std::string> TakeJournal() { return std::exchange(journal_, {}); }
    // Moves real time on in steps a float holds exactly.
    void Wait(double seconds) { Frames(1, seconds); }

    test::TempDir temp_;
    // Declared before the manager, since members are built in order and the first test expects the
    // line that the manager's constructor logs.
    LogCapture log_;
    // The fakes write here through a raw pointer. Being declared before fakes_ and ads_, it is
    // destroyed after both.
    std::vector<std::string> journal_;
    std::vector<std::shared_ptr<FakeAdController>> fakes_;
    AdManager ads_;
};

// With an empty list the index stays at -1. The request fails at once, yet its time-out still
// runs: 30 seconds later it logs its own error and then the range error again, without a second
// answer to the caller.
TEST_F(AdManagerTest, WithoutProvidersEveryRequestFailsWithNoAd) {
    EXPECT_TRUE(log_.Contains("new ad manager"));
    EXPECT_FALSE(ads_.isVideoReady());
    EXPECT_FALSE(ads_.isInterstitialReady());

    Outcome video;
    PlayVideo(video);
    EXPECT_EQ(video.fails, (std::vector<std::string>{"no ad"}));
    EXPECT_EQ(video.suc + video.skip, 0);
    EXPECT_EQ(
        log_.errors(),
        (std::vector<std::string>{"out of range,m_CurVideoIndex:-1   m_AdControllers.Count:0"}));

    Outcome inter;
    ShowInterstitial(inter);
    EXPECT_EQ(inter.fails, (std::vector<std::string>{"no ad"}));

    log_.Clear();
    // 29.5 + 0.5 is exactly 30 in binary floating point, so the two waits pin the limit from both
    // sides without rounding trouble.
    Wait(29.5);
    EXPECT_FALSE(log_.Contains("播放广告没有返回"));
    Wait(0.5);
    EXPECT_EQ(log_.errors(), (std::vector<std::string>{
                                 "播放广告没有返回",
                                 "out of range,m_CurVideoIndex:-1   m_AdControllers.Count:0"}));
    EXPECT_EQ(video.fails.size(), 1u) << "a time-out does not call the caller back";

    // Unlike playing a video, loading an interstitial and showing a banner log no error when there
    // is no provider.
    log_.Clear();
    ads_.LoadInterstitialAd();
    ads_.ShowBanner();
    EXPECT_TRUE(log_.errors().empty());
}

TEST_F(AdManagerTest, InitSetsUpProvidersAndDrawsOnlyUnsetIndices) {
    // Stored before Init, so 1 counts as already set and must survive. The video and interstitial
    // indices are not set yet, so only their range, 0 to 2 for three providers, can be checked.
    AdManager::setCurBannerIndex(1);
    Providers(3);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"A.Init", "B.Init", "C.Init"}));
    EXPECT_GE(ads_.curVideoIndex(), 0);
    EXPECT_LT(ads_.curVideoIndex(), 3);
    EXPECT_GE(ads_.curInterstitialIndex(), 0);
    EXPECT_LT(ads_.curInterstitialIndex(), 3);
    EXPECT_EQ(AdManager::curBannerIndex(), 1);
    EXPECT_TRUE(log_.Contains("ad controllers count:3"));

    ads_.Release();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"A.Release", "B.Release", "C.Release"}));
}

TEST_F(AdManagerTest, EarnedRewardCallsSuccessOnceAndMovesToTheNextProvider) {
    Providers(2);
    const int first = ads_.curVideoIndex();
    // With two providers this swaps the indices: 0 gives 1 and 1 gives 0.
    const int second = 1 - first;
    const std::string a = fakes_[first] == fakes_[0] ? "A" : "B";
    const std::string b = a == "A" ? "B" : "A";
    ads_.LoadVideoAd();
    fake(first).videoReady = true;
    EXPECT_TRUE(ads_.isVideoReady());
    TakeJournal();

    Outcome o;
    PlayVideo(o);
    // Development logging is switched on just around the reward, whose log lines are checked
    // below.
    GameDebug::setDevelopmentLog(true);
    FakeAdController::Raise(fake(first).videoPlaySuc, "coins");
    GameDebug::setDevelopmentLog(false);
    EXPECT_EQ(o.suc, 1);
    EXPECT_EQ(ads_.curVideoIndex(), second);
    // The finished provider loses its handlers before the next one is told to load.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{a + ".PlayVideoAd", a + ".ReleaseVideoEvent",
                                                       b + ".LoadVideoAd"}));
    EXPECT_TRUE(log_.Contains("OnUserEarnedReward event received for coins"));
    EXPECT_TRUE(log_.Contains("加载下一类广告：FakeAdController"));
    EXPECT_TRUE(fake(second).videoPlaySuc) << "the next provider carries the handlers";

    // Provider of the finished video closes it: its handlers are gone, nobody hears it.
    FakeAdController::Raise(fake(first).videoClosed);
    Wait(30);
    EXPECT_EQ(o.suc, 1);
    EXPECT_EQ(o.skip, 0);
    EXPECT_TRUE(o.fails.empty());
    EXPECT_FALSE(log_.Contains("播放广告没有返回"));
}

TEST_F(AdManagerTest, ClosedBeforeTheRewardSkipsAndOneProviderReloadsItself) {
    Providers(1);
    ads_.LoadVideoAd();
    TakeJournal();

    Outcome o;
    PlayVideo(o);
    FakeAdController::Raise(fake(0).videoOpening);
    FakeAdController::Raise(fake(0).videoClosed);
    EXPECT_EQ(o.skip, 1);
    EXPECT_EQ(ads_.curVideoIndex(), 0);
    // With one provider the next index is again 0, so there is no ReleaseVideoEvent in the
    // journal. The handlers stay installed, which is why the late events below still reach the
    // manager.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"A.PlayVideoAd", "A.LoadVideoAd"}));

    // A late reward of the same provider finds the request already answered.
    FakeAdController::Raise(fake(0).videoPlaySuc, "late");
    FakeAdController::Raise(fake(0).videoClosed);
    EXPECT_EQ(o.suc, 0);
    EXPECT_EQ(o.skip, 1);
    EXPECT_TRUE(log_.Contains("Video play suc ,ignore close event"));
}

TEST_F(AdManagerTest, FailureToShowPassesTheNetworkMessage) {
    Providers(1);
    ads_.LoadVideoAd();
    Outcome o;
    PlayVideo(o);
    FakeAdController::Raise(fake(0).videoFailedToShow, "network down");
    // The close that follows a failed show must not add a skip to the failure already reported.
    FakeAdController::Raise(fake(0).videoClosed);
    EXPECT_EQ(o.fails, (std::vector<std::string>{"network down"}));
    EXPECT_EQ(o.suc + o.skip, 0);
}

// Counted from the first request: the second comes at 10 s, the first check at 30 s sees a request
// only 20 s old, 39.5 s is still too early, and at 40 s the time-out fires. It moves to the other
// provider but tells the caller nothing.
TEST_F(AdManagerTest, SilentProviderTimesOutAfterTheLatestRequest) {
    Providers(2);
    const int first = ads_.curVideoIndex();
    Outcome o;
    PlayVideo(o);
    Wait(10);
    PlayVideo(o);  // the first check, 30 s after the first request, finds this one too young
    Wait(20);
    EXPECT_FALSE(log_.Contains("播放广告没有返回"));
    EXPECT_EQ(ads_.curVideoIndex(), first);
    Wait(9.5);
    EXPECT_FALSE(log_.Contains("播放广告没有返回"));
    Wait(0.5);
    EXPECT_TRUE(log_.Contains("播放广告没有返回"));
    EXPECT_EQ(ads_.curVideoIndex(), 1 - first);
    EXPECT_EQ(o.suc + o.skip, 0);
    EXPECT_TRUE(o.fails.empty());
}

TEST_F(AdManagerTest, InterstitialRotatesBeforeTheCallerHearsOfIt) {
    Providers(2);
    const int first = ads_.curInterstitialIndex();
    const int second = 1 - first;
    ads_.LoadInterstitialAd();
    fake(first).interstitialReady = true;
    EXPECT_TRUE(ads_.isInterstitialReady());

    Outcome o;
    int indexSeenBySuccess = -1;
    // Reads the index inside the callback, because checking it afterwards could not tell whether
    // the rotation came before or after the caller was told.
    ads_.ShowInterstitialAd([&] { indexSeenBySuccess = ads_.curInterstitialIndex(); },
                            [&] { ++o.skip; }, [&](const std::string& m) { o.fails.push_back(m); });
    FakeAdController::Raise(fake(first).interSuc);
    EXPECT_EQ(indexSeenBySuccess, second);
    EXPECT_TRUE(fake(second).interSuc);
    EXPECT_FALSE(fake(first).interSuc);
    // Readiness is now asked of the second provider, whose flag was never set.
    EXPECT_FALSE(ads_.isInterstitialReady());

    ShowInterstitial(o);
    FakeAdController::Raise(fake(second).interFail, "no fill");
    EXPECT_EQ(o.fails, (std::vector<std::string>{"no fill"}));
    EXPECT_EQ(ads_.curInterstitialIndex(), first);
}

TEST_F(AdManagerTest, InterstitialCloseSkipsUnlessItSucceeded) {
    Providers(1);
    ads_.LoadInterstitialAd();
    Outcome shown;
    ShowInterstitial(shown);
    FakeAdController::Raise(fake(0).interSuc);
    FakeAdController::Raise(fake(0).interClosed);
    EXPECT_EQ(shown.suc, 1);
    EXPECT_EQ(shown.skip, 0);
    EXPECT_TRUE(log_.Contains("InterstitialAd showed suc,ignore close event"));

    Outcome closed;
    ShowInterstitial(closed);
    FakeAdController::Raise(fake(0).interClosed);
    // The repeated close finds the request answered, so the skip count stays at 1.
    FakeAdController::Raise(fake(0).interClosed);
    EXPECT_EQ(closed.skip, 1);
    EXPECT_EQ(closed.suc, 0);
}

TEST_F(AdManagerTest, StoredBannerIndexBeyondTheProvidersIsReduced) {
    // 5 is beyond two providers, so showing reduces it to 5 % 2 = 1, provider B. The successful
    // show then moves it to (1 + 1) % 2 = 0, and hiding moves it back to 1.
    AdManager::setCurBannerIndex(5);
    Providers(2);
    TakeJournal();
    ads_.ShowBanner();
    EXPECT_EQ(
        log_.errors(),
        (std::vector<std::string>{"out of range,curBannerIndex:5   m_AdControllers.Count:2"}));
    EXPECT_EQ(AdManager::curBannerIndex(), 1);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"B.ShowBanner"}));

    FakeAdController::Raise(fake(1).bannerShowSuc);
    EXPECT_EQ(AdManager::curBannerIndex(), 0);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"B.ReleaseBannerEvent", "A.LoadBanner"}));

    ads_.HideBanner();
    EXPECT_EQ(TakeJournal(),
              (std::vector<std::string>{"A.HideBanner", "A.ReleaseBannerEvent", "B.LoadBanner"}));
    // Reads the store again, so the value below comes from what was saved and not from memory.
    PlayerPrefs::Reload();
    EXPECT_EQ(AdManager::curBannerIndex(), 1) << "the banner index survives a restart";
}

TEST_F(AdManagerTest, AnyStoredBannerIndexIsSafeToRotateFrom) {
    Providers(2);
    // The expected values are (stored + 1) % 2 with the sign rules of C++: -2 gives -1 % 2 = -1,
    // -3 gives -2 % 2 = 0, the smallest int plus one is odd and gives -1, and the largest plus one
    // is even and gives 0.
    const std::pair<int, int> cases[] = {{std::numeric_limits<int>::max(), 0},
                                         {std::numeric_limits<int>::min(), -1},
                                         {-2, -1},
                                         {-3, 0}};
    for (const auto& [stored, after] : cases) {
        SCOPED_TRACE(stored);
        AdManager::setCurBannerIndex(stored);
        log_.Clear();
        ads_.HideBanner();
        EXPECT_EQ(AdManager::curBannerIndex(), after);
        EXPECT_EQ(log_.errors().size(), 1u) << "the invalid index is reported once";
    }
}

TEST_F(AdManagerTest, PendingTimeOutOutlivingTheManagerDoesNothing) {
    {
        AdManager local;
        // The request starts a time-out and the manager is gone at the end of the block, long
        // before it is due. With no provider the request fails, so this also covers a null failure
        // callback.
        local.PlayVideoAd(nullptr, nullptr, nullptr);
    }
    log_.Clear();
    Wait(31);
    EXPECT_FALSE(log_.Contains("播放广告没有返回"));
}

}  // namespace
}  // namespace rc
