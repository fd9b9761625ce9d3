#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace rc {

namespace detail {
// One error line: "<what> threw: <message>", or "... threw an unknown exception".
void LogThrown(std::string_view what, const std::exception_ptr& error);
}  // namespace detail

// Runs game code called in by the engine (a component's call-in, a contact, a routine, a
// delayed call, a wait condition, a UI handler). Whatever it throws, of any type, is logged
// as one error line and goes no further, so the frame around it carries on. `what` names
// the call for the log: a text, or a function that makes it, called only on a throw, so a
// call-in run every frame builds no string. Returns whether the call ended normally.
template <class What, class F>
bool Guarded(const What& what, F&& call) noexcept {
    try {
        std::forward<F>(call)();
        return true;
    } catch (...) {
        try {
            if constexpr (std::is_invocable_v<const What&>)
                detail::LogThrown(what(), std::current_exception());
            else
                detail::LogThrown(what, std::current_exception());
        } catch (...) {
            // Naming the call failed too (out of memory): nothing more can be said.
        }
        return false;
    }
}

}  // namespace rc
