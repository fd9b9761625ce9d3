#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace rc {

// Spins its node about `rotate` (an axis in the node's own space) by `speed` degrees every
// frame: the rate follows the frame rate, not the clock.
class SelfRotate : public Component {
    RC_COMPONENT(SelfRotate, Component)

  public:
    static void DeclareFields(FieldList<SelfRotate>& f);

    void Update() override;

    Vec3 rotate;
    float speed = 10;
};

}  // namespace rc
