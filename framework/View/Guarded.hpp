#pragma once

#include <exception>
#include <utility>

#include "framework/Utils/GameDebug.hpp"

namespace rc {

// Runs one step of a display or an animation. Whatever it throws is logged through
// GameDebug::LogException and swallowed, so the sequence around it can go on as if the
// step had ended; the result says whether it ended normally.
template <class F>
bool Guarded(F&& step) {
    try {
        std::forward<F>(step)();
        return true;
    } catch (const std::exception& e) {
        GameDebug::LogException(e);
    } catch (...) {
        GameDebug::LogException(std::current_exception());
    }
    return false;
}

}  // namespace rc
