/*
 * Sets up a transition's end states and controller; the base tests refuse everything, so a
 * subclass must override Meet or MeetSign to fire.
 */
#include "framework/FSM/FSMTransition.hpp"

#include "framework/FSM/FSMState.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

FSMTransition::FSMTransition() = default;

FSMTransition::FSMTransition(FSMState* toState) {
    Init(nullptr, toState);
}

FSMTransition::FSMTransition(FSMState* fromState, FSMState* toState) {
    Init(fromState, toState);
}

FSMTransition::~FSMTransition() = default;

bool FSMTransition::Meet() {
    return false;
}

bool FSMTransition::MeetSign(int) {
    return false;
}

void FSMTransition::Init(FSMState* fromState, FSMState* toState) {
    m_FromState = fromState;
    m_ToState = toState;
    // Read once here: a later setFromState leaves m_Controller as it is.
    if (fromState)
        m_Controller = fromState->controller();
    else if (toState)
        m_Controller = toState->controller();
    else
        GameDebug::LogError("fromState == null && toState == null");
}

}  // namespace rc
