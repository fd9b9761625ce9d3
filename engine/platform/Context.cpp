#include "engine/platform/Context.hpp"

#include <atomic>

namespace rc {

namespace {

thread_local Context* t_installed = nullptr;
thread_local bool t_standingGone = false;

struct StandingContext {
    ~StandingContext() { t_standingGone = true; }
    Context context;
};

Context& Standing() {
    if (t_standingGone) {
        // Past the thread's end (a static destructor that logs): one context for all such
        // late calls, never destroyed, so they need no order among the exit handlers.
        static Context* const late = new Context;
        return *late;
    }
    thread_local StandingContext standing;
    return standing.context;
}

}  // namespace

std::size_t detail::NextContextSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Context::Context() = default;

Context::~Context() {
    Clear();
}

Context& Context::current() {
    return t_installed ? *t_installed : Standing();
}

void Context::Install(Context* context) {
    t_installed = context;
}

void Context::Adopt(std::size_t id, std::unique_ptr<SlotBase> slot) {
    if (id >= slots_.size()) slots_.resize(id + 1);
    slots_[id] = std::move(slot);
    made_.push_back(id);
}

void Context::InheritFrom(const Context& outer) {
    for (const std::size_t id : outer.made_)
        if (auto copy = outer.slots_[id]->Inherit()) Adopt(id, std::move(copy));
}

void Context::Clear() {
    while (!made_.empty()) {
        const std::size_t id = made_.back();
        made_.pop_back();
        // Moved out first: its destructor may reach other states of this context, or make
        // this one again, which then goes in a later turn of the loop.
        std::unique_ptr<SlotBase> slot = std::move(slots_[id]);
        slot.reset();
    }
}

}  // namespace rc
