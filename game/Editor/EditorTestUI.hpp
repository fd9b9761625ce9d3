#pragma once

#include <memory>
#include <optional>

#include "engine/core/Math.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "framework/UI/BattleWidgetInfoController.hpp"
#include "framework/UI/JoyPad.hpp"
#include "framework/UI/NumShow.hpp"
#include "framework/UI/NumShowToast.hpp"
#include "framework/UI/PanelCommon.hpp"
#include "game/Battle/IBattleMainUI.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/UI/BattleUI/BattleAttackBtn.hpp"

namespace rc {

class BattleSceneEditorTest;
class RoleEntity;

// The designer's small interface over a level played by the editor test harness: the result
// as text, and whatever the harness's scene needs to show over the level.
class EditorTestUI : public PanelCommon, public IBattleControllerView {
    RC_COMPONENT(EditorTestUI, PanelCommon)

  public:
    static void DeclareFields(FieldList<EditorTestUI>& f);

    void Start() override;

    virtual void Init(BattleSceneEditorTest* ctrl);
    virtual void TestShowResult(std::shared_ptr<BattleResult> result);
    NumInfoUi* AddNumInfo(int, Node*, const Vec3&, bool, const Vec3&, bool) override {
        return nullptr;
    }
    void OnBattleStart() override {}
    void OnBattleEnd(std::shared_ptr<BattleResult> result) override;

    // A press of the interface's joypad still held, by where it began; none without one.
    virtual std::optional<Vec2> HeldPress() const { return std::nullopt; }
    // Goes on with a press held across a restart, so the finger still down steers the new
    // level from where it pressed.
    virtual void ContinuePress(Vec2) {}

    // Bound to the interface's restart button.
    void OnClickRestart();
    // A point of the level at `worldPos` as a point of the UI camera's world, plus `offset`;
    // the origin when the level has no camera.
    Vec3 WorldPosToUICameraPos(const Vec3& worldPos, const Vec3& offset) const;

    BattleSceneEditorTest* harness() const { return m_Ctrl.get(); }
    BattleController* battleController() const;
    // The outcome shown, as the level controller handed it over; null before.
    const std::shared_ptr<BattleResult>& shownResult() const { return m_ShownResult; }

    Ref<Text> testResultText;
    Ref<BattleWidgetInfoController> m_BattleWidgetInfoController;
    // Optional: the button that restarts the level.
    Ref<Button> restartButton;

  protected:
    Ref<BattleSceneEditorTest> m_Ctrl;
    std::shared_ptr<BattleResult> m_ShownResult;
};

// This game's test interface: the joypad that starts and steers the level, the attack
// button, the time left (truncated, unlike the game's timer), the win and lose banners and a
// finger that follows the pointer.
class MEditorTestUI : public EditorTestUI, public IMBattleController {
    RC_COMPONENT(MEditorTestUI, EditorTestUI)

  public:
    static constexpr Vec3 playerInfoOffset{0, 2.1f, 0};

    static void DeclareFields(FieldList<MEditorTestUI>& f);

    void Start() override;
    void Update() override;

    void Init(BattleSceneEditorTest* ctrl) override;
    void TestShowResult(std::shared_ptr<BattleResult> result) override;

    // Starts a waiting level and shows the goal hint; nothing once it has started.
    void StartLevel();
    void OnMove(Vec2 vec);
    void OnStay(Vec2 pos);
    void OnStop(Vec2 vec);
    void OnClickSkill();
    void OnAttack();

    void OnBattleStart() override;
    NumInfoUi* AddNumInfo(int showNum, Node* refer, const Vec3& offset, bool moveUp,
                          const Vec3& targetUVPos, bool follow) override;
    void OnBattleEnd(std::shared_ptr<BattleResult> result) override {
        EditorTestUI::OnBattleEnd(std::move(result));
    }
    void UpdateHealth(RoleEntity* role, float weight);
    void HidePlayerInfo(RoleEntity* role) override;
    void OnTimeOut() override {}
    void OnTriggerBoss();

    std::optional<Vec2> HeldPress() const override;
    void ContinuePress(Vec2 pressPoint) override;

    // Seconds left: the limit less the level time truncated to whole seconds, never below 0.
    int SecondsLeft() const;

    Ref<SpriteNum> timeText;
    Ref<JoyPad> joyPad;
    Ref<BattleAttackBtn> attackBtn;
    Ref<IMBattleUI> mainUIListener;
    Ref<Node> failObj;
    Ref<Node> winObj;
    Ref<NumShowToast> addNumToast;
    Ref<NumShowToast> minusNumToast;
    Ref<Node> targetText;
    Ref<Node> fingerIcon;
};

}  // namespace rc
