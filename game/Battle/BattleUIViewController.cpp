/*
 * Turns the buttons and joypad calls of the level's main panel into display loads, level loads and
 * controller moves. Init comes first: it makes the panel, registers this display as its listener
 * and gives it the level controller. Handlers that need the level keep no pointer to it; they look
 * up the level display above this node at the time of the call, so they reach whichever controller
 * it holds then. OnViewDelete ends the panel's life.
 */
#include "game/Battle/BattleUIViewController.hpp"

#include "framework/Resource/ViewPath.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/View/Guarded.hpp"
#include "game/Battle/BattleSceneViewController.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Shell/Game.hpp"
#include "game/Shell/InstantiateTemplate.hpp"
#include "game/UI/BattleUI/BattleMainUI.hpp"
#include "game/UI/MapList/MapListDisplayController.hpp"
#include "game/UI/Setting/GameSettingViewController.hpp"

namespace rc {

namespace {

// The level controller of the level display above `ui`, as this game's controller.
MBattleController* LevelController(const BattleUIViewController& ui) {
    BattleSceneViewController* scene = ui.battleScene();
    // The cast of a null controller is null too, so callers need just one check; a move or stop
    // with no matching controller is dropped.
    return scene ? dynamic_cast<MBattleController*>(scene->battleController()) : nullptr;
}

}  // namespace

BattleSceneViewController* BattleUIViewController::battleScene() const {
    return node().GetComponentInParent<BattleSceneViewController>(true);
}

BattleMainUI* BattleUIViewController::Init(BattleController* battleController) {
    // A later call keeps the panel but initialises it again, so a new controller still reaches it.
    // After a failed creation m_Panel stays null and the next call tries once more.
    if (!m_Panel) m_Panel = InitBattleUI();
    BattleMainUI* p = m_Panel.get();
    if (p) Guarded([&] { p->Init(battleController); });
    return p;
}

BattleMainUI* BattleUIViewController::InitBattleUI() {
    auto* p = InstantiateTemplate<BattleMainUI>(ViewPath::BattlePanel, &node());
    if (!p) {
        GameDebug::LogError("battle ui prefab null");
        return nullptr;
    }
    // The listener is in place before Init on the panel runs, because this method returns first.
    p->setUiListener(this);
    p->SetViewController(this);
    return p;
}

void BattleUIViewController::OnClickGoBack() {
    if (Game* game = Game::Instance()) game->LoadCurLevelGame(true);
}

void BattleUIViewController::OnClickRestart() {
    BattleSceneViewController* scene = battleScene();
    BattleController* controller = scene ? scene->battleController() : nullptr;
    Game* game = Game::Instance();
    if (!controller || !game) {
        GameDebug::LogError("OnClickRestart: no level to replay");
        return;
    }
    // Level and map are both taken from the running controller, so the replay loads the same pair.
    game->LoadGame(controller->level(), true, controller->mapId());
}

void BattleUIViewController::OnClickLevelList() {
    BattleSceneViewController* scene = battleScene();
    if (!scene) return;
    auto data = std::make_shared<MapListPanelData>();
    data->itemDatas.reserve(10);
    // The callback holds its own share of the data, which therefore lives until the list has been
    // given it.
    scene->battleSceneNav()->LoadDisplay<MapListDisplayController>(
        [data](MapListDisplayController* list) { list->Init(data); }, false);
}

void BattleUIViewController::OnClickSetting() {
    if (ViewControllerNav* nav = parentNav())
        nav->LoadDisplay<GameSettingViewController>(nullptr, false);
}

void BattleUIViewController::WillHideView() {
    if (BattleMainUI* p = m_Panel.get()) p->PlayHideAnim();
}

void BattleUIViewController::OnViewDelete() {
    if (BattleMainUI* p = m_Panel.get()) Destroy(&p->node());
    // With the reference cleared, a later Init builds a new panel.
    m_Panel.reset();
}

void MBattleUIViewController::OnClickLevelList() {
    GameDebug::Log("OnClickLevelList");
    BattleSceneViewController* scene = battleScene();
    if (!scene) return;
    Game* game = Game::Instance();
    auto data = MMapListViewController::FromProfile(game ? game->user() : nullptr);
    scene->battleSceneNav()->LoadDisplay<MMapListViewController>(
        [data](MMapListViewController* list) { list->Init(data); }, false);
}

void MBattleUIViewController::OnOptMove(Vec2 offset) {
    if (MBattleController* controller = LevelController(*this)) controller->OptPlayerMove(offset);
}

void MBattleUIViewController::OnOptStop() {
    if (MBattleController* controller = LevelController(*this)) controller->OptPlayerStopMove();
}

void MBattleUIViewController::OnOptSkill() {
    GameDebug::Log("OnOptSkill");
}

}  // namespace rc
