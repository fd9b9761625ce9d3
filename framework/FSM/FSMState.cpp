/*
 * Holds a state's ordered transitions and searches them for the first that fires, while the enter,
 * update and exit hooks do nothing unless overridden.
 */
#include "framework/FSM/FSMState.hpp"

#include <utility>

#include "framework/FSM/FSMController.hpp"
#include "framework/FSM/FSMTransition.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

FSMState::FSMState() = default;

FSMState::FSMState(FSMController* controller) : m_Controller(controller) {
    // The derived part is not built yet, so AddState may store the pointer but must not call
    // virtuals on it.
    if (m_Controller) m_Controller->AddState(std::unique_ptr<FSMState>(this));
}

FSMState::~FSMState() = default;

void FSMState::OnEnter(FSMState*) {}
void FSMState::Update(float) {}
void FSMState::OnExit(FSMState*) {}

void FSMState::AddTransition(std::shared_ptr<FSMTransition> transition) {
    if (!transition || !transition->toState()) {
        GameDebug::LogError("toState == null");
        return;
    }
    // Must come before the move, which empties `transition`.
    transition->setFromState(this);
    m_Transitions.push_back(std::move(transition));
}

FSMTransition* FSMState::CheckTransition() const {
    for (const auto& t : m_Transitions)
        if (t->Meet()) return t.get();
    return nullptr;
}

FSMTransition* FSMState::CheckSign(int sign) const {
    for (const auto& t : m_Transitions)
        if (t->MeetSign(sign)) return t.get();
    return nullptr;
}

}  // namespace rc
