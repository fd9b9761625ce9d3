#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace rc {

namespace detail {
std::size_t NextContextSlot();
}

// What the static services (Time, Random, Input, PlayerPrefs, Resources, Screen, the log's
// counts, fonts...) keep between calls. Each `Engine` owns one and makes it current on its
// thread while it lives, so the services read as they always did to their callers, a new
// engine starts from a clean state, and engines on two threads never share one.
//
// A service keeps its state in a struct of its own, default-constructible, and reaches it with
// `Context::Current<State>()`: the state is made in the current context on first use and goes
// with it, the latest made first. Code running with no engine on its thread (start-up, tools,
// tests of a single service) uses the thread's own standing context, which lasts as long as
// the thread.
//
// A state that is the program's configuration rather than a run's (where the resource store
// is) says so with `static constexpr bool kInherited = true;`: a new engine starts with a copy
// of it from the context that was current where the engine was made, so a store chosen on
// the command line reaches every engine the program makes. Everything else starts afresh.
class Context {
  public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The context of the newest engine alive on this thread, else the thread's standing one.
    static Context& current();
    template <class State>
    static State& Current() {
        return current().Get<State>();
    }

    template <class State>
    State& Get() {
        const std::size_t id = SlotOf<State>();
        if (id < slots_.size() && slots_[id]) return static_cast<Slot<State>&>(*slots_[id]).state;
        auto slot = std::make_unique<Slot<State>>();
        State& state = slot->state;
        Adopt(id, std::move(slot));
        return state;
    }

    // Drops every state, the latest made first; one made again meanwhile (a destructor that
    // logs) goes too. The context stays usable.
    void Clear();

    // Copies the inherited states of `outer` into this context, which has made none yet.
    void InheritFrom(const Context& outer);

    // Makes `context` (or, with null, the standing one) current on this thread; the engine
    // calls it as engines come and go.
    static void Install(Context* context);

  private:
    struct SlotBase {
        virtual ~SlotBase() = default;
        // A copy for a new engine's context; null for a state that starts afresh.
        virtual std::unique_ptr<SlotBase> Inherit() const = 0;
    };
    template <class State>
    struct Slot final : SlotBase {
        State state;
        std::unique_ptr<SlotBase> Inherit() const override {
            if constexpr (requires { requires State::kInherited; })
                return std::make_unique<Slot>(*this);
            else
                return nullptr;
        }
    };

    template <class State>
    static std::size_t SlotOf() {
        static const std::size_t id = detail::NextContextSlot();
        return id;
    }
    void Adopt(std::size_t id, std::unique_ptr<SlotBase> slot);

    std::vector<std::unique_ptr<SlotBase>> slots_;  // by slot id
    std::vector<std::size_t> made_;                 // slot ids in the order they were made
};

}  // namespace rc
