/*
 * Drives one update of the machine and carries out its state switches. Update runs the current
 * state, then offers the pending sign to that state's transitions, and tests their conditions only
 * when no transition accepted the sign; either way a change goes through SetCurState. Callbacks
 * may delete the very states that are running, so Update and SetCurState each hold a Running
 * guard, and Delete parks the states in m_Retired while a guard is alive.
 */
#include "framework/FSM/FSMController.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "framework/FSM/FSMTransition.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

// Marks the machine as inside its own callbacks for as long as it lives; states dropped
// meanwhile are freed when the outermost one ends, and nothing may keep pointing at them.
class FSMController::Running {
  public:
    explicit Running(FSMController& fsm) : fsm_(fsm) { ++fsm_.m_RunDepth; }
    // A switch made inside Update raises the depth to 2; its guard brings it back to 1, so nothing
    // is freed until Update's own guard reaches 0.
    ~Running() {
        if (--fsm_.m_RunDepth == 0 && !fsm_.m_Retired.empty()) fsm_.FreeRetired();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

  private:
    FSMController& fsm_;
};

FSMController::FSMController() = default;
FSMController::~FSMController() = default;

void FSMController::AddState(std::unique_ptr<FSMState> fSMState) {
    if (fSMState) m_AllStates.push_back(std::move(fSMState));
}

void FSMController::InputSign(int sign, std::string_view) {
    m_Sign = sign;
}

void FSMController::Update(float deltaTime) {
    Running running(*this);
    _Update(deltaTime);
    _LateUpdate(deltaTime);
}

void FSMController::FreeRetired() {
    const auto retired = [this](const FSMState* state) {
        return std::any_of(m_Retired.begin(), m_Retired.end(),
                           [state](const auto& s) { return s.get() == state; });
    };
    // SetCurState can store a retired state after Delete has cleared the pointers, when OnExit is
    // what called Delete.
    if (retired(m_CurState)) m_CurState = nullptr;
    if (retired(defaultState_)) defaultState_ = nullptr;
    m_Retired.clear();
}

bool FSMController::Registered(const FSMState* state) const {
    return std::any_of(m_AllStates.begin(), m_AllStates.end(),
                       [state](const auto& s) { return s.get() == state; });
}

void FSMController::SetCurState(FSMState* targetState) {
    if (!targetState) {
        GameDebug::LogError("DoTransition targetState == null ");
        return;
    }
    if (!Registered(targetState)) {
        GameDebug::LogError(fmt::format("cannot find state:{0}", targetState->stateId()));
        return;
    }
    Running running(*this);
    FSMState* previous = m_CurState;
    if (previous) previous->OnExit(targetState);
    // OnExit still sees the old state as current; OnEnter already sees the new one.
    m_CurState = targetState;
    targetState->OnEnter(previous);
    // A switch made inside OnEnter has been reported by now, ahead of this outer one.
    OnStateChange(previous, targetState);
}

void FSMController::Delete() {
    if (m_RunDepth > 0)
        std::move(m_AllStates.begin(), m_AllStates.end(), std::back_inserter(m_Retired));
    m_AllStates.clear();
    m_CurState = nullptr;
    defaultState_ = nullptr;
}

void FSMController::_Update(float deltaTime) {
    if (!m_CurState) {
        if (m_AllStates.empty()) return;
        // The entered state first updates next frame.
        SetCurState(defaultState_ ? defaultState_ : m_AllStates.front().get());
        return;
    }
    m_CurState->Update(deltaTime);
    // The state's Update may have called Delete.
    if (!m_CurState) return;
    // A sign that no transition accepts stays pending and is offered again next update.
    if (FSMTransition* t = m_CurState->CheckSign(m_Sign)) {
        if (t->toState() != m_CurState) SetCurState(t->toState());
        // Consumed even when it leads nowhere new, so an accepted sign never fires twice.
        m_Sign = SignNone;
        return;
    }
    if (FSMTransition* t = m_CurState->CheckTransition())
        if (t->toState() != m_CurState) SetCurState(t->toState());
}

void FSMController::_LateUpdate(float) {}

void FSMController::OnStateChange(FSMState*, FSMState*) {}

}  // namespace rc
