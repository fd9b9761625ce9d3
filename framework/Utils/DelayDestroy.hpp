#pragma once

#include "engine/core/Component.hpp"

namespace rc {

// Destroys its own node once `lifeTime` seconds of scaled frame time have passed since it
// started counting (pop-ups, toasts, flying coins, effects).
class DelayDestroy : public Component {
    RC_COMPONENT(DelayDestroy, Component)

  public:
    static void DeclareFields(FieldList<DelayDestroy>& f);

    void Update() override;

    float lifeTime = 3;
    float timer = 0;
};

}  // namespace rc
