#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Node.hpp"
#include "framework/View/ViewControllerNav.hpp"
#include "game/Ads/AdManager.hpp"
#include "game/Battle/BattleData.hpp"
#include "game/Battle/BattleDataConfig.hpp"
#include "game/Battle/BattleSceneViewController.hpp"
#include "game/Shell/Profile/GameData.hpp"
#include "game/Shell/Settings/GameSetting.hpp"
#include "game/UI/Notice/NoticePanel.hpp"

namespace rc {

class LocalUserData;

// The application object: one component on the first scene's application node, reached by
// every display and panel as Game::Instance() (one per engine). It owns the settings store,
// the profile, the advertisement manager, the root display stack and the shared notice
// panel, runs the start-up and keeps the level progression.
class Game : public Component {
    RC_COMPONENT(Game, Component)

  public:
    static constexpr const char* GuideStepKey = "GuideStep";
    static constexpr const char* CurLevelKey = "CurLevel";
    // The lowest playable level.
    static constexpr int minLevel = 1;

    static Game* Instance();

    GameSetting* gameSetting() const { return m_GameSettting.get(); }
    ViewControllerNav* rootNav() const { return m_RootViewControllerNav.get(); }
    // The profile of `data`, null without data.
    GameUser* user() const;
    // Parent node of display models, created on first use (and again once destroyed).
    Node* modelSceneParent();
    AdManager* adManager() const { return m_AdManager.get(); }
    virtual BattleDataConfig* battleDataConfig() const = 0;
    // The tutorial step in stored preferences (the tutorial hand shares the key).
    int curGuideStep() const;
    void setCurGuideStep(int step);
    // The profile's highest level reached.
    int curLevel() const;
    // The level being played or last chosen, in stored preferences; -1 when not yet set.
    static int s_CurLevel();
    static void setS_CurLevel(int level);
    // The shared notice panel, created on first use (and again once destroyed).
    NoticePanel* noticePanel();

    // Enters the current level (the profile's level when none is set yet).
    BattleSceneViewController* LoadCurLevelGame();
    BattleSceneViewController* LoadCurLevelGame(bool useDefaultLoadingAnim);
    // Advances the current level; raises the profile level when it is passed.
    void NextLevel();
    // `withFs` is not used.
    void LoadNextLevelGame(bool withFs);
    // Builds the record (levels below minLevel play minLevel) and enters the level display;
    // the current level stays as it is.
    BattleSceneViewController* LoadGame(int level, bool useDefaultLoadingAnim, int mapId);
    // A mapId above 0 is kept; otherwise the level's looped map.
    virtual std::shared_ptr<BattleData> GetBattleData(int level, int mapId);
    // The remainder of mapId over loopMaxLevel, loopMaxLevel itself for a positive multiple.
    static int MapId2LoopMapId(int mapId, int loopMaxLevel);
    virtual BattleSceneViewController* EnterBattleScene(std::shared_ptr<BattleData> battleData,
                                                        bool useDefaultLoadingAnim) = 0;

    // The top of the root display stack.
    ViewController* GetActiveScene();
    // The display stack inside the active display, else the root stack.
    ViewControllerNav* GetActiveSceneNav();
    // Destroys every child of modelSceneParent.
    void ClearModelScene();

    NoticePanel* ShowNoticePanel(const std::string& content);
    NoticePanel* ShowNoticePanel(const std::string& content, std::function<void()> onConfirm);
    NoticePanel* ShowNoticePanelWithTwoBtn(const std::string& content,
                                           std::function<void()> onConfirm,
                                           std::function<void()> onCancel);
    void ShowMsg(const std::string& msg);
    void HideMsg();

    // Creation: registers the instance, then PreInit, screen sleep off, _Awake.
    void Awake() override;
    // Before the first frame: the rest of the start-up, ending with the splash display.
    void Start() override;

  protected:
    virtual GameData* data() const { return m_Data.get(); }
    virtual void setData(std::shared_ptr<GameData> value) { m_Data = std::move(value); }
    // Creates and loads the settings store and registers the audio controller with it.
    virtual void PreInit();
    // The profile record to start from; the base has none.
    virtual std::unique_ptr<LocalUserData> GetLocalUserData();
    virtual void _Awake() {}

    std::unique_ptr<GameSetting> m_GameSettting;
    Ref<ViewControllerNav> m_RootViewControllerNav;
    Ref<Node> m_ModelSceneParent;
    // Created by the subclass.
    std::unique_ptr<AdManager> m_AdManager;
    Ref<NoticePanel> m_NoticePanel;

  private:
    void GameStart();

    std::shared_ptr<GameData> m_Data;
};

}  // namespace rc
