#pragma once

#include "game/Gameplay/FSM/ActionStates.hpp"

namespace rc {

// The rival reached the goal: it glides to the escape point within two seconds, never
// rising on the way.
class ActionStateEnemyWin : public ActionState {
    RC_FSM_STATE(ActionStateEnemyWin)

  public:
    explicit ActionStateEnemyWin(PlayerActionFSM* fsm);
    int stateId() const override;
    void OnEnter(FSMState* preState) override;
    void Update(float deltaTime) override;
};

// A timed attack of the rival, as long as its animation; the rival's machine has none.
class ActionStateEnemyAttack : public ProgressAction {
    RC_FSM_STATE(ActionStateEnemyAttack)

  public:
    ActionStateEnemyAttack(PlayerActionFSM* fsm, float animTime);
    int stateId() const override;
};

}  // namespace rc
