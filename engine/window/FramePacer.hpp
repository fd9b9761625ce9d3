#pragma once

#include <functional>

#include "engine/platform/Clock.hpp"

namespace rc {

// Holds the frame loop to a target frame rate on a real clock. Each frame owns a slot of
// 1 / fps seconds; after presenting, the loop sleeps out what is left of its slot. Slots
// follow one another without drift (a frame a little late leaves the next one a shorter
// slot); a frame late by more than a whole slot, like the first frame and a change of
// rate, starts the count afresh instead of rushing the following frames to catch up.
class FramePacer {
  public:
    using Sleep = std::function<void(double seconds)>;

    // Without a sleep function the thread sleeps.
    explicit FramePacer(const ClockSource& clock, Sleep sleep = nullptr);

    // Call once per frame, after presenting. `targetFps` <= 0: no waiting.
    void Wait(int targetFps);

  private:
    const ClockSource& clock_;
    Sleep sleep_;
    double slotEnd_ = 0;
    int fps_ = 0;
};

}  // namespace rc
