#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "framework/FSM/FSMState.hpp"

namespace rc {

// A finite state machine driven once a frame. It owns its states, in the order they
// registered. A sign is one pending integer that the current state's sign transitions
// turn into a change at the next update.
class FSMController {
  public:
    static constexpr int SignNone = -1;

    FSMController();
    virtual ~FSMController();
    FSMController(const FSMController&) = delete;
    FSMController& operator=(const FSMController&) = delete;

    const std::vector<std::unique_ptr<FSMState>>& allStates() const { return m_AllStates; }
    FSMState* curState() const { return m_CurState; }
    FSMState* defaultState() const { return defaultState_; }
    int sign() const { return m_Sign; }

    void SetDefaultState(FSMState* state) { defaultState_ = state; }
    // Takes the state over; states built with a controller call this themselves.
    void AddState(std::unique_ptr<FSMState> fSMState);
    // The latest sign replaces any pending one. `logName` is only for callers' records.
    void InputSign(int sign, std::string_view logName);
    void ResetSign() { m_Sign = SignNone; }
    void Update(float deltaTime);
    // Logs and keeps the current state when the target is null or not one of ours. It
    // does not compare the target with the current state: a switch to itself re-enters.
    void SetCurState(FSMState* targetState);
    // Drops every state. Called from inside the machine's own callbacks, the states
    // stay alive until the running update or switch returns.
    virtual void Delete();

  protected:
    virtual void _Update(float deltaTime);
    virtual void _LateUpdate(float deltaTime);
    virtual void OnStateChange(FSMState* preState, FSMState* curAction);

    std::vector<std::unique_ptr<FSMState>> m_AllStates;
    FSMState* m_CurState = nullptr;
    FSMState* defaultState_ = nullptr;
    // No transition accepts 0, so a fresh machine has nothing pending.
    int m_Sign = 0;

  private:
    class Running;

    bool Registered(const FSMState* state) const;
    void FreeRetired();

    int m_RunDepth = 0;
    std::vector<std::unique_ptr<FSMState>> m_Retired;
};

}  // namespace rc
