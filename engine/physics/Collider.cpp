/*
 * Gives box, sphere and capsule colliders their Bullet shapes, world boxes and volumes, and tells
 * the physics world when one of them changes. Enabling a collider looks up the world of its node
 * and registers there; disabling takes it out again. In between, a setter stores its value first
 * and then passes the change on, as long as `world_` is set and `slot_` is not negative. Out of
 * the world a setter only stores. Sizes are worked out from the absolute scale on each call, so no
 * derived size is kept here that could go stale.
 */
#include "engine/physics/Collider.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxOverlap.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

// Bullet's narrow phase needs some thickness; a flat box is this thick.
constexpr float kMinExtent = 1e-4f;

float MaxOf(const Vec3& v) {
    return std::max(v.x, std::max(v.y, v.z));
}

// Any axis other than 0 or 1 reads z, so callers must bring the index into 0 to 2 first.
float AxisOf(const Vec3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

Vec3 Axis(int axis) {
    return axis == 0 ? Vec3::right() : (axis == 1 ? Vec3::up() : Vec3::forward());
}

}  // namespace

Node* Collision::node() const {
    return collider ? &collider->node() : nullptr;
}

// ---- Collider ----

void Collider::DeclareFields(FieldList<Collider>& f) {
    f.Add("isTrigger", &Collider::isTrigger_)
        .Add("center", &Collider::center_)
        .Add("excludeLayers", &Collider::excludeLayers_);
}

Collider::Collider() = default;

// Covers a collider destroyed while still registered. After OnDisable `world_` is null, so it is
// not removed a second time.
Collider::~Collider() {
    if (world_ && slot_ >= 0) world_->RemoveCollider(*this);
}

// When the node has no world, `world_` stays null and the setters only store their values.
void Collider::OnEnable() {
    world_ = PhysicsWorld::Of(node());
    if (world_) world_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (!world_) return;
    world_->RemoveCollider(*this);
    // Cleared after the removal, which still needs the pointer; from here on setters and the
    // destructor leave the world alone.
    world_ = nullptr;
}

// The field changes before the world is told, so the world reads the new value. Setting the same
// value again costs nothing.
void Collider::setIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    if (world_ && slot_ >= 0) world_->RetypeCollider(*this);
}

void Collider::setExcludeLayers(int mask) {
    if (excludeLayers_ == mask) return;
    excludeLayers_ = mask;
    if (world_ && slot_ >= 0) world_->ExclusionChanged(*this);
}

// The centre takes the same route as a size change. There is no test for an equal value, so each
// call while registered reshapes.
void Collider::setCenter(const Vec3& value) {
    center_ = value;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_ && slot_ >= 0) world_->ReshapeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return world_ && slot_ >= 0 ? world_->part(*this).body : nullptr;
}

Bounds Collider::bounds() const {
    return isActiveAndEnabled() ? volume() : Bounds{};
}

// The centre goes through the node's full transform, sign of the scale included, while the shape
// is sized by the absolute scale. On an unturned node at the origin with scale (-2, 1, 1), centre
// (1, 0, 0) lands at x = -2 and the shape is sized with 2.
Bounds Collider::volume() const {
    const Node& n = node();
    return ShapeBounds(n.TransformPoint(center_), n.rotation(), Abs(n.lossyScale()));
}

// ---- BoxCollider ----

void BoxCollider::DeclareFields(FieldList<BoxCollider>& f) {
    f.Add("size", &BoxCollider::size_);
}

void BoxCollider::setSize(const Vec3& value) {
    size_ = value;
    ShapeChanged();
}

namespace {
// Size (2, 0, -4) at scale (1, 1, 0.5) gives (1, 0, 1), and the flat y is then raised to
// kMinExtent.
Vec3 BoxHalfExtents(const Vec3& size, const Vec3& scale) {
    const Vec3 h = Vec3::Scale(Abs(size), scale) * 0.5f;
    return {std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent)};
}
}  // namespace

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
    return std::make_unique<btBoxShape>(ToBt(BoxHalfExtents(size_, scale)));
}

Bounds BoxCollider::ShapeBounds(const Vec3& origin, const Quat& rotation, const Vec3& scale) const {
    // No kMinExtent floor here: a flat box reports a flat world box.
    const Vec3 h = Vec3::Scale(Abs(size_), scale) * 0.5f;
    // Most boxes of a level are not turned (traffic, markers, the road), and a box that is
    // not turned spans its own extents.
    if (rotation == Quat::identity()) return Bounds(origin, h * 2.0f);
    // Each half edge is turned on its own, and the absolute parts add up to the reach along each
    // world axis. Half extents (1, 2, 3) turned 90 degrees about z give (0, 1, 0), (2, 0, 0) and
    // (0, 0, 3), so the box spans (4, 2, 6).
    const Vec3 ax = Abs(rotation * Vec3(h.x, 0, 0));
    const Vec3 ay = Abs(rotation * Vec3(0, h.y, 0));
    const Vec3 az = Abs(rotation * Vec3(0, 0, h.z));
    return Bounds(origin, (ax + ay + az) * 2.0f);
}

