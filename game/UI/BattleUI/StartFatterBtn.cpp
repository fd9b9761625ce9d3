/*
 * Plays a video advertisement when its button is pressed and keeps the music paused meanwhile.
 */
#include "game/UI/BattleUI/StartFatterBtn.hpp"

#include <string>

#include "engine/core/Application.hpp"
#include "engine/ui/Button.hpp"
#include "framework/Audio/AudioController.hpp"
#include "game/Shell/Game.hpp"

namespace rc {

namespace {

void ResumeMusic() {
    if (AudioController* audio = AudioController::instance()) audio->ResumeMusic();
}

}  // namespace

void StartFatterBtn::Start() {
    if (auto* button = GetComponent<Button>())
        button->onClick().AddListener([self = Ref<StartFatterBtn>(this)] {
            if (StartFatterBtn* b = self.get()) b->OnClick();
        });
}

void StartFatterBtn::OnClick() {
    if (Application::isEditor() && !Application::isMobilePlatform()) return;
    Game* game = Game::Instance();
    AdManager* ads = game ? game->adManager() : nullptr;
    if (!ads) return;
    // Paused only once an ad manager is known, since the early returns above have no callback to
    // resume it.
    if (AudioController* audio = AudioController::instance()) audio->PauseMusic();
    // All three callbacks resume the music, so none of the outcomes leaves it paused. The last one
    // also shows its text as a notice, asking for the game again because it may be gone by then.
    ads->PlayVideoAd([] { ResumeMusic(); }, [] { ResumeMusic(); },
                     [](const std::string& text) {
                         ResumeMusic();
                         if (Game* g = Game::Instance()) g->ShowNoticePanel(text);
                     });
}

}  // namespace rc
