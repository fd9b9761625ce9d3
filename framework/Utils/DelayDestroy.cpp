#include "framework/Utils/DelayDestroy.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"

namespace rc {

namespace {
// Registered up front so prefabs can name the type before any code has touched it.
[[maybe_unused]] const TypeInfo& kDelayDestroyType = DelayDestroy::StaticType();
}  // namespace

void DelayDestroy::DeclareFields(FieldList<DelayDestroy>& f) {
    f.Add("lifeTime", &DelayDestroy::lifeTime).Add("timer", &DelayDestroy::timer);
}

void DelayDestroy::Update() {
    timer += Time::deltaTime();
    if (lifeTime <= timer) Destroy(&node());
}

}  // namespace rc
