#pragma once

#include "framework/FSM/FSMState.hpp"

namespace rc {

class BattleController;
class PlayerActionFSM;
class RoleEntity;

// A state of a character's action machine. It measures its own duration in level time,
// which stands still before the level starts.
class ActionState : public FSMState {
  public:
    ActionState();
    explicit ActionState(PlayerActionFSM* controller);

    void OnEnter(FSMState* preState) override;
    // Runs after the machine's update in every frame, the frame of entry included.
    virtual void LateUpdate(float deltaTime);

    // The owning machine when it is a character's action machine.
    PlayerActionFSM* actionFSM() const;
    // Null when there is no action machine or its character is gone.
    RoleEntity* role() const;

    // Frames of a recording made at 30 frames per second, as counted at `dataCoreFPS`.
    static int GetRealFrameCount(int frameCount, int dataCoreFPS);

  protected:
    // Level time since the last entry.
    float curTime() const;

    float m_BeginTime = 0;

  private:
    BattleController* battleContoller() const;
    // Without a level controller the clock reads 0, as before a level starts.
    float levelTime() const;
};

}  // namespace rc
