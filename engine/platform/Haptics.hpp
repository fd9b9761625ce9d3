#pragma once

#include <functional>

namespace rc {

enum class HapticPattern { Success };

// Haptic feedback. Devices plug in a backend; without one a pattern is only counted, which
// is what headless runs and tests look at.
class Haptics {
  public:
    static void Play(HapticPattern pattern);
    // An empty backend goes back to counting only.
    static void SetBackend(std::function<void(HapticPattern)> backend);
    // Patterns played since start-up (or the last ResetCount), with or without a backend.
    static int playCount();
    static void ResetCount();
};

}  // namespace rc
