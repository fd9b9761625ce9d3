#pragma once

#include <cstdint>
#include <functional>

namespace rc {

enum class HapticPattern { Success };

// Haptic feedback. Devices plug in a backend; without one a pattern is only counted, which
// is what headless runs and tests look at.
class Haptics {
  public:
    // How a pattern shakes a game controller: its two motors' strengths (0 to 1), and for
    // how long.
    struct Rumble {
        float low = 0;
        float high = 0;
        uint32_t milliseconds = 0;
    };
    static Rumble RumbleOf(HapticPattern pattern);

    static void Play(HapticPattern pattern);
    // An empty backend goes back to counting only.
    static void SetBackend(std::function<void(HapticPattern)> backend);
    // Patterns played since start-up (or the last ResetCount), with or without a backend.
    static int playCount();
    static void ResetCount();
};

}  // namespace rc
