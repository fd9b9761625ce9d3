/*
 * Supplies time in seconds, either elapsed on the steady clock or held in a value that callers
 * move.
 */
#include "engine/platform/Clock.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/platform/Log.hpp"

namespace rc {

ClockSource::~ClockSource() = default;

SystemClock::SystemClock() : origin_(std::chrono::steady_clock::now()) {}

double SystemClock::Now() const {
    // Changes to the system's date do not affect steady_clock, so readings never go backwards.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

// The fallback sits in the initialiser because now_ needs a usable value before the body logs.
VirtualClock::VirtualClock(double start) : now_(std::isfinite(start) ? start : 0.0) {
    if (!std::isfinite(start)) {
        Log::Error(fmt::format("VirtualClock: start time {} is not finite; starting at 0", start));
    }
}

void VirtualClock::Advance(double seconds) {
    // NaN < 0 is false, so finiteness needs its own test.
    if (!std::isfinite(seconds) || seconds < 0.0) {
        Log::Error(fmt::format("VirtualClock.Advance: refused step {} (must be finite and >= 0)",
                               seconds));
        return;
    }
    now_ += seconds;
}

void VirtualClock::Set(double seconds) {
    if (!std::isfinite(seconds)) {
        Log::Error(fmt::format("VirtualClock.Set: refused time {} (must be finite)", seconds));
        return;
    }
    now_ = seconds;
}

}  // namespace rc
