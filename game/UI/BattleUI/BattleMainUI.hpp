#pragma once

#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Text.hpp"
#include "framework/UI/PanelCommon.hpp"
#include "game/Battle/BattleController.hpp"
#include "game/Battle/IBattleMainUI.hpp"
#include "game/UI/Widget/BattleUIWidgetInfoController.hpp"

namespace rc {

// The panel laid over a level: its home objects until the level starts, its in-level
// objects from then on; its buttons go to the listener (the level's interface display).
class BattleMainUI : public PanelCommon {
    RC_COMPONENT(BattleMainUI, PanelCommon)

  public:
    static void DeclareFields(FieldList<BattleMainUI>& f);

    // A listener that is a scene object reads as null once that object is destroyed.
    virtual IBattleMainUI* uiListener() const { return m_UiListener.get(); }
    virtual void setUiListener(IBattleMainUI* listener);
    virtual void Init(BattleController* controller);
    // Through the world-anchored widget manager; null without one, which callers accept.
    virtual NumInfoUi* AddNumInfo(int showNum, Node* refer, const Vec3& offset, bool moveUp,
                                  const Vec3& targetUVPos, bool follow);
    // Starts the level, shows the in-level objects and asks for the level music.
    virtual void OnClickStart();

    int level() const { return m_Level; }
    void setLevel(int value);
    BattleController* battleController() const { return m_BattleController.get(); }
    static Camera* uiCamera() { return PanelCommon::uiCamera(); }

    void ShowHome();
    void ShowBattle();
    // A point of the level at `worldPos` as a point of the UI camera's world, plus `offset`;
    // the origin when the level has no camera.
    Vec3 WorldPosToUICameraPos(const Vec3& worldPos, const Vec3& offset) const;

    void OnClickGoBack();
    void OnClickRestart();
    void OnClickLevelList();
    void OnClickAdSkipLevel();
    void OnClickSetting();

    void Awake() override;
    void Start() override;

    BattleUIWidgetInfoController* widgetInfoController() const {
        return m_BattleWidgetInfoController.get();
    }

    Ref<BattleUIWidgetInfoController> m_BattleWidgetInfoController;
    Ref<Text> userName;
    Ref<Text> levelText;
    std::vector<Ref<Node>> battleObjs;
    std::vector<Ref<Node>> homeObjs;

  protected:
    Ref<BattleController> m_BattleController;
    int m_Level = 0;

  private:
    // The in-level objects shown and the home objects hidden, or the other way round.
    void ShowObjects(bool inLevel);

    Ref<IBattleMainUI> m_UiListener;
};

}  // namespace rc
