#pragma once

#include "engine/core/Component.hpp"

namespace rc {

// A zone that holds the player character still: its commanded movement is cleared on
// every physics step it spends inside, so each joypad move lasts until the next step.
class Motor : public Component {
    RC_COMPONENT(Motor, Component)

  public:
    void OnTriggerStay(Collider& other) override;
};

}  // namespace rc
