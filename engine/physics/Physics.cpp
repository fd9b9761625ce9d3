/*
 * Serves the static physics calls: settings, the layer collision matrix and ray casts. Settings
 * are those of the current PhysicsWorld or, when there is none, the set that new worlds start
 * from, so the same setter writes to different state depending on whether a world is current. Ray
 * casts go to the queries object set by SetQueries, else to the current world, and find nothing
 * when there is neither. Their input is checked and the direction normalized here, before the
 * queries object sees it.
 */
#include "engine/physics/Physics.hpp"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/core/Layers.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/Context.hpp"

namespace rc {

namespace {

// One row per layer, so a layer that passes ValidLayer is also a valid index into the matrix.
static_assert(std::tuple_size_v<CollisionMatrix> == LayerMask::kCount);
using Matrix = CollisionMatrix;

// The settings a new world starts from. They are configuration made before its engine (a
// tool reads the layer table first), so an engine inherits them from where it was made, and
// threads never share them.
struct NewWorldState {
    static constexpr bool kInherited = true;
    PhysicsSettings settings;
};

PhysicsSettings& NewWorldSettings() {
    return Context::Current<NewWorldState>().settings;
}

// Queries handed in by a test in place of the world's; per thread, as the engines are.
thread_local PhysicsQueries* g_override = nullptr;

bool ValidLayer(int layer) {
    return layer >= 0 && layer < LayerMask::kCount;
}

// A set bit means the two layers meet. Both rows are written to keep the matrix symmetric:
// ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5. The layers must be checked
// beforehand, as they serve as shift counts and indices.
void SetIgnore(Matrix& m, int a, int b, bool ignore) {
    const uint32_t bitA = 1u << a, bitB = 1u << b;
    if (ignore) {
        m[static_cast<size_t>(a)] &= ~bitB;
        m[static_cast<size_t>(b)] &= ~bitA;
    } else {
        m[static_cast<size_t>(a)] |= bitB;
        m[static_cast<size_t>(b)] |= bitA;
    }
}

// Returns false so that a caller can report and leave in one statement; a null `error` drops the
// message.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

// The default for queries that don't provide this call: hits left from an earlier call are
// cleared, so the result is empty.
void PhysicsQueries::RaycastAll(const Ray&, std::vector<RaycastHit>& hits, float, int,
                                QueryTriggerInteraction) {
    hits.clear();
}

// The reference belongs to whichever set is current at the call, so fetch it afresh instead of
// keeping it across a change of world.
PhysicsSettings& Physics::settings() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) return world->settings();
    return NewWorldSettings();
}

// Unlike settings(), this reads the starting set even while a world is current.
const PhysicsSettings& Physics::settingsForNewWorlds() {
    return NewWorldSettings();
}

Vec3 Physics::gravity() {
    return settings().gravity;
}
void Physics::setGravity(const Vec3& g) {
    settings().gravity = g;
}
bool Physics::queriesHitTriggers() {
    return settings().queriesHitTriggers;
}
void Physics::setQueriesHitTriggers(bool value) {
    settings().queriesHitTriggers = value;
}

// An invalid layer makes this a no-op. With a world current, only that world's matrix changes.
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return;
    SetIgnore(settings().matrix, layer1, layer2, ignore);
}

// An invalid layer counts as not ignored here, whereas CollisionMask gives it an empty mask.
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return (settings().matrix[static_cast<size_t>(layer1)] & (1u << layer2)) == 0;
}

uint32_t Physics::CollisionMask(int layer) {
    return ValidLayer(layer) ? settings().matrix[static_cast<size_t>(layer)] : 0;
}

const CollisionMatrix& Physics::collisionMatrix() {
    return settings().matrix;
}

// Builds the whole matrix in a local copy and stores it only at the end, so a failed load leaves
// the settings as they were. A successful load replaces the old matrix, and without a
// "collisionMatrix" key all layers collide.
bool Physics::LoadCollisionMatrix(const nlohmann::json& json, std::string* error) {
    if (!json.is_object()) return Fail(error, "expected an object");
    Matrix m = PhysicsSettings::AllLayersCollide();
    if (auto it = json.find("collisionMatrix"); it != json.end()) {
        if (!it->is_object()) return Fail(error, "/collisionMatrix: expected an object");
        for (const auto& [name, ignored] : it->items()) {
            // Messages carry the path of the bad entry, down to the index in the array.
            const std::string where = "/collisionMatrix/" + name;
            const int layer = LayerMask::NameToLayer(name);
            if (layer < 0) return Fail(error, where + ": unknown layer \"" + name + "\"");
            if (!ignored.is_array())
                return Fail(error, where + ": expected an array of layer names");
            for (size_t i = 0; i < ignored.size(); ++i) {
                const std::string at = where + "/" + std::to_string(i);
                if (!ignored[i].is_string()) return Fail(error, at + ": expected a layer name");
                const auto& other = ignored[i].get_ref<const std::string&>();
                const int otherLayer = LayerMask::NameToLayer(other);
                if (otherLayer < 0) return Fail(error, at + ": unknown layer \"" + other + "\"");
                // Naming a pair under either layer is enough, since both rows are written; naming
                // it twice changes nothing.
                SetIgnore(m, layer, otherLayer, true);
            }
        }
    }
    settings().matrix = m;
    return true;
}

void Physics::ResetSettings() {
    settings() = PhysicsSettings{};
}

// Only the pointer is kept, so the object must outlive its use here. Null goes back to the current
// world, and other threads are not affected.
void Physics::SetQueries(PhysicsQueries* queries) {
    g_override = queries;
}

PhysicsQueries* Physics::queries() {
    if (g_override) return g_override;
    return PhysicsWorld::Current();
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsQueries* q = queries();
    // Written as a negated comparison so that a NaN distance is refused too, while 0 passes. A
    // zero direction can't be normalized. On these early returns `hit` is left untouched.
    if (!q || !(maxDistance >= 0) || ray.direction.sqrMagnitude() == 0) return false;
    // Normalizing makes `maxDistance` a length in world units: direction (0, 0, 5) with distance
    // 10 reaches 10 units, not 50.
    return q->Raycast({ray.origin, ray.direction.normalized()}, hit, maxDistance, layerMask,
                      triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask, triggers);
}

// For callers that need only a yes or no; the hit is dropped.
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    PhysicsQueries* q = queries();
    // The same refusals as in Raycast, answered with an empty list.
    if (!q || !(maxDistance >= 0) || direction.sqrMagnitude() == 0) return hits;
    q->RaycastAll({origin, direction.normalized()}, hits, maxDistance, layerMask, triggers);
    return hits;
}

}  // namespace rc
