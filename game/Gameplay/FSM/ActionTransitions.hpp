#pragma once

#include "framework/FSM/FSMTransition.hpp"

namespace rc {

class ActionState;
class ProgressAction;
class RoleEntity;

// A transition of a character's action machine. It finds its character through the
// machine of its to-state.
class ActionTransition : public FSMTransition {
  protected:
    explicit ActionTransition(FSMState* toState);
    ActionTransition(FSMState* from, FSMState* to);

    ActionState* fromAction() const;
    ActionState* toAction() const;
    // Null when the character is gone or the to-state is not in an action machine.
    RoleEntity* role() const;
};

// Accepts one sign.
class SignTransition : public ActionTransition {
  public:
    SignTransition(int sign, FSMState* to);
    bool MeetSign(int sign) override;

  private:
    int m_Sign;
};

// Accepts the attack sign.
class Any2AttackTransition : public ActionTransition {
  public:
    explicit Any2AttackTransition(FSMState* to);
    bool MeetSign(int sign) override;
};

// Accepts the by-hit sign.
class Any2ByHitTransition : public ActionTransition {
  public:
    explicit Any2ByHitTransition(FSMState* to);
    bool MeetSign(int sign) override;
};

// The character has no hit points left.
class Any2DieTransition : public ActionTransition {
  public:
    explicit Any2DieTransition(FSMState* to);
    bool Meet() override;
};

// The character has hit points again.
class Die2IdleTransition : public ActionTransition {
  public:
    Die2IdleTransition(FSMState* from, FSMState* to);
    bool Meet() override;
};

// A GameRole that has been told to move.
class Idle2RunTransition : public ActionTransition {
  public:
    Idle2RunTransition(FSMState* from, FSMState* to);
    bool Meet() override;
};

// A GameRole that has been told to stop.
class Run2IdleTransition : public ActionTransition {
  public:
    Run2IdleTransition(FSMState* from, FSMState* to);
    bool Meet() override;
};

// Leaves a timed action once it has run its length. It reads the state it was added to,
// so it must belong to that one state only.
class ProgressActionTransition : public ActionTransition {
  public:
    ProgressActionTransition(ProgressAction* from, FSMState* to);
    bool Meet() override;
};

}  // namespace rc
