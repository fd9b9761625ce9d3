#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "framework/FSM/StateMachine.hpp"

namespace rc {

class Animator;
class Avatar;

namespace AnimationStates {
enum class State {
    Idle,
    Walking,
    StateChangeGood,
    StateChangeBad,
    Celebrating,
    PickupGood,
    PickupBad,
    Dead,
    Vaulting,
    VaultFail,
    Jumping,
    JumpFail,
    Attacking,
    Falling,
    EndWeights,
    EndTreadmill,
    EndOxygen,
    Losing,
};
enum class Event {
    Walk,
    StateChangeGood,
    StateChangeBad,
    Win,
    PickupGood,
    PickupBad,
    Die,
    Vault,
    VaultFail,
    Jump,
    JumpFail,
    Attack,
    Fall,
    EndWeights,
    EndTreadmill,
    EndOxygen,
    Lose,
    Stop,
};
}  // namespace AnimationStates

// Turns the runner's gameplay events into animator parameters on the model. Its own event
// machine holds the animation phase; one-shot phases fire their animation and go straight
// back to walking (a nested send), so the next event again starts from Walking.
class AnimationController
    : public Component,
      public StateMachine::IObserver<AnimationStates::State, AnimationStates::Event> {
    RC_COMPONENT(AnimationController, Component)

  public:
    using State = AnimationStates::State;
    using Event = AnimationStates::Event;
    using Machine = StateMachine::StateMachine<State, Event>;

    static void DeclareFields(FieldList<AnimationController>& f);
    static const char* StateName(State s);

    AnimationController();
    ~AnimationController() override;

    void Awake() override;

    void OnStateChange(State from, State to, Event e) override;
    Event CurrentEvent() const override { return m_CurrentEvent; }
    void setCurrentEvent(Event e) override { m_CurrentEvent = e; }

    void SendEvent(Event e);
    State CurrentState() const;
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void Play(std::string_view name);

    rc::Animator* animator() const { return m_Animator.get(); }
    rc::Avatar* avatar() const { return m_Avatar.get(); }

    State initialState = State::Idle;

  private:
    Machine::Routine Definition();

    Event m_CurrentEvent = Event::Walk;
    std::unique_ptr<Machine> sm;
    Ref<rc::Animator> m_Animator;
    Ref<rc::Avatar> m_Avatar;
};

}  // namespace rc
