/*
 * Calls StaticType() on the game's classes, group by group, once the framework has done its own
 * registration. The returned values are dropped, so the calls matter only for what they do inside.
 * Naming a class here also ties it into the program when no other code mentions it.
 */
#include "game/GameTypes.hpp"

#include "framework/FrameworkTypes.hpp"
#include "game/Avatar/AnimationController.hpp"
#include "game/Avatar/Avatar.hpp"
#include "game/Avatar/RunnerRun.hpp"
#include "game/Avatar/RunnerSceneViewController.hpp"
#include "game/Avatar/RunnerTrack.hpp"
#include "game/Battle/Battle3DScene.hpp"
#include "game/Battle/BattleController.hpp"
#include "game/Battle/BattleSceneViewController.hpp"
#include "game/Battle/BattleUIViewController.hpp"
#include "game/Battle/CapsuleColliderEntity.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/DataAnalyse/DataAnalyseController.hpp"
#include "game/Gameplay/Camera/BattleCamera.hpp"
#include "game/Gameplay/Camera/SwordsmanCamera.hpp"
#include "game/Gameplay/Camera/WMBCamera.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/Harness/LevelHarness.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"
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
#include "game/UI/Common/MainUIButton.hpp"
#include "game/UI/MapList/MapListDisplayController.hpp"
#include "game/UI/Notice/NoticePanel.hpp"
#include "game/UI/Setting/GameSettingViewController.hpp"
#include "game/Ads/DemoAdController.hpp"
#include "game/Battle/BattleMainUIButton.hpp"
#include "game/Battle/ResultSceneUI.hpp"
#include "game/Battle/ResultUIViewController.hpp"
#include "game/UI/Widget/BattleInfoUI.hpp"
#include "game/UI/Widget/BattleUIWidgetInfoController.hpp"
#include "game/UI/Widget/NumController.hpp"
#include "game/UI/Teach/Teach.hpp"
#include "game/Editor/BattleSceneEditorTest.hpp"
#include "game/Editor/EditorTestUI.hpp"
#include "game/Editor/TestUI.hpp"
#include "game/UI/Widget/BattleTipsCtrl.hpp"
#include "game/UI/Widget/CatchMoment.hpp"
#include "game/UI/Widget/RivalPointer.hpp"
#include "game/UI/TapTiming/TapTimingView.hpp"

namespace rc {

// Has no guard of its own: a second call runs the whole list again, the framework's part included.
// No condition surrounds any entry either, so the test classes are handled in the same way as the
// game's.
void RegisterGameTypes() {
    // Kept first, so the framework's types are dealt with before game classes that build on them,
    // as EditorTestUI does on PanelCommon.
    RegisterFrameworkTypes();
    // Shell.
    MGame::StaticType();
    SplashPanel::StaticType();
    SplashSceneDisplayController::StaticType();
    // Battle.
    Battle3DScene::StaticType();
    // The game's own MBattleController follows further down with the gameplay types; the harness
    // creates that one and handles it through this base.
    BattleController::StaticType();
    CapsuleColliderEntity::StaticType();
    MBattle3DScene::StaticType();
    MBattleDataConfig::StaticType();
    MBattleSceneViewController::StaticType();
    BattleUIViewController::StaticType();
    MBattleUIViewController::StaticType();
    // Listed with the battle types, though its header lies in game/DataAnalyse.
    DataAnalyseController::StaticType();
    // Gameplay.
    AchievedBattleResultChecker::StaticType();
    AchievedTrigger::StaticType();
    BattleCamera::StaticType();
    ColliderOverlapChecker::StaticType();
    ColliderTrigger::StaticType();
    Enemy::StaticType();
    JumpOutCarTrigger::StaticType();
    JumpTrigger::StaticType();
    // A different class from the editor harness near the end of the list, with its header under
    // game/Gameplay/Harness.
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
    // A header may hold several classes, and including it is not enough: DoublePortal, Portal and
    // StockPortal each have a line here, with Portal.hpp the only portal header included. A class
    // added to an existing header needs its own line too.
    DoublePortal::StaticType();
    Helicopter::StaticType();
    Motor::StaticType();
    MovePathObj::StaticType();
    Obstacle::StaticType();
    Portal::StaticType();
    Rotate::StaticType();
    SetPostion::StaticType();
    StockPortal::StaticType();
    // TestPlayer and TestRigid are listed among the props because their headers are in that
    // folder.
    TestPlayer::StaticType();
    TestRigid::StaticType();
    Water::StaticType();
    WinObj::StaticType();
    WinStepTrigger::StaticType();
    // UI.
    NoticePanel::StaticType();
    BattleMainUI::StaticType();
    // A game class and the class it is named after each get a line. StaticType() is a static
    // function, so a class without one of its own would still compile here but merely repeat the
    // call of its base.
    MBattleMainUI::StaticType();
    StartButton::StaticType();
    StartFatterBtn::StaticType();
    // Used by the editor's test interface as well, which shows it when the boss is triggered.
    BattleAttackBtn::StaticType();
    LevelProgress::StaticType();
    SettingPanel::StaticType();
    GameSettingViewController::StaticType();
    MapListItem::StaticType();
    MapListPanel::StaticType();
    MapListDisplayController::StaticType();
    MMapListViewController::StaticType();
    MainUIButton::StaticType();
    // Runner avatar.
    Avatar::StaticType();
    AnimationController::StaticType();
    FinishLine::StaticType();
    RunnerCamera::StaticType();
    RunnerTrack::StaticType();
    RunnerLevel::StaticType();
    RunnerSceneViewController::StaticType();
    // Result screen.
    ResultUIViewController::StaticType();
    ResultSceneUI::StaticType();
    MResultSceneUI::StaticType();
    Star::StaticType();
    BattleMainUIButton::StaticType();
    DemoAdPanel::StaticType();
    // From here the group goes beyond the result screen: BattleInfoUI, the widget controllers and
    // NumController come from game/UI/Widget, and Teach from game/UI/Teach.
    BattleInfoUI::StaticType();
    PlayerInfo::StaticType();
    NumInfoUi::StaticType();
    BattleUIWidgetInfoController::StaticType();
    // The test interface casts its widget controller to this type for health display and to
    // BattleUIWidgetInfoController for numbers.
    MBattleUIWidgetInfoCtrl::StaticType();
    Teach::StaticType();
    NumController::StaticType();
    // Editor test harness.
    MBattleSceneEditorTest::StaticType();
    // Only the game's two harness classes are named, not their bases. BattleSceneEditorTest has
    // pure virtual methods and cannot be created itself; MBattleSceneEditorTest fills them in and
    // makes an MEditorTestUI from a placed object or a template path.
    MEditorTestUI::StaticType();
    TestUI::StaticType();
    // The last four entries are not part of the harness: their headers lie under game/UI, in
    // Widget and TapTiming.
    BattleTipsCtrl::StaticType();
    RivalPointer::StaticType();
    CatchMoment::StaticType();
    TapTimingView::StaticType();
}

}  // namespace rc
