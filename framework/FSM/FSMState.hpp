#pragma once

#include <memory>
#include <type_traits>
#include <vector>

namespace rc {

class FSMController;
class FSMTransition;

// Gives a state class its name as text; the static check catches a name copied from
// another class.
#define RC_FSM_STATE(Name)                                                        \
  public:                                                                         \
    const char* className() const override {                                      \
        static_assert(std::is_same_v<Name, std::remove_cvref_t<decltype(*this)>>, \
                      "RC_FSM_STATE must name the class it is written in");       \
        return #Name;                                                             \
    }                                                                             \
                                                                                  \
  private:

// One state of a machine. A state built with a controller is handed to it at once and
// from then on belongs to it, so such states are made with `new` and never deleted by
// their maker. A state keeps the transitions added to it; one transition may be shared by
// several states.
class FSMState {
  public:
    FSMState();
    explicit FSMState(FSMController* controller);
    virtual ~FSMState();
    FSMState(const FSMState&) = delete;
    FSMState& operator=(const FSMState&) = delete;

    virtual int stateId() const = 0;
    virtual void OnEnter(FSMState* preState);
    virtual void Update(float deltaTime);
    virtual void OnExit(FSMState* nextState);
    virtual const char* className() const = 0;

    FSMController* controller() const { return m_Controller; }
    const std::vector<std::shared_ptr<FSMTransition>>& transitions() const { return m_Transitions; }

    // Testing follows the order of addition. The transition's from-state becomes this one.
    void AddTransition(std::shared_ptr<FSMTransition> transition);
    // The first transition whose condition holds, or null.
    FSMTransition* CheckTransition() const;
    // The first transition that accepts `sign`, or null.
    FSMTransition* CheckSign(int sign) const;

  protected:
    FSMController* m_Controller = nullptr;
    std::vector<std::shared_ptr<FSMTransition>> m_Transitions;
};

}  // namespace rc
