/*
 * Drives the result screen of a finished level: shows the panel with the outcome and turns its
 * button presses into ads, rewards and level loads. The outcome has to be handed over through Init
 * before the view loads, because OnLoadedViewEnd copies it into the panel. Next, again and back
 * pass BeginLeave before they act, while skip passes it only once its video is rewarded. The
 * interstitial count lives outside the controller, so it carries over from one result screen to
 * the next.
 */
#include "game/Battle/ResultUIViewController.hpp"

#include <fmt/format.h>

#include "engine/platform/Context.hpp"
#include "engine/platform/Random.hpp"
#include "framework/Audio/AudioController.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/View/Guarded.hpp"
#include "game/Battle/ResultSceneUI.hpp"
#include "game/Shell/Game.hpp"
#include "game/Shell/InstantiateTemplate.hpp"
#include "game/Shell/Profile/LocalUserData.hpp"

namespace rc {

namespace {

// Null when the game or its ad manager is absent; next and again then go on without an ad, while
// skip and multiply do nothing.
AdManager* Ads() {
    Game* game = Game::Instance();
    return game ? game->adManager() : nullptr;
}

void PauseMusic() {
    if (AudioController* audio = AudioController::instance()) audio->PauseMusic();
}

void ResumeMusic() {
    if (AudioController* audio = AudioController::instance()) audio->ResumeMusic();
}

void ShowError(const std::string& error) {
    if (Game* game = Game::Instance()) game->ShowNoticePanel(error);
}

// The level must advance first, since LoadCurLevelGame loads whichever level is then current. As a
// plain function it holds nothing of the display, so an ad callback can run it after the screen is
// gone.
void NextLevelAndLoad() {
    Game* game = Game::Instance();
    if (!game) return;
    game->NextLevel();
    game->LoadCurLevelGame();
}

struct InterstitialRhythm {
    int count = 0;
    int showAdCount = 3;
    bool loadedInterstitial = false;
};
InterstitialRhythm& Rhythm() {
    return Context::Current<InterstitialRhythm>();
}

}  // namespace

int& ResultUIViewController::s_count() {
    return Rhythm().count;
}
int& ResultUIViewController::ShowAdCount() {
    return Rhythm().showAdCount;
}
bool& ResultUIViewController::s_loadedInterstitial() {
    return Rhythm().loadedInterstitial;
}

void ResultUIViewController::ResetInterstitialRhythm() {
    Rhythm() = {};
}

// Only WillLoadView lowers the flag again, so after a true result later calls give false until the
// view is loaded anew.
bool ResultUIViewController::BeginLeave() {
    if (m_Leaving) {
        GameDebug::Log("result: already leaving, press ignored");
        return false;
    }
    m_Leaving = true;
    return true;
}

void ResultUIViewController::WillLoadView() {
    m_Leaving = false;
    AdManager* ads = Ads();
    bool& loaded = s_loadedInterstitial();
    // The flag starts false in a run, so the first result screen asks for a load even if an ad is
    // ready; later ones ask only when none is.
    if (loaded && ads && ads->isInterstitialReady()) return;
    loaded = true;
    if (ads) ads->LoadInterstitialAd();
    GameDebug::Log("加载插屏广告");
}

void ResultUIViewController::OnLoadedViewEnd() {
    if (!m_PersonalResultPanel) {
        auto* p = InstantiateTemplate<ResultSceneUI>(resultPanelPath, &node());
        if (p) {
            p->setUiListener(this, this);
            p->SetViewController(this);
        }
        m_PersonalResultPanel = p;
    }
    if (!m_Data) {
        // Shown without an outcome there is nothing to fill in; the level stays as it is.
        GameDebug::LogError("ResultUIViewController: no result to show");
        return;
    }
    if (ResultSceneUI* p = m_PersonalResultPanel.get()) p->Init(*m_Data);
    Game* game = Game::Instance();
    GameSetting* setting = game ? game->gameSetting() : nullptr;
    if (setting && !setting->bgMusic())
        if (AudioController* audio = AudioController::instance())
            audio->PlayBattleSound(m_Data->win ? "sound_win" : "sound_lose", Vec3{0, 0, 0}, 1.0f);
}

void ResultUIViewController::OnViewDelete() {
    if (ResultSceneUI* p = m_PersonalResultPanel.get()) DestroyImmediate(&p->node());
    m_PersonalResultPanel.reset();
}

void ResultUIViewController::OnDestroy() {
    m_Data.reset();
}

void ResultUIViewController::OnProcessAd(std::function<void()> onEnd) {
    InterstitialRhythm& rhythm = Rhythm();
    // With the starting threshold of 3, presses 1 and 2 run onEnd at once and press 3 goes on to
    // the ad. The counter restarts and the next threshold, 2 or 3, is drawn before the ad is
    // requested, so a failed ad also begins a new cycle.
    if (++rhythm.count < rhythm.showAdCount) {
        onEnd();
        return;
    }
    rhythm.count = 0;
    rhythm.showAdCount = Random::Range(2, 4);
    GameDebug::LogShowy("播放广告");
    AdManager* ads = Ads();
    if (!ads) {
        onEnd();
        return;
    }
    // The three callbacks share one onEnd, and the error callback runs it too, so a failing ad
    // still lets the player go on.
    auto end = std::make_shared<std::function<void()>>(std::move(onEnd));
    ads->ShowInterstitialAd([end] { Guarded([&] { (*end)(); }); },
                            [end] { Guarded([&] { (*end)(); }); },
                            [end](const std::string&) { Guarded([&] { (*end)(); }); });
}

void ResultUIViewController::OnClickNext() {
    if (!BeginLeave()) return;
    if (m_AdMultied) {
        NextLevelAndLoad();
        return;
    }
    OnProcessAd(NextLevelAndLoad);
}

void ResultUIViewController::OnClickAgain() {
    // The outcome is tested before BeginLeave, as a press that cannot replay must not block the
    // other buttons.
    if (!m_Data) {
        GameDebug::LogError("OnClickAgain: no result to replay");
        return;
    }
    if (!BeginLeave()) return;
    const int level = m_Data->level;
    const int mapId = m_Data->mapId;
    // Level and map are captured by value, so the replay needs neither the display nor its outcome
    // once the ad ends.
    auto again = [level, mapId] {
        if (Game* game = Game::Instance()) game->LoadGame(level, true, mapId);
    };
    AdManager* ads = Ads();
    if (!m_AdMultied && ads && ads->isInterstitialReady()) {
        ads->ShowInterstitialAd([again] { Guarded(again); }, [again] { Guarded(again); },
                                [again](const std::string&) { Guarded(again); });
        return;
    }
    again();
}

void ResultUIViewController::OnClickSkip() {
    GameDebug::Log("观看广告跳关");
    AdManager* ads = Ads();
    if (!ads) return;
    // Music is paused only once an ad manager is known to exist; each callback below resumes it.
    PauseMusic();
    Ref<ResultUIViewController> self(this);
    ads->PlayVideoAd(
        [self] {
            ResumeMusic();
            ResultUIViewController* d = self.get();
            // The screen is locked only when the reward arrives, so a video that ends without one
            // leaves the buttons usable. If another press has already left, the reward does not
            // advance the level a second time.
            if (d && !d->BeginLeave()) return;
            NextLevelAndLoad();
        },
        [] { ResumeMusic(); },
        [](const std::string& error) {
            ResumeMusic();
            ShowError(error);
        });
}

void ResultUIViewController::OnClickAdMulti() {
    GameDebug::Log("播放广告");
    AdManager* ads = Ads();
    if (!ads) return;
    PauseMusic();
    Ref<ResultUIViewController> self(this);
    ads->PlayVideoAd(
        [self] {
            ResumeMusic();
            ResultUIViewController* d = self.get();
            // The reward belongs to this screen: once it is gone, or already multiplied,
            // a late reward changes nothing.
            if (!d || d->m_AdMultied) return;
            d->OnAdMulti();
            d->m_AdMultied = true;
        },
        [] { ResumeMusic(); },
        [](const std::string& error) {
            ResumeMusic();
            ShowError(error);
        });
}

void ResultUIViewController::OnAdMulti() {
    if (!m_Data) return;
    Game* game = Game::Instance();
    GameUser* user = game ? game->user() : nullptr;
    const float m = LocalUserData::GetMultiRewardWithLv(user ? user->multiRewardLv() : 0);
    const int c = m_Data->coin;
    // Only the part beyond the base reward is added to the user's coins, cut to whole coins: m = 3
    // and c = 25 add 50, while the panel and the stored outcome go to 75.
    if (user)
        user->UpdateCoin(user->coin() + static_cast<float>(static_cast<int>((m - 1) * c)), true);
    if (ResultSceneUI* p = m_PersonalResultPanel.get()) {
        p->HideAdMultiBtn();
        p->SetAddScore(m * static_cast<float>(c));
    }
    m_Data->coin = static_cast<int>(m * static_cast<float>(c));
    GameDebug::Log(fmt::format("ad multi:{0}  coin:{1}", m, m_Data->coin));
    if (ResultSceneUI* p = m_PersonalResultPanel.get()) p->HideAdMultiBtn();
}

void ResultUIViewController::OnProgressAnimEnd() {
    GameDebug::Log(fmt::format("OnProgressAnimEnd  m_Data.level:{0}", m_Data ? m_Data->level : 0));
}

void ResultUIViewController::OnClickGoBack() {
    if (!BeginLeave()) return;
    if (Game* game = Game::Instance()) game->LoadCurLevelGame();
}

}  // namespace rc
