/*
 * Asks a character to jump for as long as its collider stays in the volume. The request is
 * repeated at each stay callback until the character's current action is the jump state, so one
 * that was not taken at first is made again.
 */
#include "game/Gameplay/Trigger/JumpTrigger.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZTranslateAnim.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/FSM/ActionState.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Role/GameRole.hpp"
#include "game/Gameplay/Role/RagdollCtrl.hpp"
#include "game/Gameplay/Trigger/BattleResultChecker.hpp"
#include "game/Gameplay/Trigger/ResultChecker.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"

namespace rc {

void JumpTrigger::OnTriggerStay(Collider& other) {
    GameRole* role = other.GetComponent<GameRole>();
    if (!role) return;
    const ActionState* action = role->curAction();
    // A character already jumping is left alone; one without a current action is still asked.
    if (action && action->stateId() == MActionStateType::jump) return;
    role->InputActionSign(MActionStateType::jump);
}

}  // namespace rc
