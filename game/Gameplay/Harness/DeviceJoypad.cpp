#include "game/Gameplay/Harness/DeviceJoypad.hpp"

#include "engine/input/Input.hpp"

namespace rc {

JoypadOp DeviceJoypad::Drive(LevelHarness&) {
    bool held = false;
    Vec2 position;
    if (Input::touchCount() > 0) {
        const Touch touch = Input::GetTouch(0);
        held = touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
        position = touch.position;
    } else {
        held = Input::GetMouseButton(0);
        position = Input::mousePosition();
    }
    if (held || m_PressPoint) return DrivePointer(held, position);
    return DriveKeys();
}

JoypadOp DeviceJoypad::DrivePointer(bool held, Vec2 position) {
    if (!held) {
        m_PressPoint.reset();
        return JoypadOp::Stop();
    }
    if (!m_PressPoint) m_PressPoint = position;
    Vec2 offset = position - *m_PressPoint;
    const float length = offset.magnitude();
    if (length < kDeadZone) return {};
    if (length > kReach) offset = offset * (kReach / length);
    return JoypadOp::Move(offset * (1.0f / kReach));
}

JoypadOp DeviceJoypad::DriveKeys() {
    Vec2 direction;
    if (Input::GetKey(KeyCode::LeftArrow)) direction.x -= 1;
    if (Input::GetKey(KeyCode::RightArrow)) direction.x += 1;
    if (Input::GetKey(KeyCode::UpArrow)) direction.y += 1;
    if (Input::GetKey(KeyCode::DownArrow)) direction.y -= 1;
    if (direction.sqrMagnitude() > 0) {
        m_KeysHeld = true;
        return JoypadOp::Move(direction.normalized());
    }
    if (!m_KeysHeld) return {};
    m_KeysHeld = false;
    return JoypadOp::Stop();
}

}  // namespace rc
