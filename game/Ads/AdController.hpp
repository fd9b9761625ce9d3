#pragma once

#include <functional>
#include <string>

namespace rc {

// What a provider hands back: a message from the advertisement network, or nothing.
using AdTextAction = std::function<void(const std::string&)>;
using AdAction = std::function<void()>;

// One advertisement network behind the ad manager. The manager sets the handlers it wants
// raised; the provider raises them as its network reports and drops them on Release*Event.
//
// After PlayVideoAd the provider raises onVideoPlaySuc when the reward is earned,
// onVideoAdFailedToShow when the video cannot be shown and onVideoAdClosed when it closes
// (with a reward or without). After ShowInterstitialAd: onInterstitialAdSuc,
// onInterstitialAdFail or onInterstitialAdClosed. After ShowBanner: onBannerShowSuc or
// onBannerShowFailed, and onBannerAdClosed when the banner goes away.
class AdController {
  public:
    virtual ~AdController() = default;

    virtual void Init() = 0;
    virtual void LoadVideoAd() = 0;
    virtual void PlayVideoAd() = 0;
    virtual void LoadInterstitialAd() = 0;
    virtual void ShowInterstitialAd() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void Release() = 0;

    virtual AdTextAction onBannerAdLoaded() const = 0;
    virtual void setOnBannerAdLoaded(AdTextAction handler) = 0;
    virtual AdTextAction onBannerAdFailedToLoad() const = 0;
    virtual void setOnBannerAdFailedToLoad(AdTextAction handler) = 0;
    virtual AdTextAction onBannerShowSuc() const = 0;
    virtual void setOnBannerShowSuc(AdTextAction handler) = 0;
    virtual AdTextAction onBannerShowFailed() const = 0;
    virtual void setOnBannerShowFailed(AdTextAction handler) = 0;
    virtual AdTextAction onBannerAdOpening() const = 0;
    virtual void setOnBannerAdOpening(AdTextAction handler) = 0;
    virtual AdTextAction onBannerAdClosed() const = 0;
    virtual void setOnBannerAdClosed(AdTextAction handler) = 0;
    virtual AdTextAction onBannerAdLeavingApplication() const = 0;
    virtual void setOnBannerAdLeavingApplication(AdTextAction handler) = 0;

    virtual AdTextAction onInterstitialAdLoaded() const = 0;
    virtual void setOnInterstitialAdLoaded(AdTextAction handler) = 0;
    virtual AdTextAction onInterstitialAdFailedToLoad() const = 0;
    virtual void setOnInterstitialAdFailedToLoad(AdTextAction handler) = 0;
    virtual AdTextAction onInterstitialAdSuc() const = 0;
    virtual void setOnInterstitialAdSuc(AdTextAction handler) = 0;
    virtual AdTextAction onInterstitialAdFail() const = 0;
    virtual void setOnInterstitialAdFail(AdTextAction handler) = 0;
    virtual AdTextAction onInterstitialAdOpening() const = 0;
    virtual void setOnInterstitialAdOpening(AdTextAction handler) = 0;
    virtual AdTextAction onInterstitialAdClosed() const = 0;
    virtual void setOnInterstitialAdClosed(AdTextAction handler) = 0;
    virtual AdTextAction onInterstitialAdLeavingApplication() const = 0;
    virtual void setOnInterstitialAdLeavingApplication(AdTextAction handler) = 0;

    virtual AdTextAction onVideoAdLoaded() const = 0;
    virtual void setOnVideoAdLoaded(AdTextAction handler) = 0;
    virtual AdTextAction onVideoAdFailedToLoad() const = 0;
    virtual void setOnVideoAdFailedToLoad(AdTextAction handler) = 0;
    virtual AdAction onVideoAdOpening() const = 0;
    virtual void setOnVideoAdOpening(AdAction handler) = 0;
    virtual AdTextAction onVideoAdFailedToShow() const = 0;
    virtual void setOnVideoAdFailedToShow(AdTextAction handler) = 0;
    virtual AdTextAction onVideoPlaySuc() const = 0;
    virtual void setOnVideoPlaySuc(AdTextAction handler) = 0;
    virtual AdAction onVideoAdClosed() const = 0;
    virtual void setOnVideoAdClosed(AdAction handler) = 0;

    virtual bool IsVideoReady() const = 0;
    virtual bool IsInterstitialReady() const = 0;

    virtual void ReleaseBannerEvent() = 0;
    virtual void ReleaseInterstitialEvent() = 0;
    virtual void ReleaseVideoEvent() = 0;

    virtual void LoadBanner() = 0;
};

}  // namespace rc
