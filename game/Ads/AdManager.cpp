/*
 * Routes the game's ad requests to one provider at a time and rotates through the provider list,
 * separately for videos, interstitials and banners. A request stores its callbacks, the current
 * provider shows the ad, and the events it raises come back through handlers that answer the
 * request and move that kind on to the next provider. Rotation drops the old provider's handlers;
 * for videos and interstitials, loading the new one attaches fresh ones, while banner handlers are
 * attached when a banner is shown. Init has to run before requests can reach a provider. The video
 * and interstitial indexes live in memory, the banner index in the stored preferences.
 */
#include "game/Ads/AdManager.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <typeinfo>
#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/platform/Random.hpp"
#include "framework/Utils/DoActionDelay.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {
namespace {

// The failure message a caller gets when the current index names no provider, for instance before
// Init or with an empty list.
constexpr const char* kNoAd = "no ad";

// The class name without its namespaces, as the rotation log names the provider.
std::string ShortTypeName(const std::type_info& type) {
    // For a full name such as "rc::DemoAdController" the last "::" is found and the text two
    // characters after it is kept, giving "DemoAdController". A name without "::" is returned
    // whole.
    const std::string full = TypeName(type);
    const auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace

AdManager::AdManager() {
    Log::Info("new ad manager");
}

AdManager::~AdManager() = default;

// NotInitIndex is -1, so an index that was never drawn fails here as well. With three providers, 0
// to 2 pass and 3 does not.
bool AdManager::IsValid(int index) const {
    return index >= 0 && index < static_cast<int>(m_AdControllers.size());
}

// Does no range check of its own, so callers must have passed the same index through IsValid
// first.
AdController& AdManager::At(int index) const {
    return *m_AdControllers[static_cast<size_t>(index)];
}

// The sum is done in 64 bits because a stored banner index may be as large as an int allows, and
// adding 1 would overflow. With three providers 2 wraps to 0 and -1 becomes 0. An index below -1
// can stay negative, since % keeps the sign (-5 gives -1), so callers check the result with
// IsValid.
int AdManager::NextIndex(int index) const {
    const auto count = static_cast<std::int64_t>(m_AdControllers.size());
    if (count < 2) return index;
    return static_cast<int>((static_cast<std::int64_t>(index) + 1) % count);
}

void AdManager::LogOutOfRange(const char* name, int index) const {
    GameDebug::LogError(fmt::format("out of range,{0}:{1}   m_AdControllers.Count:{2}", name, index,
                                    m_AdControllers.size()));
}

// Callbacks of a request still waiting for its answer are overwritten here and are never called.
void AdManager::OneShot::Set(AdAction suc, AdAction skip, AdTextAction fail) {
    onSuc = std::move(suc);
    onSkip = std::move(skip);
    onFail = std::move(fail);
}

void AdManager::OneShot::Succeed() {
    AdAction call = std::move(onSuc);
    Clear();
    // An empty callback is allowed; the request still counts as answered, because Clear has
    // already run.
    if (call) call();
}

void AdManager::OneShot::Skip() {
    AdAction call = std::move(onSkip);
    Clear();
    if (call) call();
}

void AdManager::OneShot::Fail(const std::string& msg) {
    AdTextAction call = std::move(onFail);
    Clear();
    if (call) call(msg);
}

// The member function's signature picks between the two overloads: this one serves events that
// carry a message, the other those without one and the video timer. The lambda holds a Ref and
// asks it for the manager at each call, so it does nothing once that yields null.
AdTextAction AdManager::Handler(void (AdManager::*fn)(const std::string&)) {
    return [self = Ref<AdManager>(this), fn](const std::string& msg) {
        if (AdManager* manager = self.get()) (manager->*fn)(msg);
    };
}

AdAction AdManager::Handler(void (AdManager::*fn)()) {
    return [self = Ref<AdManager>(this), fn]() {
        if (AdManager* manager = self.get()) (manager->*fn)();
    };
}

void AdManager::Init(std::vector<std::shared_ptr<AdController>> adControllers) {
    // Null entries must go before the indexes are drawn, since At dereferences whatever a valid
    // index names.
    std::erase(adControllers, nullptr);
    m_AdControllers = std::move(adControllers);
    for (const auto& controller : m_AdControllers) controller->Init();
    const int count = static_cast<int>(m_AdControllers.size());
    if (count > 0) {
        // Only unset indexes are drawn, so a second Init keeps the rotation where it was. The
        // banner index usually comes from an earlier run and may not fit the present list;
        // ShowBanner deals with that.
        if (m_CurVideoIndex == NotInitIndex) m_CurVideoIndex = Random::Range(0, count);
        if (m_CurInterstitialIndex == NotInitIndex)
            m_CurInterstitialIndex = Random::Range(0, count);
        if (curBannerIndex() == NotInitIndex) setCurBannerIndex(Random::Range(0, count));
    }
    Log::Info(fmt::format("ad controllers count:{0}", count));
}

bool AdManager::isVideoReady() const {
    return IsValid(m_CurVideoIndex) && At(m_CurVideoIndex).IsVideoReady();
}

bool AdManager::isInterstitialReady() const {
    return IsValid(m_CurInterstitialIndex) && At(m_CurInterstitialIndex).IsInterstitialReady();
}

int AdManager::curBannerIndex() {
    return PlayerPrefs::GetInt(BannerIndexKey, NotInitIndex);
}

void AdManager::setCurBannerIndex(int index) {
    PlayerPrefs::SetInt(BannerIndexKey, index);
    // Saved at once, so the banner rotation carries on from here in the next run.
    PlayerPrefs::Save();
}

// Passes the release on to the providers; the list, the indexes and any waiting callbacks stay as
// they are.
void AdManager::Release() {
    for (const auto& controller : m_AdControllers) controller->Release();
}

// ---- rewarded videos ----

void AdManager::LoadVideoAd() {
    // This also covers a rotation over an empty list, which ends here with an error line.
    if (!IsValid(m_CurVideoIndex)) {
        LogOutOfRange("m_CurVideoIndex", m_CurVideoIndex);
        return;
    }
    AdController& controller = At(m_CurVideoIndex);
    controller.LoadVideoAd();
    // The handlers are set again on every load because ReleaseVideoEvent removed them when the
    // rotation last left this provider.
    controller.setOnVideoAdLoaded(Handler(&AdManager::OnVideoAdLoaded));
    controller.setOnVideoAdFailedToLoad(Handler(&AdManager::OnVideoAdFailedToLoad));
    controller.setOnVideoAdOpening(Handler(&AdManager::OnVideoAdOpening));
    controller.setOnVideoAdFailedToShow(Handler(&AdManager::OnVideoAdFailedToShow));
    controller.setOnVideoAdClosed(Handler(&AdManager::OnVideoAdClosed));
    controller.setOnVideoPlaySuc(Handler(&AdManager::OnVideoPlaySuc));
}

void AdManager::PlayVideoAd(AdAction onSuc, AdAction onSkip, AdTextAction onFail) {
    // The result flag and the start time are reset before the provider is called, because it may
    // report from inside PlayVideoAd and the handlers rely on both.
    m_GetVideoRes = false;
    m_BeginPlayVideoTime = Time::realtimeSinceStartup();
    m_Video.Set(std::move(onSuc), std::move(onSkip), std::move(onFail));
    if (IsValid(m_CurVideoIndex)) {
        At(m_CurVideoIndex).PlayVideoAd();
    } else {
        LogOutOfRange("m_CurVideoIndex", m_CurVideoIndex);
        m_Video.Fail(kNoAd);
    }
    // Timers are never cancelled. One is started per request, and OnVideoTimeOut decides whether
    // it still matters.
    DoActionDelay::DelayAction(videoTimeOutSec, Handler(&AdManager::OnVideoTimeOut));
}

void AdManager::OnVideoTimeOut() {
    if (m_GetVideoRes) return;
    // Recognises a timer left over from an earlier request. With a 30 second limit, a request at
    // 100 and another at 120, the first timer fires at 130 and finds only 10 seconds elapsed, so
    // it leaves the newer video alone.
    if (Time::realtimeSinceStartup() - m_BeginPlayVideoTime < videoTimeOutSec) return;
    GameDebug::LogError("播放广告没有返回");
    NextVideoController();
}

void AdManager::NextVideoController() {
    // Marks the request as settled: its timer will do nothing, and a close event that follows the
    // reward is not taken for a skip.
    m_GetVideoRes = true;
    if (m_AdControllers.size() > 1) {
        // Handlers are dropped while the index still names the old provider, so its late events do
        // not reach the manager after the switch.
        if (IsValid(m_CurVideoIndex)) At(m_CurVideoIndex).ReleaseVideoEvent();
        m_CurVideoIndex = NextIndex(m_CurVideoIndex);
        if (IsValid(m_CurVideoIndex)) {
            // typeid on a reference to a polymorphic class gives the run-time type, so the log
            // names the concrete provider rather than AdController.
            const AdController& next = At(m_CurVideoIndex);
            GameDebug::Log("加载下一类广告：" + ShortTypeName(typeid(next)));
        }
    }
    // With a single provider the index has not moved, and this simply loads its next video.
    LoadVideoAd();
}

void AdManager::OnVideoAdLoaded(const std::string&) {
    Log::Info("OnVideoAdLoaded event received");
}

// A failed load is only logged and does not rotate; the provider changes once a video is shown,
// fails to show or times out.
void AdManager::OnVideoAdFailedToLoad(const std::string& msg) {
    GameDebug::LogError("OnVideoAdFailedToLoad event received with message: " + msg);
}

void AdManager::OnVideoAdOpening() {
    Log::Info("OnVideoAdOpening event received");
}

void AdManager::OnVideoAdFailedToShow(const std::string& msg) {
    Log::Info("OnVideoAdFailedToShow event received with message: " + msg);
    m_Video.Fail(msg);
    NextVideoController();
}

void AdManager::OnVideoPlaySuc(const std::string& msg) {
    Log::Info("OnUserEarnedReward event received for " + msg);
    m_Video.Succeed();
    NextVideoController();
}

void AdManager::OnVideoAdClosed() {
    Log::Info("OnVideoAdClosed event received");
    // Matters mostly with one provider, whose handlers stay attached after the reward. A close
    // with no reward before it means the player left early, which is answered as a skip.
    if (m_GetVideoRes) {
        Log::Info("Video play suc ,ignore close event");
    } else {
        m_Video.Skip();
    }
    NextVideoController();
}

// ---- interstitials ----

void AdManager::LoadInterstitialAd() {
    // Unlike the video path, an index without a provider is passed over silently here.
    if (!IsValid(m_CurInterstitialIndex)) return;
    AdController& controller = At(m_CurInterstitialIndex);
    controller.LoadInterstitialAd();
    controller.setOnInterstitialAdLoaded(Handler(&AdManager::OnInterstitialAdLoaded));
    controller.setOnInterstitialAdFailedToLoad(Handler(&AdManager::OnInterstitialAdFailedToLoad));
    controller.setOnInterstitialAdSuc(Handler(&AdManager::OnInterstitialAdSuc));
    controller.setOnInterstitialAdFail(Handler(&AdManager::OnInterstitialAdFail));
    controller.setOnInterstitialAdOpening(Handler(&AdManager::OnInterstitialAdOpening));
    controller.setOnInterstitialAdClosed(Handler(&AdManager::OnInterstitialAdClosed));
    controller.setOnInterstitialAdLeavingApplication(
        Handler(&AdManager::OnInterstitialAdLeavingApplication));
}

void AdManager::ShowInterstitialAd(AdAction onSuc, AdAction onSkip, AdTextAction onFail) {
    // Cleared for each request, so that an earlier success cannot hide the close event of this
    // one.
    m_ShowInterititialSuc = false;
    m_Interstitial.Set(std::move(onSuc), std::move(onSkip), std::move(onFail));
    if (IsValid(m_CurInterstitialIndex)) {
        At(m_CurInterstitialIndex).ShowInterstitialAd();
        return;
    }
    // Interstitials have no timeout: apart from this case, the answer depends on the provider
    // raising an event.
    m_Interstitial.Fail(kNoAd);
}

void AdManager::NextInterstitialConrtoller() {
    if (m_AdControllers.size() > 1) {
        if (IsValid(m_CurInterstitialIndex)) At(m_CurInterstitialIndex).ReleaseInterstitialEvent();
        m_CurInterstitialIndex = NextIndex(m_CurInterstitialIndex);
    }
    LoadInterstitialAd();
}

void AdManager::OnInterstitialAdLoaded(const std::string&) {
    Log::Info("OnInterstitialAdLoaded event received");
}

void AdManager::OnInterstitialAdFailedToLoad(const std::string& msg) {
    Log::Info("OnInterstitialAdFailedToLoad event received with message: " + msg);
}

void AdManager::OnInterstitialAdSuc(const std::string&) {
    Log::Info("OnInterstitialAdSuc event received");
    // Set before rotating, so that a close event arriving later is recognised as belonging to an
    // ad already answered.
    m_ShowInterititialSuc = true;
    // Rotating before the callback runs means a caller that shows another interstitial from it
    // already gets the next provider.
    NextInterstitialConrtoller();
    m_Interstitial.Succeed();
}

void AdManager::OnInterstitialAdFail(const std::string& msg) {
    Log::Info("OnInterstitialAdFailedToShow event received");
    NextInterstitialConrtoller();
    m_Interstitial.Fail(msg);
}

void AdManager::OnInterstitialAdOpening(const std::string&) {
    Log::Info("OnInterstitialAdOpened event received");
}

void AdManager::OnInterstitialAdClosed(const std::string&) {
    Log::Info("OnInterstitialAdClosed event received");
    // Rotates even when the success was already reported; with one provider that means another
    // load call.
    NextInterstitialConrtoller();
    if (m_ShowInterititialSuc) {
        Log::Info("InterstitialAd showed suc,ignore close event");
        return;
    }
    m_Interstitial.Skip();
}

void AdManager::OnInterstitialAdLeavingApplication(const std::string&) {
    Log::Info("OnInterstitialAdLeavingApplication event received");
}

// ---- banners ----

void AdManager::ShowBanner() {
    const int count = static_cast<int>(m_AdControllers.size());
    if (count == 0) return;
    int index = curBannerIndex();
    if (index >= count) {
        LogOutOfRange("curBannerIndex", index);
        // The saved index can exceed a list that has become shorter: 5 with three providers
        // becomes 2. The corrected value is stored so that HideBanner and the rotation work on the
        // same provider.
        index %= count;
        setCurBannerIndex(index);
    }
    // After the modulo only a negative index can fail this check, such as one that is still
    // NotInitIndex.
    if (!IsValid(index)) {
        LogOutOfRange("curBannerIndex", index);
        return;
    }
    AdController& controller = At(index);
    // Handlers are attached before the show call, because a provider may answer from inside it, as
    // the demo provider does.
    controller.setOnBannerAdLoaded(Handler(&AdManager::OnBannerAdLoaded));
    controller.setOnBannerAdFailedToLoad(Handler(&AdManager::OnBannerAdFailedToLoad));
    controller.setOnBannerShowSuc(Handler(&AdManager::OnBannerShowSuc));
    controller.setOnBannerShowFailed(Handler(&AdManager::OnBannerShowFailed));
    controller.setOnBannerAdOpening(Handler(&AdManager::OnBannerAdOpening));
    controller.setOnBannerAdClosed(Handler(&AdManager::OnBannerAdClosed));
    controller.setOnBannerAdLeavingApplication(Handler(&AdManager::OnBannerAdLeavingApplication));
    controller.ShowBanner();
}

void AdManager::HideBanner() {
    const int index = curBannerIndex();
    if (IsValid(index)) {
        At(index).HideBanner();
    } else {
        LogOutOfRange("curBannerIndex", index);
    }
    // Hiding also ends this provider's turn: the next one is chosen and preloaded, but shown only
    // on the next ShowBanner.
    NextBannerController();
}

// The local index follows the rotation, so LoadBanner goes to the new provider. With one provider
// the index stays and that provider loads again.
void AdManager::NextBannerController() {
    int index = curBannerIndex();
    if (m_AdControllers.size() > 1) {
        if (IsValid(index)) At(index).ReleaseBannerEvent();
        index = NextIndex(index);
        setCurBannerIndex(index);
    }
    if (IsValid(index)) At(index).LoadBanner();
}

void AdManager::OnBannerAdLoaded(const std::string&) {
    Log::Info("OnBannerAdLoaded event received");
}

void AdManager::OnBannerAdFailedToLoad(const std::string& msg) {
    GameDebug::LogError("OnBannerAdFailedToLoad event received with message: " + msg);
}

void AdManager::OnBannerShowSuc(const std::string&) {
    // The rotation happens as soon as a banner is shown, so from here on the stored index names
    // the provider for the next banner.
    NextBannerController();
}

void AdManager::OnBannerShowFailed(const std::string&) {
    NextBannerController();
}

void AdManager::OnBannerAdOpening(const std::string&) {
    GameDebug::LogError("OnBannerAdOpened event received");
}

void AdManager::OnBannerAdClosed(const std::string&) {
    Log::Info("OnBannerAdClosed event received");
    NextBannerController();
}

void AdManager::OnBannerAdLeavingApplication(const std::string&) {
    Log::Info("OnBannerAdLeavingApplication event received");
}

}  // namespace rc
