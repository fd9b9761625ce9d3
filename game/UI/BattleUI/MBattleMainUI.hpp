#pragma once

#include <memory>

#include "engine/ui/Text.hpp"
#include "framework/UI/JoyPad.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/UI/BattleUI/BattleAttackBtn.hpp"
#include "game/UI/BattleUI/BattleMainUI.hpp"

namespace rc {

// This game's main interface: the joypad, the attack button and the level timer, and the
// level's start and end as the level controller reports them. The number pop-ups and the
// player-info widgets come with the world-anchored widgets and are not part of it yet.
class MBattleMainUI : public BattleMainUI, public IMBattleController {
    RC_COMPONENT(MBattleMainUI, BattleMainUI)

  public:
    // Frames between two refreshes of the timer.
    static constexpr int timerRefreshFrames = 30;

    static void DeclareFields(FieldList<MBattleMainUI>& f);

    // Only an IMBattleUI is kept; any other listener is stored as none.
    IBattleMainUI* uiListener() const override { return m_MainUIListener.get(); }
    void setUiListener(IBattleMainUI* listener) override;
    void Init(BattleController* controller) override;
    // Starts the level and shows the in-level objects; the level music is asked for
    // elsewhere.
    void OnClickStart() override;

    void OnMove(Vec2 vec);
    void OnStay(Vec2 pos);
    void OnStop(Vec2 vec);
    void OnClickSkill();
    void OnClickAttack();

    void OnBattleStart() override;
    NumInfoUi* AddNumInfo(int showNum, Node* refer, const Vec3& offset, bool moveUp,
                          const Vec3& targetUVPos, bool follow) override {
        return BattleMainUI::AddNumInfo(showNum, refer, offset, moveUp, targetUVPos, follow);
    }
    void OnBattleEnd(std::shared_ptr<BattleResult> battleResult) override;
    // The player-info widgets come with the world-anchored widget manager.
    void HidePlayerInfo(RoleEntity*) override {}
    void OnTimeOut() override {}

    void Awake() override;
    void Start() override;
    void Update() override;

    // Seconds left in the level, as a plain label until the animated number widget exists.
    Ref<Text> gameTimeText;
    Ref<JoyPad> joyPad;
    Ref<BattleAttackBtn> battleAttackBtn;
    Ref<Node> finger;

  private:
    Ref<IMBattleUI> m_MainUIListener;
};

}  // namespace rc
