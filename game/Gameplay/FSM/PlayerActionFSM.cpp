#include "game/Gameplay/FSM/PlayerActionFSM.hpp"

#include "framework/FSM/FSMTransition.hpp"
#include "game/Battle/BattleController.hpp"
#include "game/Gameplay/FSM/ProgressAction.hpp"
#include "game/Gameplay/Role/RoleEntity.hpp"

namespace rc {

PlayerActionFSM::PlayerActionFSM() = default;

PlayerActionFSM::PlayerActionFSM(BattleController* battleController, RoleEntity* role)
    : m_Role(role), m_BattleController(battleController) {
    m_AnyState = new AnyState(this);
}

PlayerActionFSM::~PlayerActionFSM() = default;

void PlayerActionFSM::Delete() {
    // The any-state goes with the registry that owns it.
    m_AnyState = nullptr;
    FSMController::Delete();
}

void PlayerActionFSM::_Update(float deltaTime) {
    FSMController::_Update(deltaTime);
    if (!m_AnyState) return;
    // A sign test wins over the conditions; the sign stays pending either way.
    FSMTransition* t = m_AnyState->CheckSign(m_Sign);
    if (!t) t = m_AnyState->CheckTransition();
    if (t && t->toState() != m_CurState) SetCurState(t->toState());
}

void PlayerActionFSM::_LateUpdate(float deltaTime) {
    if (auto* action = dynamic_cast<ActionState*>(m_CurState)) action->LateUpdate(deltaTime);
}

void PlayerActionFSM::OnStateChange(FSMState*, FSMState* curAction) {
    if (dynamic_cast<ProgressAction*>(curAction)) ResetSign();
}

}  // namespace rc
