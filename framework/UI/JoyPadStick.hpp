#pragma once

#include "engine/core/Node.hpp"
#include "framework/UI/JoyPad.hpp"

namespace rc {

// A game controller's left stick on a JoyPad: pushed, it steers as a finger on the pad
// would (the knob follows it, the move is the stick's direction and travel), so its first
// push starts a waiting level like a first drag; let go, the pad is released. A finger or
// the mouse on the pad takes precedence while it is down.
class JoyPadStick : public Component {
    RC_COMPONENT(JoyPadStick, Component)

  public:
    static void DeclareFields(FieldList<JoyPadStick>& f);

    void Update() override;
    // Whether the stick is steering the pad now.
    bool steering() const { return m_Steering; }

    // The pad driven; the first JoyPad on this node or its children when unset.
    Ref<JoyPad> joyPad;

  private:
    bool m_Steering = false;
};

}  // namespace rc
