#pragma once

namespace rc {

class FSMController;
class FSMState;

// An edge of a machine: a condition (`Meet`) or a sign test (`MeetSign`) leading to
// `toState`. The states it names belong to their machine, so a transition is only
// meaningful while that machine lives.
class FSMTransition {
  public:
    virtual ~FSMTransition();
    FSMTransition(const FSMTransition&) = delete;
    FSMTransition& operator=(const FSMTransition&) = delete;

    virtual FSMState* toState() const { return m_ToState; }
    virtual bool Meet();
    virtual bool MeetSign(int sign);

    // The state this transition was last added to.
    FSMState* fromState() const { return m_FromState; }
    void setFromState(FSMState* value) { m_FromState = value; }
    // The from-state's controller, or the to-state's when there is no from-state.
    FSMController* controller() const { return m_Controller; }

  protected:
    FSMTransition();
    explicit FSMTransition(FSMState* toState);
    FSMTransition(FSMState* fromState, FSMState* toState);

    FSMState* m_FromState = nullptr;
    FSMState* m_ToState = nullptr;
    FSMController* m_Controller = nullptr;

  private:
    void Init(FSMState* fromState, FSMState* toState);
};

}  // namespace rc
