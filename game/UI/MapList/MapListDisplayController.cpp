/*
 * Connects the level list panel with navigation: it creates the panel, gives it data, and turns
 * its events into loading a level, opening a bonus track or going back. Data and panel may come in
 * either order, since Init and WillLoadView both pass the stored data on. FromProfile builds that
 * data from the player's level.
 */
#include "game/UI/MapList/MapListDisplayController.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "framework/Resource/ViewPath.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/View/ViewControllerNav.hpp"
#include "game/Avatar/RunnerRun.hpp"
#include "game/Avatar/RunnerSceneViewController.hpp"
#include "game/Battle/BattleUIViewController.hpp"
#include "game/Shell/Game.hpp"
#include "game/Shell/InstantiateTemplate.hpp"
#include "game/Shell/Profile/GameUser.hpp"

namespace rc {

void MapListDisplayController::Init(std::shared_ptr<MapListPanelData> data) {
    m_Data = std::move(data);
    if (MapListPanel* p = m_Panel.get()) p->Init(m_Data, this);
}

void MapListDisplayController::WillLoadView() {
    // An existing panel is reused and only filled again.
    if (!m_Panel) {
        m_Panel = InstantiateTemplate<MapListPanel>(ViewPath::MapListPanel, &node());
        if (MapListPanel* p = m_Panel.get()) p->setLayer(panelLayer);
    }
    if (MapListPanel* p = m_Panel.get()) p->Init(m_Data, this);
}

void MapListDisplayController::WillHideView() {
    if (MapListPanel* p = m_Panel.get()) p->PlayHideAnim();
}

void MapListDisplayController::OnViewDelete() {
    if (MapListPanel* p = m_Panel.get()) Destroy(&p->node());
    // Cleared so that the next WillLoadView creates a new panel.
    m_Panel.reset();
}

void MapListDisplayController::OnSelectItem(MapListItem* item) {
    Game* game = Game::Instance();
    if (!item || !game) return;
    const int level = item->level();
    // Set before the load, so code that reads the current level while loading sees the chosen one.
    Game::setS_CurLevel(level);
    game->LoadGame(level, true, 0);
}

void MapListDisplayController::OnSelectBonusRun(int track) {
    Game* game = Game::Instance();
    ViewControllerNav* root = game ? game->rootNav() : nullptr;
    if (!root) return;
    GameDebug::Log(fmt::format("bonus run {0}", track));
    OpenRunnerTrack(*root, track);
}

void MapListDisplayController::OnClickGoBack() {
    GameDebug::Log("OnClickGoBack");
    if (ViewControllerNav* nav = parentNav()) nav->LoadDisplay<BattleUIViewController>();
}

void MMapListViewController::OnClickGoBack() {
    GameDebug::Log("OnClickGoBack");
    if (ViewControllerNav* nav = parentNav()) nav->LoadDisplay<MBattleUIViewController>();
}

std::shared_ptr<MapListPanelData> MMapListViewController::FromProfile(const GameUser* user) {
    auto data = std::make_shared<MapListPanelData>();
    // No user counts as level 1, and a level below the minimum is raised to it. Reaching level 5
    // lists 30 levels; reaching 27 lists 37, of which 1 to 26 have stars, 27 is current without
    // stars, and 28 to 37 are locked.
    const int reached = std::max(user ? user->level() : 1, Game::minLevel);
    const int count = std::max(30, reached + 10);
    data->itemDatas.reserve(static_cast<size_t>(count));
    for (int level = 1; level <= count; ++level) {
        auto item = std::make_shared<MapListItemData>();
        item->level = level;
        item->active = level <= reached;
        item->current = level == reached;
        item->star = level < reached ? 3 : 0;
        data->itemDatas.push_back(std::move(item));
    }
    data->bonusTrackCount = RunnerTrackCount();
    return data;
}

}  // namespace rc
