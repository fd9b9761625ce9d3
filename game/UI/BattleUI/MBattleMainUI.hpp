#pragma once

#include <memory>
#include <string>

#include "engine/core/Routine.hpp"
#include "engine/ui/Text.hpp"
#include "framework/UI/JoyPad.hpp"
#include "framework/UI/NumShow.hpp"
#include "framework/UI/NumShowToast.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/UI/BattleUI/BattleAttackBtn.hpp"
#include "game/UI/BattleUI/BattleMainUI.hpp"
#include "game/UI/Teach/Teach.hpp"
#include "game/UI/Widget/BattleTipsCtrl.hpp"

namespace rc {

// This game's main interface: the joypad, the attack button and the level timer, and the
// level's start and end as the level controller reports them. A won level shows its score
// rising over the player character before the result screen.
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
    void HidePlayerInfo(RoleEntity* role) override;
    void OnTimeOut() override {}

    void Awake() override;
    void Start() override;
    void Update() override;

    // Seconds left in the level, in digit glyphs.
    Ref<SpriteNum> gameTimeText;
    Ref<JoyPad> joyPad;
    Ref<BattleAttackBtn> battleAttackBtn;
    Ref<Node> finger;
    Ref<NumShowToast> addNumToast;
    Ref<NumShowToast> minusNumToast;
    // The first play of level 1 points at the player character, the game standing still,
    // until the level starts.
    Ref<Teach> teach;
    // The start hint's hand; it gives way to the tutorial's own while that one points.
    Ref<Node> startHand;
    // The level's tips; the first play of a level opens with what to do.
    Ref<BattleTipsCtrl> tips;

    static constexpr const char* startTipsId = "chase";
    static constexpr int startTipsPriority = 1;
    // The localization key of the opening tip.
    static constexpr const char* startTipsKey = "toast_sample";

    // Where a won level's score appears over the player character and how far it rises, in
    // UI units (reference pixels).
    static constexpr Vec3 winNumOffset{0, 160, 0};
    static constexpr Vec3 winNumRise{0, 220, 0};

  private:
    void ShowTeach(BattleController* controller);
    void ShowStartTip();
    Routine HideTipLater(std::string tipsId, float seconds);

    Ref<IMBattleUI> m_MainUIListener;
};

}  // namespace rc
