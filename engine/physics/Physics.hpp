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

// Every layer's mask of the layers it collides with, indexed by layer; symmetric.
using CollisionMatrix = std::array<uint32_t, 32>;

// What a physics world simulates with. Each world keeps its own, so they live as long as
// the scene does: a level switch clears the scene and keeps them.
struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    CollisionMatrix matrix = AllLayersCollide();

    static constexpr CollisionMatrix AllLayersCollide() {
        CollisionMatrix m{};
        for (auto& row : m) row = 0xFFFFFFFFu;
        return m;
    }
};

// The settings and the scene queries of the current scene's physics world, as game code
// reaches them. Where no scene has a world yet (a host reads its layer settings before it
// makes its engine), the settings are the ones new worlds start from.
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
    // Every layer's mask, indexed by layer; valid while the settings' world lives.
    static const CollisionMatrix& collisionMatrix();
    // Reads {"collisionMatrix": {"Car": ["Car", "Npc"], ...}} from the layer settings: each
    // named layer ignores the layers listed for it (and they it). Layer names are resolved
    // through LayerMask, so load the names first. A settings object without the member
    // leaves everything colliding. Returns false (matrix unchanged) on a malformed value.
    static bool LoadCollisionMatrix(const nlohmann::json& settings, std::string* error = nullptr);
    static void ResetSettings();
    // The settings the static functions above work on.
    static PhysicsSettings& settings();
    // What a world starts from: changed through the functions above while no scene has a
    // world, the defaults until then.
    static const PhysicsSettings& settingsForNewWorlds();

    // Queries go to this object instead of the current scene's world (tests install
    // recording fakes); null restores the world.
    static void SetQueries(PhysicsQueries* queries);
    // The installed queries, else the current scene's world, else null.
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
