#pragma once

#include "engine/core/Math.hpp"

namespace rc {

class Collider;

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Scene queries answered by the physics world in use. Without a world (a scene with no
// physics) nothing is ever hit.
class PhysicsQueries {
public:
    virtual ~PhysicsQueries() = default;
    virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) = 0;
};

class Physics {
public:
    static constexpr int kAllLayers = -1;

    static void SetQueries(PhysicsQueries* world);
    static PhysicsQueries* queries();

    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance, int layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace rc
