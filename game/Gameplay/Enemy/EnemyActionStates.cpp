/*
 * Gives the rival its winning run to the escape point and a timed attack state. On entry the win
 * state stops the rival's own movement and moves its node under the level's dynamic widgets. From
 * then on Update sets the position directly each frame, with physics switched off so that it does
 * not interfere.
 */
#include "game/Gameplay/Enemy/EnemyActionStates.hpp"

#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/MBattleController.hpp"

namespace rc {

ActionStateEnemyWin::ActionStateEnemyWin(PlayerActionFSM* fsm) : ActionState(fsm) {}
int ActionStateEnemyWin::stateId() const {
    return MActionStateType::win;
}

void ActionStateEnemyWin::OnEnter(FSMState* preState) {
    ActionState::OnEnter(preState);
    auto* enemy = dynamic_cast<Enemy*>(role());
    if (!enemy) return;
    enemy->OptStop();
    if (MBattleController* controller = enemy->mBattleController())
        enemy->node().SetParent(controller->dynamicWidgetsNode(), true);
}

void ActionStateEnemyWin::Update(float deltaTime) {
    ActionState::Update(deltaTime);
    auto* enemy = dynamic_cast<Enemy*>(role());
    if (!enemy) return;
    if (ZRoleAnim* anim = enemy->roleAnim()) {
        // Entry stopped the rival, so the moving animation is switched on here to match the glide.
        anim->SetAnimatorBool("Move", true);
        anim->SetAnimatorBool("Climb", false);
    }
    if (rc::Rigidbody* body = enemy->Rigidbody()) body->setIsKinematic(true);
    if (CapsuleCollider* capsule = enemy->capsuleCollider()) capsule->setIsTrigger(true);
    MBattleController* controller = enemy->mBattleController();
    Node* escape = controller ? controller->EscapePoint() : nullptr;
    if (!escape) return;
    const Vec3 target = escape->position();
    enemy->FocusTo(target, true);
    const Vec3 pos = enemy->node().position();
    // The start point is the current position, so the glide speeds up: after 1 second a frame
    // covers half of the remaining way, and from 2 seconds on all of it.
    Vec3 p = Vec3::Lerp(pos, target, Mathf::Clamp01(curTime() * 0.5f));
    // A target above leaves the height as it is, while a lower one is still approached downward.
    if (p.y > pos.y) p.y = pos.y;
    enemy->node().setPosition(p);
}

ActionStateEnemyAttack::ActionStateEnemyAttack(PlayerActionFSM* fsm, float animTime)
    : ProgressAction(fsm) {
    m_TotalTime = animTime;
}
int ActionStateEnemyAttack::stateId() const {
    return ActionStateType::attack;
}

}  // namespace rc
