/*
 * Drives a JoyPad from the left stick with the calls a pointer would make. m_Steering remembers
 * that a press was sent, so a push gives one OnPointerDown and, when it ends, one OnPointerUp.
 */
#include "framework/UI/JoyPadStick.hpp"

#include "engine/input/Input.hpp"
#include "framework/UI/JoyPadEvent.hpp"

namespace rc {

void JoyPadStick::DeclareFields(FieldList<JoyPadStick>& f) {
    f.Add("joyPad", &JoyPadStick::joyPad);
}

void JoyPadStick::Update() {
    if (!joyPad.get()) joyPad = GetComponentInChildren<JoyPad>(true);
    JoyPad* pad = joyPad.get();
    if (!pad) return;
    const Vec2 stick = Input::gamepadLeftStick();
    const bool pushed = stick.sqrMagnitude() > 0 && !Input::GetMouseButton(0);
    if (!pushed) {
        if (m_Steering) pad->OnPointerUp({});
        m_Steering = false;
        return;
    }
    if (!m_Steering) pad->OnPointerDown();
    m_Steering = true;
    // The stick's travel is the knob's reach: full travel is a whole move.
    const Vec2 offset = stick.magnitude() > 1 ? stick.normalized() : stick;
    // Scaled up because SetBallOffset divides again: a stick at 0.5 puts the knob at 50 and
    // reports 0.5.
    pad->SetBallOffset(pad->relativeMode ? offset : offset * JoyPadEvent::limitMax);
}

}  // namespace rc
