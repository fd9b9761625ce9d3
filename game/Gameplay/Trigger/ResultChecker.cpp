/*
 * Settles the level as lost for the player when a collider belonging to an Enemy enters the
 * volume. The enemy is looked for upwards from the collider's node and the controller upwards from
 * this one, so the trigger has to sit below its controller.
 */
#include "game/Gameplay/Trigger/ResultChecker.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZTranslateAnim.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Role/RagdollCtrl.hpp"
#include "game/Gameplay/Trigger/BattleResultChecker.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"

namespace rc {

void ResultChecker::DeclareFields(FieldList<ResultChecker>& f) {
    f.Add("enemyEscapePos", &ResultChecker::enemyEscapePos);
}

void ResultChecker::OnTriggerEnter(Collider& other) {
    // The rival's limbs carry colliders of their own, so any of them counts.
    Enemy* enemy = other.node().GetComponentInParent<Enemy>(true);
    if (!enemy) return;
    MBattleController* controller = node().GetComponentInParent<MBattleController>(true);
    // Several limbs may enter one after another, and the level may already be decided: once the
    // controller reports the end, later entries change nothing.
    if (!controller || controller->gameEnd()) return;
    enemy->OnWin();
    if (Player* me = controller->me()) me->ReceiveDeadlyDamage();
}

}  // namespace rc
