/*
 * Runs coroutines for components and resumes them once their waits are over. An awaiter writes a
 * RoutineWait into the coroutine's promise as it suspends, and Step reads it back to decide
 * whether to resume. Start takes the coroutine frame out of the Routine, so from then on the
 * scheduler's record owns it and Finish frees it, while callers hold weak handles. Step needs the
 * same frame count and clocks that stamped the waits.
 */
#include "engine/core/Routine.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/Component.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Guard.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// With no current engine the stamp is -1, which holds back no step numbered 0 or higher.
RoutineWait RoutineWait::Make(Kind kind, double until, std::function<bool()> condition) {
    const Engine* e = Engine::current();
    return {kind, until, std::move(condition), {}, e ? e->time().waitFrame() : -1};
}

void WaitForNextFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::Make(RoutineWait::Kind::NextFrame);
}

// The deadline is absolute: at scaled time 10 a wait of 0.5 stores 10.5, and the first later frame
// whose clock reads at least that resumes it.
void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    const Engine* e = Engine::current();
    h.promise().wait =
        RoutineWait::Make(RoutineWait::Kind::ScaledTime, (e ? e->time().time : 0) + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    const Engine* e = Engine::current();
    h.promise().wait = RoutineWait::Make(RoutineWait::Kind::RealTime,
                                         (e ? e->time().realtimeSinceStartup : 0) + seconds);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    h.promise().wait = RoutineWait::Make(RoutineWait::Kind::Condition, 0, condition);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : routines_)
        if (s->handle) {
            s->handle.destroy();
            s->handle = nullptr;
        }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    state->owner = &owner;
    if (!state->handle) {
        state->finished = true;
        return RoutineHandle(state);
    }
    routines_.push_back(state);
    // A routine runs at once up to its first wait, as the caller expects.
    Resume(*state);
    return RoutineHandle(state);
}

void RoutineScheduler::Resume(RoutineState& s) {
    s.running = true;
    s.handle.resume();
    s.running = false;
    if (s.handle.done()) {
        // An escaped exception was kept in the promise; after logging, the routine finishes as if
        // it had returned, which also releases routines awaiting it.
        if (auto error = s.handle.promise().error) detail::LogThrown("routine", error);
        Finish(s);
    } else if (s.finished) {
        // Stopped from inside itself: its frame could only be freed now it has suspended.
        Finish(s);
    }
}

// Destroying a coroutine while it executes is undefined behaviour, so a routine that stops itself
// is just marked here; Resume calls again once it has suspended.
void RoutineScheduler::Finish(RoutineState& s) {
    s.finished = true;
    if (s.handle && !s.running) {
        // Cleared before the destroy because destructors of the routine's locals may re-enter
        // Stop, which must then find no handle.
        auto h = s.handle;
        s.handle = nullptr;
        h.destroy();
    }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto s = handle.state().lock()) Finish(*s);
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto s = routines_[i];
        if (s->owner == &owner && !s->finished) Finish(*s);
    }
}

size_t RoutineScheduler::activeCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [](const auto& s) { return !s->finished; }));
}

void RoutineScheduler::Step(int64_t frame, double scaledTime, double realTime) {
    stepping_ = true;
    // Routines started during this pass land beyond n and are first examined by the next Step.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        auto s = routines_[i];  // keeps the state alive if the list grows meanwhile
        if (s->finished) continue;
        if (!s->owner) {
            Finish(*s);
            continue;
        }
        const RoutineWait& w = s->handle.promise().wait;
        // A wait begun in frame 7 is passed over by Step(7) and first tested by Step(8). Waits on
        // a routine are exempt, so a waiter listed after the routine it awaits can resume in the
        // very step that finishes it.
        if (w.kind != RoutineWait::Kind::Routine && w.begun >= frame) continue;
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::NextFrame:
                ready = true;
                break;
            case RoutineWait::Kind::ScaledTime:
                ready = scaledTime >= w.until;
                break;
            case RoutineWait::Kind::RealTime:
                ready = realTime >= w.until;
                break;
            case RoutineWait::Kind::Condition:
                if (!Guarded("routine wait condition", [&] { ready = w.condition(); })) {
                    Finish(*s);
                    continue;
                }
                break;
            case RoutineWait::Kind::Routine: {
                auto other = w.other.lock();
                ready = !other || other->finished;
                break;
            }
        }
        if (ready) Resume(*s);
    }
    stepping_ = false;
    std::erase_if(routines_, [](const auto& s) { return s->finished && !s->handle; });
}

}  // namespace rc
