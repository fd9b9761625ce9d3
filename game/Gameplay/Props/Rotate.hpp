#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace rc {

// Spins scenery about its own axes: `eulerAngles` x `speed` degrees per second.
class Rotate : public Component {
    RC_COMPONENT(Rotate, Component)

  public:
    static void DeclareFields(FieldList<Rotate>& f);

    void Update() override;

    float speed = 0;
    Vec3 eulerAngles;
};

}  // namespace rc
