#pragma once

#include <memory>
#include <string>

#include "framework/View/ViewController.hpp"
#include "framework/View/ViewControllerNav.hpp"
#include "game/Battle/Battle3DScene.hpp"
#include "game/Battle/BattleController.hpp"
#include "game/Battle/BattleData.hpp"
#include "game/Battle/PersonalResultPanelData.hpp"

namespace rc {

class MBattleController;

// The level display: shows one level, loaded on the root display stack with its record.
// While the loading animation covers the screen it builds the map, the level controller and
// the level's own display stack with the interface display on it. The display is reused
// for every level: each load first throws away everything the previous load built.
class BattleSceneViewController : public ViewController {
    RC_COMPONENT(BattleSceneViewController, ViewController)

  public:
    static constexpr const char* homeMusic = "Music/mq_home_01";
    static constexpr const char* battleMusic = "Music/mq_battle_01";
    static constexpr const char* battleSceneNavName = "BattleSceneNav";

    // Stores the level record; the display reads it when it loads its view, after the
    // scene-change animation has covered the screen.
    void Init(std::shared_ptr<BattleData> data) { m_Data = std::move(data); }
    const std::shared_ptr<BattleData>& battleData() const { return m_Data; }
    int mapId() const { return m_Data ? m_Data->mapId : 0; }

    // The level's own display stack, created on first use (and again after ClearAll).
    ViewControllerNav* battleSceneNav();
    BattleController* battleController() const { return m_Controller.get(); }
    Battle3DScene* battle3DScene() const { return m_3DScene.get(); }

    // Stops all music and loops the clip at `path` as music, at half volume; a missing
    // clip plays nothing.
    static void PlayMusic(const std::string& path);
    void PlayBattleMusic();
    // Destroys at once everything under the display: map, controller, the level's stack.
    void ClearAll();
    // Opens the result display over the level's interface and credits a win's coins.
    void GotoResultScene(const std::shared_ptr<BattleResult>& result);
    // The record the last GotoResultScene filled for the result display.
    const PersonalResultPanelData& resultPanelData() const { return m_ResultPanelData; }

    void WillLoadView() override;
    void DidLoadView() override;
    void OnLoadedViewEnd() override;
    void WillHideView() override;

  protected:
    // Only this game's display is ever created.
    BattleSceneViewController() = default;

    // Loads the level's interface display and hands it the controller.
    virtual void CreateUI();
    // Instantiates the record's map under the display (map 1 when it is missing).
    virtual Battle3DScene* GenBattle3DScene();
    virtual BattleController* NewBattleController() = 0;
    virtual void InitBattle(const std::shared_ptr<BattleData>& data, int myTeamId) = 0;

    Ref<ViewControllerNav> m_DisplayControllerNav;
    Ref<BattleController> m_Controller;
    Ref<Battle3DScene> m_3DScene;
    std::shared_ptr<BattleData> m_Data;
    PersonalResultPanelData m_ResultPanelData;
};

// This game's level display: an MBattleController on this game's maps.
class MBattleSceneViewController : public BattleSceneViewController {
    RC_COMPONENT(MBattleSceneViewController, BattleSceneViewController)

  public:
    // The controller as this game's; null for any other controller.
    rc::MBattleController* MBattleController() const;

  protected:
    BattleController* NewBattleController() override;
    Battle3DScene* GenBattle3DScene() override;
    void InitBattle(const std::shared_ptr<BattleData>& data, int myPlayerId) override;
    void CreateUI() override;
};

}  // namespace rc
