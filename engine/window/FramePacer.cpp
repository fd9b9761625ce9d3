#include "engine/window/FramePacer.hpp"

#include <chrono>
#include <thread>

namespace rc {

FramePacer::FramePacer(const ClockSource& clock, Sleep sleep)
    : clock_(clock), sleep_(std::move(sleep)) {
    if (!sleep_)
        sleep_ = [](double seconds) {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        };
}

void FramePacer::Wait(int targetFps) {
    const double now = clock_.Now();
    if (targetFps <= 0) {
        fps_ = 0;
        return;
    }
    const double period = 1.0 / targetFps;
    const double due = slotEnd_ + period;  // where this frame's slot ends
    if (targetFps != fps_ || now - due > period) {
        // First paced frame, a new rate, or late by more than a slot: count afresh.
        fps_ = targetFps;
        slotEnd_ = now;
        return;
    }
    slotEnd_ = due;
    if (due > now) sleep_(due - now);
}

}  // namespace rc
