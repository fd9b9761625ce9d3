#pragma once

#include <functional>
#include <utility>

namespace rc {

// The value with no fields: what a function returns when it exists for its side effect.
struct Unit {
    constexpr bool operator==(const Unit&) const = default;
};

// Turns callbacks into functions returning Unit, so they fit where a result is expected.
class ActionExt {
  public:
    // A function with the callback's arguments that runs it and returns Unit. An empty
    // callback gives a function that throws std::bad_function_call when called.
    template <class... Args>
    static std::function<Unit(Args...)> ToFunc(std::function<void(Args...)> action) {
        return [action = std::move(action)](Args... args) -> Unit {
            action(std::forward<Args>(args)...);
            return Unit{};
        };
    }
};

}  // namespace rc
