#include "engine/physics/Physics.hpp"

namespace rc {

namespace {
PhysicsQueries* g_world = nullptr;
}

void Physics::SetQueries(PhysicsQueries* world) { g_world = world; }

PhysicsQueries* Physics::queries() { return g_world; }

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    if (!g_world || direction.sqrMagnitude() == 0) return false;
    return g_world->Raycast({origin, direction.normalized()}, hit, maxDistance, layerMask, triggers);
}

}  // namespace rc
