#pragma once

#include "engine/core/Math.hpp"

namespace rc {

// The buttons of the level's main interface, handled by the level's interface display.
class IBattleMainUI {
  public:
    virtual ~IBattleMainUI() = default;
    virtual void OnClickGoBack() = 0;
    virtual void OnClickRestart() = 0;
    virtual void OnClickLevelList() = 0;
    virtual void OnClickAdSkipLevel() = 0;
    virtual void OnClickSetting() = 0;
};

// This game's main interface also hands on the player's joypad and skill operations. The
// base is shared so that a display implementing both has one set of button handlers.
class IMBattleUI : public virtual IBattleMainUI {
  public:
    virtual void OnOptMove(Vec2 offset) = 0;
    virtual void OnOptStay(Vec2 pos) = 0;
    virtual void OnOptStop() = 0;
    virtual void OnOptSkill() = 0;
    virtual void OnOptAttack() = 0;
};

}  // namespace rc
