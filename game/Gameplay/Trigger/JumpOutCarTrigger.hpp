#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace rc {

// A place where a rider jumps off its vehicle, when it is moving along `dir`; the
// characters test it themselves when they enter the volume.
class JumpOutCarTrigger : public Component {
    RC_COMPONENT(JumpOutCarTrigger, Component)

  public:
    static void DeclareFields(FieldList<JumpOutCarTrigger>& f);

    Vec3 dir{1, 0, 0};
};

}  // namespace rc
