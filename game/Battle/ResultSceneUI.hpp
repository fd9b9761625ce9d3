#pragma once

#include "engine/core/Node.hpp"
#include "engine/core/Routine.hpp"
#include "engine/ui/Text.hpp"
#include "framework/UI/PanelCommon.hpp"
#include "game/Battle/IResultSceneUI.hpp"
#include "game/Battle/PersonalResultPanelData.hpp"

namespace rc {

// One star of the result panel: its icon is shown when the star was earned.
class Star : public Component {
    RC_COMPONENT(Star, Component)

  public:
    static void DeclareFields(FieldList<Star>& f);

    void Init(bool showStar);

    Ref<Node> starIcon;
};

// The result panel: win or lose banner, level, stars and coins, and the buttons that lead
// on. The buttons are the nodes its fields name; each one's click is wired to the handler
// of the same meaning when the panel is created, and reaches the listener when one is set.
class ResultSceneUI : public PanelCommon {
    RC_COMPONENT(ResultSceneUI, PanelCommon)

  public:
    static constexpr float starInterval = 0.3f;

    static void DeclareFields(FieldList<ResultSceneUI>& f);

    IResultSceneUI* uiListener() const { return m_UiListener.get(); }
    // `owner` carries the listener's lifetime (the display implementing it).
    void setUiListener(const Object* owner, IResultSceneUI* listener) {
        m_UiListener = Ref<IResultSceneUI>(owner, listener);
    }
    const PersonalResultPanelData& data() const { return m_Data; }

    virtual void Init(const PersonalResultPanelData& data);
    virtual void HideAdMultiBtn();
    void SetAddScore(float coin);

    void OnClickAnotherGame();
    void OnClickSkip();
    void OnClickAdMulti();
    void OnClicNext();
    void OnClickGoBack();

    void Awake() override;

    Ref<Text> addScoreText;
    Ref<Text> levelText;
    Ref<Node> winGo;
    Ref<Node> loseGo;
    Ref<Node> againBtn;
    Ref<Node> adMultiBtn;
    Ref<Node> nextBtn;
    // Our templates have no wiring of clicks to handlers, so the skip and back buttons are
    // named here like the others.
    Ref<Node> skipBtn;
    Ref<Node> goBackBtn;
    Ref<Node> starParent;
    Ref<Star> starPref;

  protected:
    PersonalResultPanelData m_Data;

  private:
    void Wire(const Ref<Node>& button, void (ResultSceneUI::*handler)());
    Routine ShowStars(int stars);

    Ref<IResultSceneUI> m_UiListener;
    RoutineHandle m_StarRoutine;
};

// This game's result panel: its effect node sits over the middle of the screen.
class MResultSceneUI : public ResultSceneUI {
    RC_COMPONENT(MResultSceneUI, ResultSceneUI)

  public:
    static void DeclareFields(FieldList<MResultSceneUI>& f);

    void Awake() override;

    Ref<Node> fx;
};

}  // namespace rc
