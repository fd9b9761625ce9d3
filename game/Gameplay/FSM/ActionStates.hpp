/*
 * Declares four states of a character's action machine. Idle and dead have no length of their own
 * and last until a transition leads out, while attack and by-hit build on ProgressAction, which
 * times them and lets a transition ask whether they have finished.
 */
#pragma once

#include "game/Gameplay/FSM/ActionState.hpp"
#include "game/Gameplay/FSM/ProgressAction.hpp"

namespace rc {

class PlayerActionFSM;

// Standing still.
class ActionStateIdle : public ActionState {
    RC_FSM_STATE(ActionStateIdle)

  public:
    explicit ActionStateIdle(PlayerActionFSM* fsm);

    int stateId() const override;
    void OnEnter(FSMState* preState) override;
    void OnExit(FSMState* nextState) override;
};

// A short generic attack.
class ActionStateAttack : public ProgressAction {
    RC_FSM_STATE(ActionStateAttack)

  public:
    static constexpr float normalActionTime = 0.2f;
    // Half of normalActionTime. An effect time beyond an action's length could be missed, since
    // the finished action may be left first.
    static constexpr float execuateTime = 0.1f;

    explicit ActionStateAttack(PlayerActionFSM* fsm);

    int stateId() const override;
    // ProgressAction::OnEnter re-arms the effect, so an override that skipped it would leave the
    // effect spent on a second entry.
    void OnEnter(FSMState* preState) override;
};

// Flinching from a hit; the character stops.
class ActionStateByHit : public ProgressAction {
    RC_FSM_STATE(ActionStateByHit)

  public:
    static constexpr float byHitTime = 0.2f;

    explicit ActionStateByHit(PlayerActionFSM* fsm);

    int stateId() const override;
    void OnEnter(FSMState* preState) override;
};

// Dead: the body falls as a ragdoll.
class ActionStateDie : public ActionState {
    RC_FSM_STATE(ActionStateDie)

  public:
    explicit ActionStateDie(PlayerActionFSM* fsm);

    int stateId() const override;
    void OnEnter(FSMState* preState) override;
};

}  // namespace rc
