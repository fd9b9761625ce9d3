#pragma once

// The window benchmarks' display: the one set, or a private X server started once.
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/window/VirtualDisplay.hpp"

namespace rc::bench {

// Empty when a window can be opened; otherwise the reason, for SkipWithError.
inline const std::string& DisplayProblem() {
    static std::unique_ptr<VirtualDisplay> display;
    static const std::string problem = [] {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (std::getenv("DISPLAY")) return std::string();
        std::string error;
        display = VirtualDisplay::Start(1280, 1280, &error);
        return display ? std::string() : "no X display: DISPLAY is not set and " + error;
    }();
    return problem;
}

}  // namespace rc::bench
