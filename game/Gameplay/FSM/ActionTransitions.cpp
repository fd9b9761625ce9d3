/*
 * Holds the tests that decide when a character's action machine changes state. Sign transitions
 * compare a pending sign with the one they accept, and the others poll the character or the
 * running action. The character is reached through the to-state on each test, so a missing one
 * makes the condition false and the machine stays where it is.
 */
#include "game/Gameplay/FSM/ActionTransitions.hpp"

#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/FSM/PlayerActionFSM.hpp"
#include "game/Gameplay/FSM/ProgressAction.hpp"
#include "game/Gameplay/Role/GameRole.hpp"

namespace rc {

namespace {

// The commanded move vector of a character that is a GameRole, if it is one.
const Vec3* GameRoleMove(RoleEntity* role) {
    // A null role also ends up as null here, so callers need only one check.
    auto* gameRole = dynamic_cast<GameRole*>(role);
    return gameRole ? &gameRole->ctrlMoveVec() : nullptr;
}

}  // namespace

ActionTransition::ActionTransition(FSMState* toState) : FSMTransition(toState) {}

ActionTransition::ActionTransition(FSMState* from, FSMState* to) : FSMTransition(from, to) {}

ActionState* ActionTransition::fromAction() const {
    return dynamic_cast<ActionState*>(m_FromState);
}

ActionState* ActionTransition::toAction() const {
    return dynamic_cast<ActionState*>(m_ToState);
}

RoleEntity* ActionTransition::role() const {
    ActionState* to = toAction();
    return to ? to->role() : nullptr;
}

SignTransition::SignTransition(int sign, FSMState* to) : ActionTransition(to), m_Sign(sign) {}

bool SignTransition::MeetSign(int sign) {
    return sign == m_Sign;
}

Any2AttackTransition::Any2AttackTransition(FSMState* to) : ActionTransition(to) {}

bool Any2AttackTransition::MeetSign(int sign) {
    // The sign is only compared, not used up; PlayerActionFSM drops it when a timed action is
    // entered.
    return sign == ActionStateType::attack;
}

Any2ByHitTransition::Any2ByHitTransition(FSMState* to) : ActionTransition(to) {}

bool Any2ByHitTransition::MeetSign(int sign) {
    return sign == ActionStateType::byHit;
}

Any2DieTransition::Any2DieTransition(FSMState* to) : ActionTransition(to) {}

bool Any2DieTransition::Meet() {
    RoleEntity* r = role();
    // This holds on every frame the character stays dead; the machine skips a transition to its
    // current state, so death is not entered again.
    return r && r->dead();
}

Die2IdleTransition::Die2IdleTransition(FSMState* from, FSMState* to) : ActionTransition(from, to) {}

bool Die2IdleTransition::Meet() {
    RoleEntity* r = role();
    return r && !r->dead();
}

Idle2RunTransition::Idle2RunTransition(FSMState* from, FSMState* to) : ActionTransition(from, to) {}

bool Idle2RunTransition::Meet() {
    const Vec3* move = GameRoleMove(role());
    return move && move->sqrMagnitude() > 0;
}

Run2IdleTransition::Run2IdleTransition(FSMState* from, FSMState* to) : ActionTransition(from, to) {}

bool Run2IdleTransition::Meet() {
    const Vec3* move = GameRoleMove(role());
    // Not the plain negation of Idle2RunTransition: without a GameRole both are false. With one, a
    // zero vector means idle and (0.1, 0, 0), squared length 0.01, means run.
    return move && move->sqrMagnitude() <= 0;
}

ProgressActionTransition::ProgressActionTransition(ProgressAction* from, FSMState* to)
    : ActionTransition(from, to) {}

bool ProgressActionTransition::Meet() {
    // The action is read from the from-state, so a state that is not a ProgressAction never
    // passes.
    auto* action = dynamic_cast<ProgressAction*>(m_FromState);
    return action && action->finished();
}

}  // namespace rc
