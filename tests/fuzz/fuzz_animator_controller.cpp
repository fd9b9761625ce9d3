// Animator controller assets are JSON files of the resource store; any bytes must give
// either a controller or null with one error line, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/anim/AnimatorController.hpp"
#include "engine/platform/Log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        rc::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    rc::Log::ResetCounts();
    auto controller = rc::AnimatorController::FromText(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.controller");
    if (!controller && rc::Log::ErrorCount() != 1) __builtin_trap();
    return 0;
}
