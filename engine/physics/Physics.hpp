#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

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

// Whether a query reports trigger colliders: UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Scene queries answered by the physics world in use. Without a world (a scene with no
// physics) nothing is ever hit.
class PhysicsQueries {
  public:
    virtual ~PhysicsQueries() = default;
    virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) = 0;
    // Every collider along the ray, nearest first, into `hits` (cleared first).
    virtual void RaycastAll(const Ray& ray, std::vector<RaycastHit>& hits, float maxDistance,
                            int layerMask, QueryTriggerInteraction triggers);
};

// The global physics settings and the scene queries of the current engine's world.
// Settings (gravity, the layer collision matrix, whether queries hit triggers) belong to
// the process, like the layer names, so a level switch keeps them; ResetSettings restores
// the defaults.
class Physics {
  public:
    static constexpr int kAllLayers = -1;
    static constexpr int kIgnoreRaycastLayer = 1 << 2;
    // Every layer but "Ignore Raycast": what a query without a mask looks at.
    static constexpr int kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static Vec3 gravity();
    // Takes effect from the next physics step on.
    static void setGravity(const Vec3& g);
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool value);

    // The layer collision matrix: colliders on two layers that ignore each other neither
    // touch nor report contacts. Symmetric; everything collides by default.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Bit mask of the layers that `layer` collides with.
    static uint32_t CollisionMask(int layer);
    // Every layer's mask, indexed by layer; it lives as long as the program.
    static const std::array<uint32_t, 32>& collisionMatrix();
    // Reads {"collisionMatrix": {"Car": ["Car", "Npc"], ...}} from the layer settings: each
    // named layer ignores the layers listed for it (and they it). Layer names are resolved
    // through LayerMask, so load the names first. A settings object without the member
    // leaves everything colliding. Returns false (matrix unchanged) on a malformed value.
    static bool LoadCollisionMatrix(const nlohmann::json& settings, std::string* error = nullptr);
    static void ResetSettings();

    // Queries go to this object instead of the current engine's world (tests install
    // recording fakes); null restores the world.
    static void SetQueries(PhysicsQueries* queries);
    // The installed queries, else the current engine's world, else null.
    static PhysicsQueries* queries();

    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
        int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace rc
