/*
 * Shows the launch panel when the view loads and, once the panel reports its end, puts up a
 * loading animation and asks Game for the current level. Hiding the view destroys both objects.
 */
#include "game/Shell/SplashSceneDisplayController.hpp"

#include "engine/assets/Prefab.hpp"
#include "framework/Localization/Localization.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/Resource/ViewPath.hpp"
#include "game/Shell/Game.hpp"
#include "game/Shell/InstantiateTemplate.hpp"

namespace rc {

void SplashSceneDisplayController::DidLoadView() {
    if (m_Panel) return;
    // The first display of the run: from here on labels draw in the player's language.
    Localization::ApplyLanguageFont();
    m_Panel = InstantiateTemplate<SplashPanel>(ViewPath::LaunchPanel, &node());
    // m_Panel is set before Init because a panel without images calls back at once, inside that
    // call. The weak handle makes a late callback do nothing once this controller is destroyed.
    Ref<SplashSceneDisplayController> self(this);
    if (SplashPanel* p = m_Panel.get())
        p->Init([self] {
            if (auto* display = self.get()) display->OnSplashEnd();
        });
}

void SplashSceneDisplayController::WillHideView() {
    if (SplashPanel* p = m_Panel.get()) Destroy(&p->node());
    if (Node* fake = fakeLoginLoadingAnim.get()) Destroy(fake);
    m_Panel.reset();
    fakeLoginLoadingAnim.reset();
}

void SplashSceneDisplayController::OnSplashEnd() {
    if (auto fake = ResourceManager::Load<Prefab>(ResourceManager::fakeLoadingAnimPath))
        fakeLoginLoadingAnim = Instantiate(fake);
    if (Game* game = Game::Instance()) game->LoadCurLevelGame();
}

}  // namespace rc
