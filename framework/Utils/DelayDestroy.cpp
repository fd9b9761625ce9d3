/*
 * Ages the component by frame deltas; a timer preset to 1 with lifeTime 3 leaves two seconds to
 * run.
 */
#include "framework/Utils/DelayDestroy.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"

namespace rc {

void DelayDestroy::DeclareFields(FieldList<DelayDestroy>& f) {
    f.Add("lifeTime", &DelayDestroy::lifeTime).Add("timer", &DelayDestroy::timer);
}

void DelayDestroy::Update() {
    timer += Time::deltaTime();
    if (lifeTime <= timer) Destroy(&node());
}

}  // namespace rc
