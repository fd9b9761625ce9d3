#pragma once

#include "game/Gameplay/FSM/ActionStates.hpp"

namespace rc {

class Collider;
class GameRole;
class Player;

// Walking or riding under the joypad.
class ActionStateRun : public ActionState {
    RC_FSM_STATE(ActionStateRun)

  public:
    explicit ActionStateRun(PlayerActionFSM* fsm);
    int stateId() const override;
    void OnEnter(FSMState* preState) override;

    // Kept for the animation designers; the walk cycle takes its pace from the rig.
    float moveAnimSpeedFactor = 15;
};

// A hop thrown along the last riding direction; it lands on the ground or on a vehicle,
// but not in its first 0.2 s.
class ActionStateJump : public ActionState {
    RC_FSM_STATE(ActionStateJump)

  public:
    explicit ActionStateJump(PlayerActionFSM* fsm);
    int stateId() const override;
    void OnEnter(FSMState* preState) override;
    void OnExit(FSMState* nextState) override;

  private:
    void LandingTest(Collider& other);
    GameRole* gameRole() const;
};

// The catch: the rival is struck at 0.26 s and carried until the win 0.6 s in.
class ActionStatePlayerAttack : public ActionStateAttack {
    RC_FSM_STATE(ActionStatePlayerAttack)

  public:
    explicit ActionStatePlayerAttack(PlayerActionFSM* fsm);
    void OnEnter(FSMState* preState) override;

  protected:
    void OnExecute() override;
    void _Update(float deltaTime) override;

  private:
    void Carry();
    Player* player() const;
};

// The level is lost: the player walks to where the rival escapes, slowing as it nears.
class ActionStatePlayerDie : public ActionState {
    RC_FSM_STATE(ActionStatePlayerDie)

  public:
    explicit ActionStatePlayerDie(PlayerActionFSM* fsm);
    int stateId() const override;
    void Update(float deltaTime) override;

    bool achieved = false;
};

class ActionStateWin : public ActionState {
    RC_FSM_STATE(ActionStateWin)

  public:
    explicit ActionStateWin(PlayerActionFSM* fsm);
    int stateId() const override;
    void OnEnter(FSMState* preState) override;
};

// Kept for maps that stage a pause before the win; no machine of ours uses it.
class ActionStateWinPrepare : public ActionState {
    RC_FSM_STATE(ActionStateWinPrepare)

  public:
    explicit ActionStateWinPrepare(PlayerActionFSM* fsm);
    int stateId() const override;
};

}  // namespace rc
