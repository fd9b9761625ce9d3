#pragma once

#include <optional>

#include "engine/core/Object.hpp"
#include "game/Gameplay/Harness/LevelHarness.hpp"

namespace rc {

class JoyPad;
class Node;

// The harness's joypad for a person at the window (or for a recorded input timeline): the
// game's own pad, the joypad asset on a canvas of the shared UI camera, so a finger or the
// left mouse button pressed anywhere steers by its offset from the press point; and, for a
// keyboard, the arrow keys. Letting go stops.
class DeviceJoypad : public LevelDriver {
  public:
    static constexpr const char* kJoyPadPath = "Scene/Battle/UI/JoyPad";

    // Puts the pad on a canvas of its own under `parent`, with an event system when the scene
    // has none. False (logged) when the asset is missing: the arrow keys still steer.
    bool Build(Node& parent);
    JoypadOp Drive(LevelHarness& harness) override;
    JoyPad* pad() const { return m_Pad.get(); }

  private:
    JoypadOp DriveKeys();

    Ref<JoyPad> m_Pad;
    // What the pad reported since the last frame's drive.
    std::optional<JoypadOp> m_FromPad;
    bool m_KeysHeld = false;
};

}  // namespace rc
