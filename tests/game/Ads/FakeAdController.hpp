/*
 * Stands in for an ad network in the manager's tests. Calls from the manager are noted in a
 * journal and otherwise have no effect, apart from the release calls, which also drop the
 * handlers. Events go the other way: the manager installs handlers through the setters, and the
 * test picks one from the public fields and raises it. Readiness is a pair of flags that the test
 * sets by hand.
 */
#pragma once

#include <string>
#include <vector>

#include "game/Ads/AdController.hpp"

namespace rc::test {

// A scripted provider: it writes every call it receives into a shared journal as
// "<name>.<operation>" and raises the manager's handlers only when the test says so.
class FakeAdController : public AdController {
  public:
    // The journal is borrowed, not owned, and must outlive the provider. Several providers may
    // share one, which records the order of calls between them.
    FakeAdController(std::string name, std::vector<std::string>* journal)
        : name_(std::move(name)), journal_(journal) {}

    void Init() override { Note("Init"); }
    // Loading does not make an ad ready and raises no loaded event. A test that needs a ready ad
    // sets the flag itself.
    void LoadVideoAd() override { Note("LoadVideoAd"); }
    // Playing returns with nothing answered, which lets a test leave a request silent until it
    // times out.
    void PlayVideoAd() override { Note("PlayVideoAd"); }
    void LoadInterstitialAd() override { Note("LoadInterstitialAd"); }
    void ShowInterstitialAd() override { Note("ShowInterstitialAd"); }
    void ShowBanner() override { Note("ShowBanner"); }
    void HideBanner() override { Note("HideBanner"); }
    void Release() override { Note("Release"); }
    void LoadBanner() override { Note("LoadBanner"); }

    // Empties the seven banner handlers, so an event raised later on this provider reaches nobody
    // until the manager installs them again. The video and interstitial handlers are left alone.
    void ReleaseBannerEvent() override {
        Note("ReleaseBannerEvent");
        bannerLoaded = bannerFailedToLoad = bannerShowSuc = bannerShowFailed = bannerOpening =
            bannerClosed = bannerLeaving = nullptr;
    }
    void ReleaseInterstitialEvent() override {
        Note("ReleaseInterstitialEvent");
        interLoaded = interFailedToLoad = interSuc = interFail = interOpening = interClosed =
            interLeaving = nullptr;
    }
    // Two statements, because the opening and closed handlers of a video take no text and so have
    // another type than the rest; a single chain of assignments would mix the two.
    void ReleaseVideoEvent() override {
        Note("ReleaseVideoEvent");
        videoLoaded = videoFailedToLoad = videoFailedToShow = videoPlaySuc = nullptr;
        videoOpening = videoClosed = nullptr;
    }

    // The readiness queries are not noted in the journal, so a test may ask as often as it likes
    // without changing the expected list of calls.
    bool IsVideoReady() const override { return videoReady; }
    bool IsInterstitialReady() const override { return interstitialReady; }

    // Raise a handler the way the network would; a released handler is simply not there.
    static void Raise(const AdTextAction& h, const std::string& msg = "") {
        if (h) h(msg);
    }
    static void Raise(const AdAction& h) {
        if (h) h();
    }

    AdTextAction onBannerAdLoaded() const override { return bannerLoaded; }
    // Each setter replaces the handler that was there; handlers do not add up, so the latest one
    // set is the one raised. This holds for the setters below as well.
    void setOnBannerAdLoaded(AdTextAction h) override { bannerLoaded = std::move(h); }
    AdTextAction onBannerAdFailedToLoad() const override { return bannerFailedToLoad; }
    void setOnBannerAdFailedToLoad(AdTextAction h) override { bannerFailedToLoad = std::move(h); }
    AdTextAction onBannerShowSuc() const override { return bannerShowSuc; }
    void setOnBannerShowSuc(AdTextAction h) override { bannerShowSuc = std::move(h); }
    AdTextAction onBannerShowFailed() const override { return bannerShowFailed; }
    void setOnBannerShowFailed(AdTextAction h) override { bannerShowFailed = std::move(h); }
    AdTextAction onBannerAdOpening() const override { return bannerOpening; }
    void setOnBannerAdOpening(AdTextAction h) override { bannerOpening = std::move(h); }
    AdTextAction onBannerAdClosed() const override { return bannerClosed; }
    void setOnBannerAdClosed(AdTextAction h) override { bannerClosed = std::move(h); }
    AdTextAction onBannerAdLeavingApplication() const override { return bannerLeaving; }
    void setOnBannerAdLeavingApplication(AdTextAction h) override { bannerLeaving = std::move(h); }

