#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Guard.hpp"

namespace rc {

// A multicast notification of a widget (a button's click, a toggle's or slider's new
// value). Listeners run in the order they were added; one that throws is logged and the
// others still run. Listeners added or removed while it is raised take effect from the
// next time on, except that a removed listener that has not run yet is skipped. A
// listener may destroy the widget that raises the event: the listeners are kept apart
// from it for as long as they run.
template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    UIEvent() = default;
    // A copy has listeners of its own.
    UIEvent(const UIEvent& o) : state_(std::make_shared<State>(*o.state_)) {}
    UIEvent& operator=(const UIEvent& o) {
        if (this != &o) state_ = std::make_shared<State>(*o.state_);
        return *this;
    }

    // Returns the handle RemoveListener takes; 0 is never a handle.
    int AddListener(Listener listener) {
        if (!listener) return 0;
        state_->listeners.push_back({++state_->lastId, std::move(listener)});
        return state_->lastId;
    }
    void RemoveListener(int handle) {
        std::erase_if(state_->listeners, [&](const Entry& e) { return e.id == handle; });
    }
    void RemoveAllListeners() { state_->listeners.clear(); }
    size_t listenerCount() const { return state_->listeners.size(); }

    void Invoke(Args... args) const {
        const std::shared_ptr<State> state = state_;
        const std::vector<Entry> snapshot = state->listeners;
        for (const auto& e : snapshot) {
            if (!state->Contains(e.id)) continue;
            Guarded("UI event listener", [&] { e.fn(args...); });
        }
    }

  private:
    struct Entry {
        int id;
        Listener fn;
    };
    struct State {
        std::vector<Entry> listeners;
        int lastId = 0;
        bool Contains(int id) const {
            for (const auto& e : listeners)
                if (e.id == id) return true;
            return false;
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace rc
