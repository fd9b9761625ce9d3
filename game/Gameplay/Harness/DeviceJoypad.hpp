#pragma once

#include <optional>

#include "game/Gameplay/Harness/LevelHarness.hpp"

namespace rc {

// The harness's joypad for a person at the window (or for a recorded input timeline): a
// finger or the left mouse button pressed anywhere holds the pad, and the offset from the
// press point steers, up the screen being ahead; the arrow keys steer too. Offsets are in
// screen pixels: within `kDeadZone` of the press point nothing new is sent, beyond
// `kReach` the offset is clamped, and a full reach is a move of length 1. Letting go stops.
class DeviceJoypad : public LevelDriver {
  public:
    static constexpr float kDeadZone = 20;
    static constexpr float kReach = 100;

    JoypadOp Drive(LevelHarness& harness) override;

  private:
    JoypadOp DrivePointer(bool held, Vec2 position);
    JoypadOp DriveKeys();

    std::optional<Vec2> m_PressPoint;
    bool m_KeysHeld = false;
};

}  // namespace rc
