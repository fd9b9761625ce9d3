#pragma once

#include "game/Gameplay/FSM/ActionState.hpp"

namespace rc {

// A timed action: it lasts `m_TotalTime` seconds of level time and fires its effect once
// per entry, `m_ExecuteTime` seconds in. Entering it clears any pending sign.
class ProgressAction : public ActionState {
  public:
    using ActionState::ActionState;

    void OnEnter(FSMState* preState) override;
    void Update(float deltaTime) override;
    virtual void OnExecute();
    // The per-frame work of the subclass, after the effect check.
    virtual void _Update(float deltaTime);

    // 0 to 1 through the action; 1 at once for an action without length.
    float progress() const;
    float totalTime() const { return m_TotalTime; }
    bool finished() const;
    bool hasExecuted() const { return m_HasExecuted; }

  protected:
    float m_TotalTime = 0;
    float m_ExecuteTime = 0;
    bool m_HasExecuted = false;
};

}  // namespace rc
