#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.hpp"

namespace rc {

class Component;

// What a suspended routine waits for before the scheduler resumes it.
// Every wait but the one on another routine is over at the earliest in a later frame than
// the one it began in: a routine that waits during this frame's updates is not resumed by
// this frame's routine step, so "one value per frame" holds wherever the routine started.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledTime, RealTime, Condition, Routine };
    Kind kind = Kind::NextFrame;
    double until = 0;  // for the two time kinds: the clock reading to reach
    std::function<bool()> condition;
    std::weak_ptr<struct RoutineState> other;
    int64_t begun = -1;  // TimeState::waitFrame() when the wait began

    // Stamps the wait with the current engine's frame.
    static RoutineWait Make(Kind kind, double until = 0, std::function<bool()> condition = {});
};

// A frame-stepped routine written as a C++20 coroutine:
//     Routine Blink() { for (;;) { Flip(); co_await WaitForSeconds(0.5f); } }
// It does nothing until started on a component with StartRoutine.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_ = nullptr;
};

// Scheduler-side record of a started routine.
struct RoutineState {
    Routine::Handle handle;
    Ref<Component> owner;
    bool running = false;   // inside a resume right now
    bool finished = false;  // ran to its end or was stopped
};

// Identifies a started routine; empty handles and finished routines read as not running.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const {
        auto s = state_.lock();
        return s && !s->finished;
    }
    const std::weak_ptr<RoutineState>& state() const { return state_; }

    // Awaiting a handle waits until that routine has finished.
    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::Routine, 0, {}, state_, -1};
    }
    void await_resume() const noexcept {}

private:
    std::weak_ptr<RoutineState> state_;
};

// Resumes on the next frame, after that frame's updates.
struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of scaled game time have passed.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of real time have passed, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Goes on at once when `condition` holds; otherwise resumes on the first later frame on
// which it holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

class RoutineScheduler {
public:
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component& owner);
    // Resumes every routine whose wait is over, given this frame's number and clock readings.
    void Step(int64_t frame, double scaledTime, double realTime);
    size_t activeCount() const;

private:
    void Resume(RoutineState& s);
    void Finish(RoutineState& s);
    std::vector<std::shared_ptr<RoutineState>> routines_;
    bool stepping_ = false;
};

}  // namespace rc
