#pragma once

#include "engine/core/Component.hpp"

namespace rc {

// Makes every character inside it jump, whether it rides or walks and whichever way it
// goes; only idle and running characters can take the jump.
class JumpTrigger : public Component {
    RC_COMPONENT(JumpTrigger, Component)

  public:
    void OnTriggerStay(Collider& other) override;
};

}  // namespace rc
