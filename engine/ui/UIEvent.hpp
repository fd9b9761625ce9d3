#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Log.hpp"

namespace rc {

// A multicast notification of a widget (a button's click, a toggle's or slider's new
// value). Listeners run in the order they were added; one that throws is logged and the
// others still run. Listeners added or removed while it is raised take effect from the
// next time on.
template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns the handle RemoveListener takes; 0 is never a handle.
    int AddListener(Listener listener) {
        if (!listener) return 0;
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void RemoveListener(int handle) {
        std::erase_if(listeners_, [&](const Entry& e) { return e.id == handle; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = listeners_;
        for (const auto& e : snapshot) {
            if (!Contains(e.id)) continue;
            try {
                e.fn(args...);
            } catch (const std::exception& ex) {
                Log::Error(std::string("UI event listener threw: ") + ex.what());
            }
        }
    }

  private:
    struct Entry {
        int id;
        Listener fn;
    };
    bool Contains(int id) const {
        for (const auto& e : listeners_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};

}  // namespace rc
