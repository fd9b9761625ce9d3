/*
 * Turns held arrow keys into a move of length one each frame, and their release into a single
 * stop.
 */
#include "game/Gameplay/Harness/DeviceJoypad.hpp"

#include "engine/input/Input.hpp"

namespace rc {

JoypadOp DeviceJoypad::Drive(LevelHarness&) {
    Vec2 direction;
    if (Input::GetKey(KeyCode::LeftArrow)) direction.x -= 1;
    if (Input::GetKey(KeyCode::RightArrow)) direction.x += 1;
    if (Input::GetKey(KeyCode::UpArrow)) direction.y += 1;
    if (Input::GetKey(KeyCode::DownArrow)) direction.y -= 1;
    if (direction.sqrMagnitude() > 0) {
        m_KeysHeld = true;
        return JoypadOp::Move(direction.normalized());
    }
    // Opposite keys cancel out and count as released; later idle frames send nothing.
    if (!m_KeysHeld) return {};
    m_KeysHeld = false;
    return JoypadOp::Stop();
}

}  // namespace rc
