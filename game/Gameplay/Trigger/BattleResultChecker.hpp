#pragma once

#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace rc {

struct BattleResult;
class MBattleController;

// Decides, when the level controller polls it, whether the level is over and with what
// outcome.
class BattleResultChecker : public Component {
    RC_COMPONENT(BattleResultChecker, Component)

  public:
    // f + 0.5 truncated toward zero: 2.5 gives 3, -2.5 gives -2. Values beyond the range
    // of int give its nearest end, and NaN gives 0.
    static int Round(float f);

    virtual void Init(MBattleController* mBattleController);
    virtual bool battleFinished() = 0;
    virtual std::shared_ptr<BattleResult> GetBattleResult() = 0;

  protected:
    Ref<MBattleController> m_MBattleController;
};

// The level ends when the player character has won (caught the rival) or died (the rival
// reached the goal); every level pays the same score and stars.
class AchievedBattleResultChecker : public BattleResultChecker {
    RC_COMPONENT(AchievedBattleResultChecker, BattleResultChecker)

  public:
    bool battleFinished() override;
    std::shared_ptr<BattleResult> GetBattleResult() override;
};

}  // namespace rc
