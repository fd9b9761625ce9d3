#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Lifetime.hpp"
#include "game/Ads/AdController.hpp"

namespace rc {

// The game's one entry to advertisements. It works over an ordered list of providers, keeps
// per kind the index of the provider in use, moves to the next provider after every shown or
// failed advertisement, and turns the providers' events into success, skip and failure
// callbacks: each at most once per request, a new request replacing the previous one's.
// Without providers every request fails with "no ad".
class AdManager : public Lifetime {
  public:
    static constexpr int NotInitIndex = -1;
    // Stored preference holding the banner provider's index across runs.
    static constexpr const char* BannerIndexKey = "BannerAdIndex";

    AdManager();
    ~AdManager();
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    // Takes the providers in rotation order, initialises each, and draws every index that
    // is still unset.
    void Init(std::vector<std::shared_ptr<AdController>> adControllers);

    bool isVideoReady() const;
    bool isInterstitialReady() const;

    void LoadVideoAd();
    // A video that gives no result within videoTimeOutSec makes the manager move on to the
    // next provider; the caller is then not called back.
    void PlayVideoAd(AdAction onSuc, AdAction onSkip, AdTextAction onFail);
    void LoadInterstitialAd();
    void ShowInterstitialAd(AdAction onSuc, AdAction onSkip, AdTextAction onFail);
    void ShowBanner();
    void HideBanner();
    void Release();

    static int curBannerIndex();
    static void setCurBannerIndex(int index);
    int curVideoIndex() const { return m_CurVideoIndex; }
    int curInterstitialIndex() const { return m_CurInterstitialIndex; }

    float videoTimeOutSec = 30;

  private:
    // The success, skip and failure callbacks of one request. Each call takes all three
    // away before it runs the one it names, so a request is answered at most once and a
    // callback that makes a new request keeps that one's callbacks.
    struct OneShot {
        AdAction onSuc;
        AdAction onSkip;
        AdTextAction onFail;

        void Set(AdAction suc, AdAction skip, AdTextAction fail);
        void Clear() { *this = {}; }
        void Succeed();
        void Skip();
        void Fail(const std::string& msg);
    };

    bool IsValid(int index) const;
    // The provider after `index` in rotation order; with fewer than two providers the
    // index stays. Any stored value is safe, a damaged preferences file's included.
    int NextIndex(int index) const;
    // The error line for an index that names no provider.
    void LogOutOfRange(const char* name, int index) const;
    AdController& At(int index) const;
    // Handlers given to providers stop reaching the manager once it is gone.
    AdTextAction Handler(void (AdManager::*fn)(const std::string&));
    AdAction Handler(void (AdManager::*fn)());

    void OnVideoTimeOut();
    void NextVideoController();
    void OnVideoAdLoaded(const std::string& msg);
    void OnVideoAdFailedToLoad(const std::string& msg);
    void OnVideoAdOpening();
    void OnVideoAdFailedToShow(const std::string& msg);
    void OnVideoPlaySuc(const std::string& msg);
    void OnVideoAdClosed();

    void NextInterstitialConrtoller();
    void OnInterstitialAdLoaded(const std::string& msg);
    void OnInterstitialAdFailedToLoad(const std::string& msg);
    void OnInterstitialAdSuc(const std::string& msg);
    void OnInterstitialAdFail(const std::string& msg);
    void OnInterstitialAdOpening(const std::string& msg);
    void OnInterstitialAdClosed(const std::string& msg);
    void OnInterstitialAdLeavingApplication(const std::string& msg);

    void NextBannerController();
    void OnBannerAdLoaded(const std::string& msg);
    void OnBannerAdFailedToLoad(const std::string& msg);
    void OnBannerShowSuc(const std::string& msg);
    void OnBannerShowFailed(const std::string& msg);
    void OnBannerAdOpening(const std::string& msg);
    void OnBannerAdClosed(const std::string& msg);
    void OnBannerAdLeavingApplication(const std::string& msg);

    std::vector<std::shared_ptr<AdController>> m_AdControllers;
    int m_CurVideoIndex = NotInitIndex;
    int m_CurInterstitialIndex = NotInitIndex;
    OneShot m_Video;
    bool m_GetVideoRes = false;
    float m_BeginPlayVideoTime = 0;
    OneShot m_Interstitial;
    bool m_ShowInterititialSuc = false;
};

}  // namespace rc