    AdTextAction onInterstitialAdLoaded() const override { return interLoaded; }
    void setOnInterstitialAdLoaded(AdTextAction h) override { interLoaded = std::move(h); }
    AdTextAction onInterstitialAdFailedToLoad() const override { return interFailedToLoad; }
    void setOnInterstitialAdFailedToLoad(AdTextAction h) override {
        interFailedToLoad = std::move(h);
    }
    AdTextAction onInterstitialAdSuc() const override { return interSuc; }
    void setOnInterstitialAdSuc(AdTextAction h) override { interSuc = std::move(h); }
    AdTextAction onInterstitialAdFail() const override { return interFail; }
    void setOnInterstitialAdFail(AdTextAction h) override { interFail = std::move(h); }
    AdTextAction onInterstitialAdOpening() const override { return interOpening; }
    void setOnInterstitialAdOpening(AdTextAction h) override { interOpening = std::move(h); }
    AdTextAction onInterstitialAdClosed() const override { return interClosed; }
    void setOnInterstitialAdClosed(AdTextAction h) override { interClosed = std::move(h); }
    AdTextAction onInterstitialAdLeavingApplication() const override { return interLeaving; }
    void setOnInterstitialAdLeavingApplication(AdTextAction h) override {
        interLeaving = std::move(h);
    }

    AdTextAction onVideoAdLoaded() const override { return videoLoaded; }
    void setOnVideoAdLoaded(AdTextAction h) override { videoLoaded = std::move(h); }
    AdTextAction onVideoAdFailedToLoad() const override { return videoFailedToLoad; }
    void setOnVideoAdFailedToLoad(AdTextAction h) override { videoFailedToLoad = std::move(h); }
    // Opening and closed carry no text for a video, while the banner and interstitial events of
    // the same kind do.
    AdAction onVideoAdOpening() const override { return videoOpening; }
    void setOnVideoAdOpening(AdAction h) override { videoOpening = std::move(h); }
    AdTextAction onVideoAdFailedToShow() const override { return videoFailedToShow; }
    void setOnVideoAdFailedToShow(AdTextAction h) override { videoFailedToShow = std::move(h); }
    AdTextAction onVideoPlaySuc() const override { return videoPlaySuc; }
    void setOnVideoPlaySuc(AdTextAction h) override { videoPlaySuc = std::move(h); }
    AdAction onVideoAdClosed() const override { return videoClosed; }
    void setOnVideoAdClosed(AdAction h) override { videoClosed = std::move(h); }

    // Public, so that a test can raise a handler and can also check whether one is installed:
    // after a rotation the new provider must have it and the old one must not. They start out
    // empty.
    AdTextAction bannerLoaded, bannerFailedToLoad, bannerShowSuc, bannerShowFailed, bannerOpening,
        bannerClosed, bannerLeaving;
    AdTextAction interLoaded, interFailedToLoad, interSuc, interFail, interOpening, interClosed,
        interLeaving;
    AdTextAction videoLoaded, videoFailedToLoad, videoFailedToShow, videoPlaySuc;
    AdAction videoOpening, videoClosed;
    // No operation changes these flags. An ad that was played or shown still counts as ready until
    // the test says otherwise.
    bool videoReady = false;
    bool interstitialReady = false;

  private:
    // Name "A" and operation "Init" append "A.Init". The tests compare these strings exactly, so
    // the format must not change.
    void Note(const char* op) { journal_->push_back(name_ + "." + op); }

    std::string name_;
    std::vector<std::string>* journal_;
};

}  // namespace rc::test
