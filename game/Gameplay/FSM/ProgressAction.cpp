/*
 * Fires a timed action's effect once per entry and measures its progress against the state's
 * clock.
 */
#include "game/Gameplay/FSM/ProgressAction.hpp"

#include <algorithm>

namespace rc {

void ProgressAction::OnEnter(FSMState* preState) {
    ActionState::OnEnter(preState);
    m_HasExecuted = false;
}

void ProgressAction::Update(float deltaTime) {
    if (!m_HasExecuted && curTime() >= m_ExecuteTime) {
        // Set before the call, so an effect that re-enters this action keeps the flag OnEnter
        // cleared.
        m_HasExecuted = true;
        OnExecute();
    }
    _Update(deltaTime);
}

void ProgressAction::OnExecute() {}

void ProgressAction::_Update(float) {}

float ProgressAction::progress() const {
    if (m_TotalTime <= 0) return 1.0f;
    return std::min(curTime() / m_TotalTime, 1.0f);
}

bool ProgressAction::finished() const {
    return progress() >= 1.0f;
}

}  // namespace rc
