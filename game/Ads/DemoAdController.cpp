/*
 * Implements an ad provider that shows a countdown panel on screen instead of contacting a
 * network. Show creates the panel, the provider hangs its two outcome actions on it, and the panel
 * reports exactly one of them: finished when the countdown runs out, closed when the button is
 * pressed first. The provider turns that report into the events its owner registered. Banners are
 * refused.
 */
#include "game/Ads/DemoAdController.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/Shell/InstantiateTemplate.hpp"

namespace rc {

void DemoAdPanel::DeclareFields(FieldList<DemoAdPanel>& f) {
    f.Add("countdownText", &DemoAdPanel::countdownText)
        .Add("titleText", &DemoAdPanel::titleText)
        .Add("closeBtn", &DemoAdPanel::closeBtn)
        .Add("seconds", &DemoAdPanel::seconds);
}

void DemoAdPanel::Awake() {
    m_Left = seconds;
    if (Node* n = closeBtn.get())
        if (auto* b = n->GetComponent<Button>()) {
            // The button keeps this listener, so it holds a Ref and checks it on each click
            // instead of capturing the panel's bare pointer.
            Ref<DemoAdPanel> self(this);
            b->onClick().AddListener([self] {
                if (DemoAdPanel* p = self.get()) p->OnClickClose();
            });
        }
    // Puts the starting number on screen before the first Update.
    ShowCountdown();
}

void DemoAdPanel::ShowCountdown() {
    // Rounding up keeps a part of a second visible: 4.2 left shows 5, and 0 appears only when the
    // time is up. The clamp stops a long last frame from showing a negative number.
    if (Text* t = countdownText.get())
        t->setText(std::to_string(static_cast<int>(std::ceil(std::max(0.0f, m_Left)))));
}

void DemoAdPanel::Update() {
    if (m_Reported) return;
    // Unscaled time keeps the countdown running when the game's time scale is slowed or set to
    // zero.
    m_Left -= Time::unscaledDeltaTime();
    ShowCountdown();
    if (m_Left <= 0) Report(true);
}

void DemoAdPanel::OnClickClose() {
    if (!m_Reported) Report(false);
}

void DemoAdPanel::Report(bool finished) {
    // Set first, so neither a later Update nor another click can report a second time.
    m_Reported = true;
    // Taken first: a report may release the provider and with it these actions.
    auto action = finished ? std::move(onFinished) : std::move(onClosed);
    onFinished = nullptr;
    onClosed = nullptr;
    Destroy(&node());
    // Runs last and from a local, so the action needs nothing from the panel, whose destruction
    // has already been requested.
    if (action) action();
}

// Returns null when a panel is already up or the template yields none; callers turn that into
// their own failure event. The title is optional in the template.
DemoAdPanel* DemoAdController::Show(const std::string& title) {
    if (m_Panel) {
        GameDebug::LogError("demo ad: an ad is already on screen");
        return nullptr;
    }
    auto* panel = InstantiateTemplate<DemoAdPanel>(DemoAdPanel::prefabPath, nullptr);
    if (!panel) return nullptr;
    if (Text* t = panel->titleText.get()) t->setText(title);
    m_Panel = panel;
    return panel;
}

void DemoAdController::PlayVideoAd() {
    DemoAdPanel* panel = Show("Demo video ad");
    if (!panel) {
        if (m_VideoFailedToShow) m_VideoFailedToShow("demo ad cannot be shown");
        return;
    }
    if (m_VideoOpening) m_VideoOpening();
    // Reports reach this provider only while it lives.
    const Ref<DemoAdController> self(this);
    panel->onFinished = [self] {
        if (!self) return;
        // A copy: the reward may release this provider's handlers.
        if (AdTextAction suc = self->m_VideoPlaySuc) suc("demo reward");
        // Checked again because the reward callback may have destroyed this provider.
        if (!self) return;
        // Read only after the reward, so if that callback released the video events the handler is
        // empty and no close is raised.
        if (AdAction closed = self->m_VideoClosed) closed();
    };
    panel->onClosed = [self] {
        if (!self) return;
        if (AdAction closed = self->m_VideoClosed) closed();
    };
}

void DemoAdController::ShowInterstitialAd() {
    DemoAdPanel* panel = Show("Demo interstitial ad");
    if (!panel) {
        if (m_InterFail) m_InterFail("demo ad cannot be shown");
        return;
    }
    // Showing uses up the loaded ad; a failed show returns earlier and leaves the flag as it was.
    m_InterstitialLoaded = false;
    if (m_InterOpening) m_InterOpening("");
    const Ref<DemoAdController> self(this);
    panel->onFinished = [self] {
        if (!self) return;
        // A finished interstitial raises success alone, without the close event that follows a
        // finished video.
        if (AdTextAction suc = self->m_InterSuc) suc("");
    };
    panel->onClosed = [self] {
        if (!self) return;
        if (AdTextAction closed = self->m_InterClosed) closed("");
    };
}

// The refusal comes from inside the call, and the ad manager answers it by moving on to its next
// provider.
void DemoAdController::ShowBanner() {
    if (m_BannerShowFailed) m_BannerShowFailed("demo ads show no banners");
}

void DemoAdController::Release() {
    // Takes the panel down without going through Report, so neither outcome action is run by this
    // call.
    if (DemoAdPanel* p = m_Panel.get()) DestroyImmediate(&p->node());
    m_Panel.reset();
}

void DemoAdController::ReleaseBannerEvent() {
    m_BannerLoaded = m_BannerFailedToLoad = m_BannerShowSuc = m_BannerShowFailed = m_BannerOpening =
        m_BannerClosed = m_BannerLeaving = nullptr;
}

void DemoAdController::ReleaseInterstitialEvent() {
    m_InterLoaded = m_InterFailedToLoad = m_InterSuc = m_InterFail = m_InterOpening =
        m_InterClosed = m_InterLeaving = nullptr;
}

void DemoAdController::ReleaseVideoEvent() {
    // Two statements are needed because the opening and closed handlers take no message and so
    // have a different type from the others.
    m_VideoLoaded = m_VideoFailedToLoad = m_VideoFailedToShow = m_VideoPlaySuc = nullptr;
    m_VideoOpening = m_VideoClosed = nullptr;
}

}  // namespace rc
