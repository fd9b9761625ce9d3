#pragma once

#include "game/Gameplay/Harness/LevelHarness.hpp"

namespace rc {

// The keyboard's joypad for a person at the window: the arrow keys steer, letting go stops.
// A finger or the mouse steers through the test interface's own pad.
class DeviceJoypad : public LevelDriver {
  public:
    JoypadOp Drive(LevelHarness& harness) override;

  private:
    bool m_KeysHeld = false;
};

}  // namespace rc
