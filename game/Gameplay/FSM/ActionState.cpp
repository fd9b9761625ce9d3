/*
 * Gives action states their level clock and access to the character through the owning machine.
 * OnEnter stamps the level time and curTime measures from it, so a derived state that overrides
 * OnEnter must call this one first or it would measure from an earlier entry.
 */
#include "game/Gameplay/FSM/ActionState.hpp"

#include <climits>

#include "game/Battle/BattleController.hpp"
#include "game/Gameplay/FSM/PlayerActionFSM.hpp"

namespace rc {

ActionState::ActionState() = default;

ActionState::ActionState(PlayerActionFSM* controller) : FSMState(controller) {}

void ActionState::OnEnter(FSMState*) {
    m_BeginTime = levelTime();
}

void ActionState::LateUpdate(float) {}

PlayerActionFSM* ActionState::actionFSM() const {
    return dynamic_cast<PlayerActionFSM*>(m_Controller);
}

RoleEntity* ActionState::role() const {
    PlayerActionFSM* fsm = actionFSM();
    return fsm ? fsm->role() : nullptr;
}

int ActionState::GetRealFrameCount(int frameCount, int dataCoreFPS) {
    // The float division keeps fractions of the rate: 10 frames at 25 per second give 8.33, cut to
    // 8, where integer division would give 0. At 60 the result is 20.
    const float frames = static_cast<float>(dataCoreFPS) / 30.0f * static_cast<float>(frameCount);
    // Converting a float beyond the int range is undefined; such counts saturate instead.
    if (frames >= 2147483648.0f) return INT_MAX;
    if (frames <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(frames);
}

float ActionState::curTime() const {
    return levelTime() - m_BeginTime;
}

BattleController* ActionState::battleContoller() const {
    PlayerActionFSM* fsm = actionFSM();
    return fsm ? fsm->battleContoller() : nullptr;
}

float ActionState::levelTime() const {
    BattleController* battle = battleContoller();
    return battle ? battle->time() : 0.0f;
}

}  // namespace rc
