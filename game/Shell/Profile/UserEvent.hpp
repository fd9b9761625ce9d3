#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace rc {

// A multicast notification of the profile (coins, diamonds changed). Handlers run in the
// order they subscribed; one may subscribe or unsubscribe others while it runs, and an
// unsubscribed handler is not called afterwards, not even later in the same raise.
template <class... Args>
class UserEvent {
  public:
    using Handler = std::function<void(Args...)>;

    // The id to unsubscribe with; an empty handler is not added and gets 0.
    int Subscribe(Handler handler) {
        if (!handler) return 0;
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    void Unsubscribe(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { handlers_.clear(); }
    size_t size() const { return handlers_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& e : snapshot) {
            if (Subscribed(e.id)) e.handler(args...);
        }
    }

  private:
    struct Entry {
        int id;
        Handler handler;
    };
    bool Subscribed(int id) const {
        for (const Entry& e : handlers_)
            if (e.id == id) return true;
        return false;
    }

    std::vector<Entry> handlers_;
    int lastId_ = 0;
};

}  // namespace rc
