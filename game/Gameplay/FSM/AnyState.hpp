#pragma once

#include "game/Gameplay/FSM/ActionState.hpp"

namespace rc {

// Not a real action: the machine tests its transitions in every state. It is never
// updated, and becomes current only in a machine without a default state.
class AnyState : public ActionState {
    RC_FSM_STATE(AnyState)

  public:
    using ActionState::ActionState;

    int stateId() const override { return -1; }
    void OnExit(FSMState* nextState) override;
};

}  // namespace rc
