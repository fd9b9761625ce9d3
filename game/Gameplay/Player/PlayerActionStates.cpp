/*
 * Drives the role's animation, physics and movement while it runs, jumps, catches the rival, loses
 * or wins. Jump ends itself by sending the run sign on landing, while attack is timed and moves on
 * through the transition set up in Player::InitPlayerActionFSM. Jump borrows the role's collider
 * callback between OnEnter and OnExit. Attack depends on the rival that Player stored before
 * signalling, and from its strike onwards puts that rival back on the carry point at every update.
 */
#include "game/Gameplay/Player/PlayerActionStates.hpp"

#include <fmt/format.h>

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "framework/Anim/ZTranslateAnim.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/Utils/TextForm.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/FSM/PlayerActionFSM.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"

namespace rc {

namespace {
// Where the rival escapes to, or null when the map has no goal or the role no level.
Node* EscapePoint(GameRole& role) {
    MBattleController* controller = role.mBattleController();
    return controller ? controller->EscapePoint() : nullptr;
}
}  // namespace

ActionStateRun::ActionStateRun(PlayerActionFSM* fsm) : ActionState(fsm) {}
int ActionStateRun::stateId() const {
    return ActionStateType::run;
}

void ActionStateRun::OnEnter(FSMState* preState) {
    ActionState::OnEnter(preState);
    RoleEntity* r = role();
    if (ZRoleAnim* anim = r ? r->roleAnim() : nullptr) anim->SetAnimatorBool("Move", true);
}

ActionStateJump::ActionStateJump(PlayerActionFSM* fsm) : ActionState(fsm) {}
int ActionStateJump::stateId() const {
    return MActionStateType::jump;
}

// Null when the role is not a GameRole, so callers test the result before using it.
GameRole* ActionStateJump::gameRole() const {
    return dynamic_cast<GameRole*>(role());
}

void ActionStateJump::OnEnter(FSMState* preState) {
    ActionState::OnEnter(preState);
    GameRole* r = gameRole();
    if (!r) return;
    // The callback captures this state, so OnExit has to remove it; otherwise contacts would still
    // reach LandingTest after the jump.
    r->setOnColliderStay([this](Collider& other) { LandingTest(other); });
    GameDebug::LogError(fmt::format("Player jump:{0}", FloatToString(Time::time())));
    if (ZRoleAnim* anim = r->roleAnim()) anim->SetAnimatorBool("Jump", true);
    const Vec3 h = r->curMoveDir().normalized() * r->jumpPower * 10;
    // Clearing the old velocity keeps a fall or climb in progress from adding to the hop.
    if (rc::Rigidbody* body = r->Rigidbody()) body->setVelocity(Vec3::zero());
    // Below y = -2 the upward part is larger: with jumpPower 2 it is 20 instead of 6. At exactly
    // -2 the smaller one applies.
    const float u = r->node().position().y < -2 ? 10 * r->jumpPower : 3 * r->jumpPower;
    r->translateAnim()->AddMomentaryForce(Force({h.x, u, h.z}, r->jumpPower, 1));
}

void ActionStateJump::LandingTest(Collider& other) {
    GameRole* r = gameRole();
    // The surface the role takes off from can still be touching it, so contacts in the first 0.2 s
    // must not count, or the jump would end as it starts.
    if (!r || !(curTime() > 0.2f)) return;
    const int layer = other.node().layer();
    const bool ground = layer == MBattleController::layerGround();
    // The car layer alone is not enough: the touched node itself must carry a Vehicle. Ground is
    // judged by layer only.
    const bool vehicle =
        layer == MBattleController::layerCar() && other.node().GetComponent<Vehicle>();
    if (!ground && !vehicle) return;
    r->InputActionSign(ActionStateType::run);
    GameDebug::LogError(fmt::format("Player jump End:{0}", FloatToString(Time::time())));
}

void ActionStateJump::OnExit(FSMState* nextState) {
    ActionState::OnExit(nextState);
    GameRole* r = gameRole();
    if (!r) return;
    if (ZRoleAnim* anim = r->roleAnim()) anim->SetAnimatorBool("Jump", false);
    // Also needed when dying or winning cuts the jump short, since LandingTest has then not ended
    // it.
    r->setOnColliderStay(nullptr);
}

ActionStatePlayerAttack::ActionStatePlayerAttack(PlayerActionFSM* fsm) : ActionStateAttack(fsm) {
    // The strike has to come before the end: 0.26 s of 0.6 s leaves 0.34 s in which the rival is
    // seen being carried.
    m_TotalTime = 0.6f;
    m_ExecuteTime = 0.26f;
}

Player* ActionStatePlayerAttack::player() const {
    return dynamic_cast<Player*>(role());
}

void ActionStatePlayerAttack::OnEnter(FSMState* preState) {
    ActionStateAttack::OnEnter(preState);
    Player* p = player();
    if (!p) return;
    ZRoleAnim* anim = p->roleAnim();
    Enemy* enemy = p->catchedEnemy();
    // Attack can be entered with no rival stored; the flag is then cleared and there is nothing to
    // turn towards.
    if (!enemy) {
        if (anim) anim->SetAnimatorBool("Catched", false);
        return;
    }
    p->FocusTo(enemy->node().position(), false);
    if (anim) anim->SetAnimatorBool("Catched", true);
}

// Can be called repeatedly, as each call sets the same parent and a zero local pose. It does
// nothing without a rival or a carry point.
void ActionStatePlayerAttack::Carry() {
    Player* p = player();
    Enemy* enemy = p ? p->catchedEnemy() : nullptr;
    Node* carry = p ? p->catchEnemyPos.get() : nullptr;
    if (!enemy || !carry) return;
    enemy->node().SetParent(carry, false);
    enemy->node().SetLocalPositionAndRotation(Vec3::zero(), Quat::identity());
}

void ActionStatePlayerAttack::OnExecute() {
    Player* p = player();
    Enemy* enemy = p ? p->catchedEnemy() : nullptr;
    if (!enemy) return;
    enemy->ReceiveDeadlyDamage();
    // A kinematic body ignores forces and a trigger collider blocks nothing, so physics does not
    // pull the rival off the carry point or push the player away.
    if (rc::Rigidbody* body = enemy->Rigidbody()) body->setIsKinematic(true);
    if (CapsuleCollider* capsule = enemy->capsuleCollider()) capsule->setIsTrigger(true);
    Carry();
}

void ActionStatePlayerAttack::_Update(float /*deltaTime*/) {
    // Before the strike the rival stays where it was met.
    if (hasExecuted()) Carry();
}

ActionStatePlayerDie::ActionStatePlayerDie(PlayerActionFSM* fsm) : ActionState(fsm) {}
// Shares the die id, which Player::InCanMoveAction accepts, so this state may still move the
// player.
int ActionStatePlayerDie::stateId() const {
    return ActionStateType::die;
}

void ActionStatePlayerDie::Update(float deltaTime) {
    ActionState::Update(deltaTime);
    auto* r = dynamic_cast<GameRole*>(role());
    Node* escape = r ? EscapePoint(*r) : nullptr;
    if (!escape) return;
    const Vec3 target = escape->position();
    ZRoleAnim* anim = r->roleAnim();
    // The target is read afresh at each update; a distance of exactly 6 already counts as arrived.
    if (r->GetDistance(target) > 6) {
        if (anim) {
            anim->SetAnimatorBool("Move", true);
            anim->SetAnimatorBool("Climb", false);
        }
        // The offset is not normalized, so its length is what remains of the way: 20 units out it
        // is 20 long, 8 units out only 8.
        r->SetMoveVec(target - r->node().position());
        r->FocusTo(target, true);
        return;
    }
    // Lets the arrival run once; without it the Lose trigger would be set again at every update.
    if (achieved) return;
    achieved = true;
    r->StopMove();
    if (rc::Rigidbody* body = r->Rigidbody()) body->setVelocity(Vec3::zero());
    if (anim) anim->SetAnimatorTrigger("Lose");
}

ActionStateWin::ActionStateWin(PlayerActionFSM* fsm) : ActionState(fsm) {}
int ActionStateWin::stateId() const {
    return MActionStateType::win;
}

void ActionStateWin::OnEnter(FSMState* preState) {
    ActionState::OnEnter(preState);
    RoleEntity* r = role();
    if (!r) return;
    r->StopMove();
    // The animator receives the state id itself, so its State values must match
    // MActionStateType::win.
    if (rc::Animator* animator = r->Animator())
        animator->SetInteger("State", MActionStateType::win);
    GameDebug::LogError("Player Win");
}

ActionStateWinPrepare::ActionStateWinPrepare(PlayerActionFSM* fsm) : ActionState(fsm) {}
int ActionStateWinPrepare::stateId() const {
    return MActionStateType::winPrepare;
}

}  // namespace rc
