/*
 * Turns the state of the level's player character into the end of the level and its result. Init
 * stores the controller that the other two methods read, so it has to run before they can give a
 * useful answer. Without a controller or a player the level counts as unfinished, and a result
 * asked for anyway is a loss.
 */
#include "game/Gameplay/Trigger/BattleResultChecker.hpp"

#include <cmath>
#include <limits>

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZTranslateAnim.hpp"
#include "game/Battle/BattleData.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Role/RagdollCtrl.hpp"
#include "game/Gameplay/Trigger/ResultChecker.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"

namespace rc {

int BattleResultChecker::Round(float f) {
    const float shifted = f + 0.5f;
    // NaN fails both range tests below and would reach the cast, so it leaves here.
    if (std::isnan(shifted)) return 0;
    // Converting a float outside int's range is undefined, so the ends are taken first.
    if (shifted >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    // The lowest int is exact as a float, while the highest rounds up to 2147483648, which is why
    // the test above uses >=.
    if (shifted <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(shifted);
}

void BattleResultChecker::Init(MBattleController* mBattleController) {
    m_MBattleController = mBattleController;
}

bool AchievedBattleResultChecker::battleFinished() {
    const MBattleController* controller = m_MBattleController.get();
    const Player* me = controller ? controller->me() : nullptr;
    return me && (me->dead() || me->win());
}

std::shared_ptr<BattleResult> AchievedBattleResultChecker::GetBattleResult() {
    auto result = std::make_shared<BattleResult>();
    const MBattleController* controller = m_MBattleController.get();
    if (controller) {
        result->level = controller->level();
        result->mapId = controller->mapId();
    }
    const Player* me = controller ? controller->me() : nullptr;
    // Only win() decides the outcome: a dead player, or none at all, gives false, while score and
    // stars below stay the same.
    result->win = me && me->win();
    result->score = 10;
    result->star = 3;
    return result;
}

}  // namespace rc