bool BoxCollider::Overlaps(const BoxCollider& other) const {
    // The boxes the world would make of them, where it would put them.
    const auto place = [](const BoxCollider& box, btVector3& half) {
        // Uses the same floored extents as CreateShape, but takes the pose from the node, so
        // neither box has to be registered.
        const Node& n = box.node();
        half = ToBt(BoxHalfExtents(box.size_, Abs(n.lossyScale())));
        return ToBt(n.TransformPoint(box.center()), n.rotation());
    };
    btVector3 halfA, halfB;
    const btTransform a = place(*this, halfA);
    const btTransform b = place(other, halfB);
    return BoxesOverlap(a, halfA, b, halfB);
}

// Taken from the floored extents, so a flat box keeps a volume above zero.
float BoxCollider::Volume(const Vec3& scale) const {
    const Vec3 h = BoxHalfExtents(size_, scale);
    return 8 * h.x * h.y * h.z;
}

// ---- SphereCollider ----

void SphereCollider::DeclareFields(FieldList<SphereCollider>& f) {
    f.Add("radius", &SphereCollider::radius_);
}

void SphereCollider::setRadius(float value) {
    radius_ = value;
    ShapeChanged();
}

// A sphere stays round under uneven scale by following the largest axis: radius 0.5 at scale (1,
// 3, 2) becomes 1.5.
std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& scale) const {
    return std::make_unique<btSphereShape>(std::max(std::fabs(radius_) * MaxOf(scale), kMinExtent));
}

Bounds SphereCollider::ShapeBounds(const Vec3& origin, const Quat&, const Vec3& scale) const {
    const float r = std::fabs(radius_) * MaxOf(scale);
    return Bounds(origin, Vec3(r, r, r) * 2.0f);
}

float SphereCollider::Volume(const Vec3& scale) const {
    const float r = std::max(std::fabs(radius_) * MaxOf(scale), kMinExtent);
    return 4.0f / 3.0f * kPi * r * r * r;
}

// ---- CapsuleCollider ----

void CapsuleCollider::DeclareFields(FieldList<CapsuleCollider>& f) {
    f.Add("radius", &CapsuleCollider::radius_)
        .Add("height", &CapsuleCollider::height_)
        .Add("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::setRadius(float value) {
    radius_ = value;
    ShapeChanged();
}

void CapsuleCollider::setHeight(float value) {
    height_ = value;
    ShapeChanged();
}

// A bad axis is logged and refused, leaving the old direction and shape in place.
void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error(
            fmt::format("CapsuleCollider on \"{}\": direction {} is not 0, 1 or 2; it stays {}",
                        node().name(), axis, direction_));
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

void CapsuleCollider::Dimensions(const Vec3& scale, float& radius, float& halfSegment) const {
    // An axis out of range (a bad asset value) counts as the default, y.
    const int axis = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
    // The two axes across the capsule are the next ones round, modulo 3; the larger scale of the
    // two sets the radius.
    const float across = std::max(AxisOf(scale, (axis + 1) % 3), AxisOf(scale, (axis + 2) % 3));
    radius = std::max(std::fabs(radius_) * across, kMinExtent);
    // The caps are part of the height, so the radius comes off each half. Radius 0.5 and height 2
    // along y at scale (1, 2, 3) give radius 1.5 and half segment 2 - 1.5 = 0.5. At scale (1, 1,
    // 3) it would be -0.5, so it is held at 0 and the capsule becomes a sphere.
    halfSegment = std::max(0.0f, std::fabs(height_) * AxisOf(scale, axis) * 0.5f - radius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vec3& scale) const {
    float r = 0, half = 0;
    Dimensions(scale, r, half);
    // Bullet's capsule height is the distance between the cap centres, hence `2 * half`. The
    // default case takes y and any value out of range, which must agree with Dimensions.
    switch (direction_) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, 2 * half);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, 2 * half);
        default:
            return std::make_unique<btCapsuleShape>(r, 2 * half);
    }
}

Bounds CapsuleCollider::ShapeBounds(const Vec3& origin, const Quat& rotation,
                                    const Vec3& scale) const {
    float r = 0, half = 0;
    Dimensions(scale, r, half);
    const int axis = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
    // The end of the segment is turned, then the radius is added on each axis, since the caps look
    // the same from every side. With r and half both 0.5, a y capsule laid along x reaches (1,
    // 0.5, 0.5).
    const Vec3 reach = Abs(rotation * (Axis(axis) * half)) + Vec3(r, r, r);
    return Bounds(origin, reach * 2.0f);
}

float CapsuleCollider::Volume(const Vec3& scale) const {
    float r = 0, half = 0;
    Dimensions(scale, r, half);
    // A cylinder between the cap centres plus the two caps, which together make one sphere.
    return kPi * r * r * (2 * half) + 4.0f / 3.0f * kPi * r * r * r;
}

}  // namespace rc
