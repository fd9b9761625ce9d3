#pragma once

#include <memory>

#include "framework/View/ViewController.hpp"
#include "game/UI/MapList/MapListPanel.hpp"

namespace rc {

class GameUser;

// The level list display: owns the list panel; a chosen level is entered at once, the back
// action returns to the level's interface.
class MapListDisplayController : public ViewController, public IMapListPanel {
    RC_COMPONENT(MapListDisplayController, ViewController)

  public:
    static constexpr int panelLayer = 5;

    void Init(std::shared_ptr<MapListPanelData> data);
    void WillLoadView() override;
    void WillHideView() override;
    void OnViewDelete() override;
    void OnDestroy() override { m_Data.reset(); }

    void OnSelectItem(MapListItem* item) override;
    // Opens the bonus runner track over the whole game, on the root stack.
    void OnSelectBonusRun(int track) override;
    void OnClickGoBack() override;

    MapListPanel* panel() const { return m_Panel.get(); }

  protected:
    Ref<MapListPanel> m_Panel;
    std::shared_ptr<MapListPanelData> m_Data;
};

// This game's level list: back returns to this game's interface display.
class MMapListViewController : public MapListDisplayController {
    RC_COMPONENT(MMapListViewController, MapListDisplayController)

  public:
    void OnClickGoBack() override;

    // The levels a player sees: every level up to the highest reached and ten beyond it
    // (at least thirty), unlocked up to the highest reached; the levels passed carry the
    // three stars every win earns.
    static std::shared_ptr<MapListPanelData> FromProfile(const GameUser* user);
};

}  // namespace rc
