#include "game/GameTypes.hpp"

#include "framework/Audio/AudioController.hpp"
#include "framework/Utils/DelayDestroy.hpp"
#include "framework/Utils/DoActionDelay.hpp"
#include "framework/View/NormalSceneLoadingAnim.hpp"
#include "framework/View/ViewControllerNav.hpp"
#include "game/Battle/Battle3DScene.hpp"
#include "game/Battle/BattleController.hpp"
#include "game/Battle/BattleSceneViewController.hpp"
#include "game/Battle/CapsuleColliderEntity.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Shell/MGame.hpp"
#include "game/Shell/SplashPanel.hpp"
#include "game/Shell/SplashSceneDisplayController.hpp"
#include "game/UI/Notice/NoticePanel.hpp"

namespace rc {

void RegisterGameTypes() {
    // Framework.
    AudioController::StaticType();
    DelayDestroy::StaticType();
    DoActionDelay::StaticType();
    NormalSceneLoadingAnim::StaticType();
    ViewControllerNav::StaticType();
    // Shell.
    MGame::StaticType();
    SplashPanel::StaticType();
    SplashSceneDisplayController::StaticType();
    // Battle.
    Battle3DScene::StaticType();
    BattleController::StaticType();
    CapsuleColliderEntity::StaticType();
    MBattleDataConfig::StaticType();
    MBattleSceneViewController::StaticType();
    // UI.
    NoticePanel::StaticType();
}

}  // namespace rc
