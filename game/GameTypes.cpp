#include "game/GameTypes.hpp"

#include "framework/Anim/SelfRotate.hpp"
#include "framework/Anim/ZRendererAnim.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZTranslateAnim.hpp"
#include "framework/Anim/ZUIAnimTools.hpp"
#include "framework/Audio/AudioController.hpp"
#include "framework/Audio/ButtonSFX.hpp"
#include "framework/Audio/Pool.hpp"
#include "framework/UI/JoyPad.hpp"
#include "framework/UI/JoyPadEvent.hpp"
#include "framework/UI/AlphaShowHideUI.hpp"
#include "framework/UI/PanelCommon.hpp"
#include "framework/Utils/DelayDestroy.hpp"
#include "framework/Utils/DoActionDelay.hpp"
#include "framework/View/NormalSceneLoadingAnim.hpp"
#include "framework/View/ViewControllerNav.hpp"
#include "game/Battle/Battle3DScene.hpp"
#include "game/Battle/BattleController.hpp"
#include "game/Battle/BattleSceneViewController.hpp"
#include "game/Battle/BattleUIViewController.hpp"
#include "game/Battle/CapsuleColliderEntity.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Gameplay/Camera/BattleCamera.hpp"
#include "game/Gameplay/Camera/SwordsmanCamera.hpp"
#include "game/Gameplay/Camera/WMBCamera.hpp"
#include "game/Gameplay/Props/BattleMapEditorPositionSign.hpp"
#include "game/Gameplay/Props/BlockEntity.hpp"
#include "game/Gameplay/Props/CarryPoses.hpp"
#include "game/Gameplay/Props/Helicopter.hpp"
#include "game/Gameplay/Props/Motor.hpp"
#include "game/Gameplay/Props/MovePathObj.hpp"
#include "game/Gameplay/Props/Portal.hpp"
#include "game/Gameplay/Props/Rotate.hpp"
#include "game/Gameplay/Props/SetPostion.hpp"
#include "game/Gameplay/Props/TestPlayer.hpp"
#include "game/Gameplay/Props/TestRigid.hpp"
#include "game/Gameplay/Props/Water.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/Harness/LevelHarness.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Role/ColliderTrigger.hpp"
#include "game/Gameplay/Role/RagdollCtrl.hpp"
#include "game/Gameplay/Trigger/AchievedTrigger.hpp"
#include "game/Gameplay/Trigger/BattleResultChecker.hpp"
#include "game/Gameplay/Trigger/JumpOutCarTrigger.hpp"
#include "game/Gameplay/Trigger/JumpTrigger.hpp"
#include "game/Gameplay/Trigger/ResultChecker.hpp"
#include "game/Gameplay/Trigger/WinObj.hpp"
#include "game/Gameplay/Trigger/WinStepTrigger.hpp"
#include "game/Gameplay/Vehicle/ColliderOverlapChecker.hpp"
#include "game/Gameplay/Vehicle/Road.hpp"
#include "game/Gameplay/Vehicle/Track.hpp"
#include "game/Gameplay/Vehicle/Turn.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"
#include "game/Shell/MGame.hpp"
#include "game/Shell/SplashPanel.hpp"
#include "game/Shell/SplashSceneDisplayController.hpp"
#include "game/UI/BattleUI/BattleAttackBtn.hpp"
#include "game/UI/BattleUI/BattleMainUI.hpp"
#include "game/UI/BattleUI/LevelProgress.hpp"
#include "game/UI/BattleUI/MBattleMainUI.hpp"
#include "game/UI/BattleUI/StartButton.hpp"
#include "game/UI/BattleUI/StartFatterBtn.hpp"
#include "game/UI/Notice/NoticePanel.hpp"
#include "framework/Localization/LocalizationText.hpp"
#include "framework/UI/NumShow.hpp"
#include "framework/UI/RewardAnim.hpp"
#include "framework/UI/SliderAnim.hpp"
#include "framework/UI/TextureSheetAnim.hpp"
#include "game/Ads/DemoAdController.hpp"
#include "game/Battle/BattleMainUIButton.hpp"
#include "game/Battle/ResultSceneUI.hpp"
#include "game/Battle/ResultUIViewController.hpp"

namespace rc {

void RegisterGameTypes() {
    // Framework.
    AudioController::StaticType();
    ButtonSFX::StaticType();
    Pool::StaticType();
    DelayDestroy::StaticType();
    JoyPad::StaticType();
    JoyPadEvent::StaticType();
    AlphaShowHideUI::StaticType();
    PanelCommon::StaticType();
    DoActionDelay::StaticType();
    SelfRotate::StaticType();
    ZRendererAnim::StaticType();
    ZRoleAnim::StaticType();
    ZTransformAnim::StaticType();
    ZTranslateAnim::StaticType();
    ZUIAnimTools::StaticType();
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
    MBattle3DScene::StaticType();
    MBattleDataConfig::StaticType();
    MBattleSceneViewController::StaticType();
    BattleUIViewController::StaticType();
    MBattleUIViewController::StaticType();
    // Gameplay.
    AchievedBattleResultChecker::StaticType();
    AchievedTrigger::StaticType();
    BattleCamera::StaticType();
    ColliderOverlapChecker::StaticType();
    ColliderTrigger::StaticType();
    Enemy::StaticType();
    JumpOutCarTrigger::StaticType();
    JumpTrigger::StaticType();
    LevelHarness::StaticType();
    MBattleController::StaticType();
    Player::StaticType();
    RagdollCtrl::StaticType();
    ResultChecker::StaticType();
    Road::StaticType();
    SwordsmanCamera::StaticType();
    Track::StaticType();
    Turn::StaticType();
    Vehicle::StaticType();
    WMBCamera::StaticType();
    // Level props.
    BattleMapEditorPositionSign::StaticType();
    BlockEntity::StaticType();
    CarryPoses::StaticType();
    DoublePortal::StaticType();
    Helicopter::StaticType();
    Motor::StaticType();
    MovePathObj::StaticType();
    Obstacle::StaticType();
    Portal::StaticType();
    Rotate::StaticType();
    SetPostion::StaticType();
    StockPortal::StaticType();
    TestPlayer::StaticType();
    TestRigid::StaticType();
    Water::StaticType();
    WinObj::StaticType();
    WinStepTrigger::StaticType();
    // UI.
    NoticePanel::StaticType();
    BattleMainUI::StaticType();
    MBattleMainUI::StaticType();
    StartButton::StaticType();
    StartFatterBtn::StaticType();
    BattleAttackBtn::StaticType();
    LevelProgress::StaticType();
    // Result screen.
    ResultUIViewController::StaticType();
    ResultSceneUI::StaticType();
    MResultSceneUI::StaticType();
    Star::StaticType();
    BattleMainUIButton::StaticType();
    DemoAdPanel::StaticType();
    // Scene-change animations and animated widgets.
    MainSceneUIChangeAnim::StaticType();
    NumShow::StaticType();
    SpriteNum::StaticType();
    SliderAnim::StaticType();
    SliderValueChange::StaticType();
    ImageSheetAnim::StaticType();
    QelFPS::StaticType();
    RewardAnim::StaticType();
    // Labels of the result screen take their texts and fonts by language.
    LocalizationText::StaticType();
    TextFont::StaticType();
}

}  // namespace rc
