#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Text.hpp"
#include "game/Ads/AdController.hpp"

namespace rc {

// The full-screen placeholder a demo advertisement shows: a countdown and a close button.
// It reports once: finished when the countdown runs out, closed when the button is pressed
// first. Timed in real time, so a paused game still sees its ad end.
class DemoAdPanel : public Component {
    RC_COMPONENT(DemoAdPanel, Component)

  public:
    static constexpr const char* prefabPath = "Scene/Common/UI/DemoAdPanel";

    static void DeclareFields(FieldList<DemoAdPanel>& f);

    void Awake() override;
    void Update() override;
    void OnClickClose();

    Ref<Text> countdownText;
    Ref<Text> titleText;
    Ref<Node> closeBtn;
    float seconds = 3;

    std::function<void()> onFinished;
    std::function<void()> onClosed;

  private:
    void Report(bool finished);
    void ShowCountdown();

    float m_Left = -1;
    bool m_Reported = false;
};

// An advertisement provider for the desktop: every video and interstitial is a placeholder
// on screen for a few seconds, so a person can walk every advertisement path. A video that
// runs its course earns the reward; closing it early is a skip. Banners are not shown.
class DemoAdController : public AdController, public Lifetime {
  public:
    void Init() override {}
    void LoadVideoAd() override {}
    void PlayVideoAd() override;
    void LoadInterstitialAd() override { m_InterstitialLoaded = true; }
    void ShowInterstitialAd() override;
    void ShowBanner() override;
    void HideBanner() override {}
    void Release() override;
    void LoadBanner() override {}

    bool IsVideoReady() const override { return true; }
    bool IsInterstitialReady() const override { return m_InterstitialLoaded; }
    // The placeholder on screen, null when none is.
    DemoAdPanel* shownPanel() const { return m_Panel.get(); }

    void ReleaseBannerEvent() override;
    void ReleaseInterstitialEvent() override;
    void ReleaseVideoEvent() override;

    AdTextAction onBannerAdLoaded() const override { return m_BannerLoaded; }
    void setOnBannerAdLoaded(AdTextAction h) override { m_BannerLoaded = std::move(h); }
    AdTextAction onBannerAdFailedToLoad() const override { return m_BannerFailedToLoad; }
    void setOnBannerAdFailedToLoad(AdTextAction h) override { m_BannerFailedToLoad = std::move(h); }
    AdTextAction onBannerShowSuc() const override { return m_BannerShowSuc; }
    void setOnBannerShowSuc(AdTextAction h) override { m_BannerShowSuc = std::move(h); }
    AdTextAction onBannerShowFailed() const override { return m_BannerShowFailed; }
    void setOnBannerShowFailed(AdTextAction h) override { m_BannerShowFailed = std::move(h); }
    AdTextAction onBannerAdOpening() const override { return m_BannerOpening; }
    void setOnBannerAdOpening(AdTextAction h) override { m_BannerOpening = std::move(h); }
    AdTextAction onBannerAdClosed() const override { return m_BannerClosed; }
    void setOnBannerAdClosed(AdTextAction h) override { m_BannerClosed = std::move(h); }
    AdTextAction onBannerAdLeavingApplication() const override { return m_BannerLeaving; }
    void setOnBannerAdLeavingApplication(AdTextAction h) override {
        m_BannerLeaving = std::move(h);
    }
    AdTextAction onInterstitialAdLoaded() const override { return m_InterLoaded; }
    void setOnInterstitialAdLoaded(AdTextAction h) override { m_InterLoaded = std::move(h); }
    AdTextAction onInterstitialAdFailedToLoad() const override { return m_InterFailedToLoad; }
    void setOnInterstitialAdFailedToLoad(AdTextAction h) override {
        m_InterFailedToLoad = std::move(h);
    }
    AdTextAction onInterstitialAdSuc() const override { return m_InterSuc; }
    void setOnInterstitialAdSuc(AdTextAction h) override { m_InterSuc = std::move(h); }
    AdTextAction onInterstitialAdFail() const override { return m_InterFail; }
    void setOnInterstitialAdFail(AdTextAction h) override { m_InterFail = std::move(h); }
    AdTextAction onInterstitialAdOpening() const override { return m_InterOpening; }
    void setOnInterstitialAdOpening(AdTextAction h) override { m_InterOpening = std::move(h); }
    AdTextAction onInterstitialAdClosed() const override { return m_InterClosed; }
    void setOnInterstitialAdClosed(AdTextAction h) override { m_InterClosed = std::move(h); }
    AdTextAction onInterstitialAdLeavingApplication() const override { return m_InterLeaving; }
    void setOnInterstitialAdLeavingApplication(AdTextAction h) override {
        m_InterLeaving = std::move(h);
    }
    AdTextAction onVideoAdLoaded() const override { return m_VideoLoaded; }
    void setOnVideoAdLoaded(AdTextAction h) override { m_VideoLoaded = std::move(h); }
    AdTextAction onVideoAdFailedToLoad() const override { return m_VideoFailedToLoad; }
    void setOnVideoAdFailedToLoad(AdTextAction h) override { m_VideoFailedToLoad = std::move(h); }
    AdAction onVideoAdOpening() const override { return m_VideoOpening; }
    void setOnVideoAdOpening(AdAction h) override { m_VideoOpening = std::move(h); }
    AdTextAction onVideoAdFailedToShow() const override { return m_VideoFailedToShow; }
    void setOnVideoAdFailedToShow(AdTextAction h) override { m_VideoFailedToShow = std::move(h); }
    AdTextAction onVideoPlaySuc() const override { return m_VideoPlaySuc; }
    void setOnVideoPlaySuc(AdTextAction h) override { m_VideoPlaySuc = std::move(h); }
    AdAction onVideoAdClosed() const override { return m_VideoClosed; }
    void setOnVideoAdClosed(AdAction h) override { m_VideoClosed = std::move(h); }

  private:
    // The placeholder, or null (logged) when its template is missing or one is up already.
    DemoAdPanel* Show(const std::string& title);

    Ref<DemoAdPanel> m_Panel;
    bool m_InterstitialLoaded = false;

    AdTextAction m_BannerLoaded, m_BannerFailedToLoad, m_BannerShowSuc, m_BannerShowFailed,
        m_BannerOpening, m_BannerClosed, m_BannerLeaving;
    AdTextAction m_InterLoaded, m_InterFailedToLoad, m_InterSuc, m_InterFail, m_InterOpening,
        m_InterClosed, m_InterLeaving;
    AdTextAction m_VideoLoaded, m_VideoFailedToLoad, m_VideoFailedToShow, m_VideoPlaySuc;
    AdAction m_VideoOpening, m_VideoClosed;
};

}  // namespace rc
