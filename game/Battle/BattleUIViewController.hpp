#pragma once

#include "framework/View/ViewController.hpp"
#include "game/Battle/IBattleMainUI.hpp"

namespace rc {

class BattleController;
class BattleMainUI;
class BattleSceneViewController;

// The level's interface display, on the level display's own stack: it owns the main
// interface panel and handles its buttons.
class BattleUIViewController : public ViewController, public virtual IBattleMainUI {
    RC_COMPONENT(BattleUIViewController, ViewController)

  public:
    BattleMainUI* panel() const { return m_Panel.get(); }
    // The nearest level display among this display's node and its ancestors.
    BattleSceneViewController* battleScene() const;

    // Creates the panel on first use and initialises it with `battleController`; the panel,
    // or null when its template is missing.
    BattleMainUI* Init(BattleController* battleController);

    void OnClickGoBack() override;
    void OnClickRestart() override;
    void OnClickLevelList() override;
    void OnClickAdSkipLevel() override {}
    void OnClickSetting() override;

    void WillHideView() override;
    void OnViewDelete() override;

  protected:
    virtual BattleMainUI* InitBattleUI();

    Ref<BattleMainUI> m_Panel;
};

// This game's interface display: the joypad steers the level controller's character.
class MBattleUIViewController : public BattleUIViewController, public IMBattleUI {
    RC_COMPONENT(MBattleUIViewController, BattleUIViewController)

  public:
    void OnClickLevelList() override;

    void OnOptMove(Vec2 offset) override;
    void OnOptStay(Vec2) override {}
    void OnOptStop() override;
    void OnOptSkill() override;
    void OnOptAttack() override {}
};

}  // namespace rc
