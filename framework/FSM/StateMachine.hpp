#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "framework/FSM/Generator.hpp"

namespace rc::StateMachine {

// One state as a definition routine yields it. A bare state value converts into one, so a
// routine can `co_yield State::Walking`.
template <class T>
class State {
  public:
    State(T value) : Value(value) {}  // NOLINT(google-explicit-constructor): yields read bare
    const T Value;
};

// The owner's side of a machine: it keeps the event last sent, which the definition routine
// reads when it is resumed, and is told of every change of state.
template <class TState, class TEvent>
class IObserver {
  public:
    virtual ~IObserver() = default;
    virtual void OnStateChange(TState from, TState to, TEvent e) = 0;
    virtual TEvent CurrentEvent() const = 0;
    virtual void setCurrentEvent(TEvent e) = 0;
};

// An event-driven machine whose whole transition table is one resumable routine: where the
// routine is suspended is the current state. Resumed after an event, the routine yields the
// next state, or nothing when the event leads nowhere; resumed once more after nothing, it
// yields the unchanged state again and waits.
//
// The observer may send another event from inside OnStateChange; that inner send runs to
// completion, report included, before the outer send returns.
template <class TState, class TEvent>
class StateMachine {
  public:
    // What a definition routine yields: a state, or nothing (std::nullopt).
    using Step = std::optional<State<TState>>;
    using Routine = Generator<Step>;

    // Creates the routine and advances it once: its first state is the initial one, and it
    // is not reported. A routine that yields nothing or ends there leaves the machine
    // without a state; events then change nothing.
    StateMachine(const std::function<Routine()>& definition, IObserver<TState, TEvent>* o)
        : observer(o) {
        if (definition) fsm = definition();
        Advance();
    }
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // The state yielded last; TState{} while the machine has none.
    TState CurrentState() const { return m_Current ? m_Current->Value : TState{}; }
    bool hasState() const { return m_Current.has_value(); }

    void SendEvent(TEvent e) {
        if (!m_Current) return;
        if (observer) observer->setCurrentEvent(e);
        const TState previous = m_Current->Value;
        if (!fsm.Next()) {
            m_Current.reset();
            return;
        }
        if (!fsm.Current()) {
            // No transition: let the routine come back round to the state it is in.
            Advance();
            return;
        }
        m_Current.emplace(fsm.Current()->Value);
        if (observer) observer->OnStateChange(previous, m_Current->Value, e);
    }

    Routine fsm;
    IObserver<TState, TEvent>* observer = nullptr;

  private:
    void Advance() {
        if (fsm.Next() && fsm.Current())
            m_Current.emplace(fsm.Current()->Value);
        else
            m_Current.reset();
    }

    std::optional<State<TState>> m_Current;
};

}  // namespace rc::StateMachine
