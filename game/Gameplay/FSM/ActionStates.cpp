/*
 * Implements what a character does on entering idle, attack, being hit and death. Each entry first
 * runs the base entry, which restarts the state's clock, and then acts on the role and its
 * animation, both of which may be absent. The timed states set their durations in the constructor
 * and leave the timing to ProgressAction.
 */
#include "game/Gameplay/FSM/ActionStates.hpp"

#include <fmt/format.h>

#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/Utils/TextForm.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/FSM/PlayerActionFSM.hpp"
#include "game/Gameplay/Role/RoleEntity.hpp"

namespace rc {

ActionStateIdle::ActionStateIdle(PlayerActionFSM* fsm) : ActionState(fsm) {}

int ActionStateIdle::stateId() const {
    return ActionStateType::idle;
}

void ActionStateIdle::OnEnter(FSMState* preState) {
    ActionState::OnEnter(preState);
    if (RoleEntity* r = role()) {
        r->StopMove();
        // A bool holds its value until it is changed, so it must be cleared here or the character
        // would keep its moving animation while standing. The attack and hit animations use
        // triggers instead, which fire once.
        if (ZRoleAnim* anim = r->roleAnim()) anim->SetAnimatorBool("Move", false);
    }
    // There may be no previous state, in which case the text after the colon is empty.
    GameDebug::LogShowy(fmt::format("Idle Enter preState:{0}",
                                    preState ? std::to_string(preState->stateId()) : ""));
}

void ActionStateIdle::OnExit(FSMState* nextState) {
    GameDebug::LogShowy(fmt::format("Idle Exit  nextState:{0}",
                                    nextState ? std::to_string(nextState->stateId()) : ""));
}

ActionStateAttack::ActionStateAttack(PlayerActionFSM* fsm) : ProgressAction(fsm) {
    // Set in the constructor, so the durations are in place before the first entry and stay the
    // same for later ones.
    m_TotalTime = normalActionTime;
    m_ExecuteTime = execuateTime;
}

int ActionStateAttack::stateId() const {
    return ActionStateType::attack;
}

void ActionStateAttack::OnEnter(FSMState* preState) {
    ProgressAction::OnEnter(preState);
    RoleEntity* r = role();
    if (ZRoleAnim* anim = r ? r->roleAnim() : nullptr) anim->SetAnimatorTrigger("Attack");
}

ActionStateByHit::ActionStateByHit(PlayerActionFSM* fsm) : ProgressAction(fsm) {
    m_TotalTime = byHitTime;
    // Zero puts the execution point at the very start of the reaction, unlike the attack, which
    // has its own execution time.
    m_ExecuteTime = 0;
}

int ActionStateByHit::stateId() const {
    return ActionStateType::byHit;
}

void ActionStateByHit::OnEnter(FSMState* preState) {
    ProgressAction::OnEnter(preState);
    if (RoleEntity* r = role()) {
        // Movement is halted along with the reaction, whereas entering an attack leaves it as it
        // was.
        r->StopMove();
        if (ZRoleAnim* anim = r->roleAnim()) anim->SetAnimatorTrigger("Hurt");
    }
}

ActionStateDie::ActionStateDie(PlayerActionFSM* fsm) : ActionState(fsm) {}

int ActionStateDie::stateId() const {
    return ActionStateType::die;
}

void ActionStateDie::OnEnter(FSMState* preState) {
    ActionState::OnEnter(preState);
    if (RoleEntity* r = role()) {
        // Straight on the animator: the wrapper only tells us the character is animated.
        if (r->roleAnim())
            if (rc::Animator* animator = r->Animator()) animator->SetTrigger("Lose");
        // Runs whether or not the character is animated, so one without an animator still shows
        // its death and stops.
        r->ShowDieGo();
        r->StopMove();
    }
    // Stamped with the engine's time, not with the level time that curTime uses.
    GameDebug::LogError(fmt::format("die begin  :{0}", FloatToString(Time::time())));
}

}  // namespace rc
