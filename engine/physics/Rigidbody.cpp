/*
 * Stores a node's physics settings and mirrors them into a Bullet body held by the node's world.
 * OnEnable joins that world and OnDisable leaves it; in between, bullet() finds the body, and
 * outside it returns null, so setters just store their values. Changes of mass or mode go through
 * ApplyMotion, which sets mass, flags and damping, then the constraint factors and gravity. The
 * node's pose is the source for the body's: PlaceFromNode copies it across and adds the
 * centre-of-mass offset.
 */
#include "engine/physics/Rigidbody.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/BulletMath.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

// Unity-style drag (a rate per second) as Bullet's damping (the fraction lost per second).
float Damping(float drag) {
    // Bullet scales velocity by (1 - damping)^dt, which this turns into exp(-drag x dt). Drag 1
    // gives damping 0.632, leaving about 37% of the speed after a second.
    return drag > 0 ? 1.0f - std::exp(-drag) : 0.0f;
}
}  // namespace

// The list gets pointers to the members, so values written through it skip the setters' checks;
// OnEnable therefore tests the mass again.
void Rigidbody::DeclareFields(FieldList<Rigidbody>& f) {
    f.Add("mass", &Rigidbody::mass_)
        .Add("drag", &Rigidbody::drag_)
        .Add("angularDrag", &Rigidbody::angularDrag_)
        .Add("useGravity", &Rigidbody::useGravity_)
        .Add("isKinematic", &Rigidbody::isKinematic_)
        .Add("constraints", &Rigidbody::constraints_)
        .Add("maxAngularVelocity", &Rigidbody::maxAngularVelocity_);
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // OnDisable clears world_, so this acts only on a body destroyed while still in its world.
    if (world_ && slot_ >= 0) world_->RemoveBody(*this);
}

btRigidBody* Rigidbody::bullet() const {
    return slot_ >= 0 ? world_->part(*this).body.get() : nullptr;
}

void Rigidbody::OnEnable() {
    // The negated test also catches NaN, which a plain mass_ <= 0 would let through.
    if (!(mass_ > 0)) {
        Log::Error(fmt::format("Rigidbody on \"{}\": mass {} is not above 0; 1 is used",
                               node().name(), mass_));
        mass_ = 1;
    }
    world_ = PhysicsWorld::Of(node());
    if (world_) world_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (!world_) return;
    world_->RemoveBody(*this);
    world_ = nullptr;
}

void Rigidbody::setMass(float value) {
    if (!(value > 0)) {
        Log::Error(fmt::format("Rigidbody on \"{}\": mass {} is not above 0; it stays {}",
                               node().name(), value, mass_));
        return;
    }
    if (slot_ >= 0) {
        // The shape's inertia grows with its mass; the centre of mass stays.
        Vec3& inertia = world_->part(*this).inertia;
        // The ratio needs the old mass, so this comes before the assignment: going from 2 to 6
        // triples the inertia. It is scaled for a kinematic body too, ready for a switch to
        // dynamic.
        inertia = inertia * (value / mass_);
        mass_ = value;
        // Reads mass_ and the scaled inertia, so both must be up to date by now.
        ApplyMotion();
    }
    mass_ = value;
}

void Rigidbody::setDrag(float value) {
    // With 0 as the first argument, std::max turns NaN into 0 as well as negative values.
    drag_ = std::max(0.0f, value);
    if (btRigidBody* b = bullet()) b->setDamping(Damping(drag_), Damping(angularDrag_));
}

void Rigidbody::setAngularDrag(float value) {
    angularDrag_ = std::max(0.0f, value);
    if (btRigidBody* b = bullet()) b->setDamping(Damping(drag_), Damping(angularDrag_));
}

void Rigidbody::setUseGravity(bool value) {
    useGravity_ = value;
    ApplyGravity();
}

void Rigidbody::setIsKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    btRigidBody* b = bullet();
    if (!b) return;
    // Motion and pending forces from the old mode must not carry over, or a moving kinematic body
    // would fly off when it turns dynamic.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->clearForces();
    ApplyMotion();
    PlaceFromNode(true);
    world_->MotionChanged(*this);
}

void Rigidbody::setConstraints(int value) {
    // Bits outside the six axis flags are dropped: 127 is stored as 126.
    constraints_ = value & kFreezeAll;
    ApplyFactors();
}

void Rigidbody::setFreezeRotation(bool value) {
    // Position bits are left alone: 4 becomes 116 when set and 4 again when cleared. Clearing also
    // releases a rotation axis that was frozen on its own.
    setConstraints(value ? constraints_ | kFreezeRotation : constraints_ & ~kFreezeRotation);
}

Vec3 Rigidbody::velocity() const {
    const btRigidBody* b = bullet();
    return b ? FromBt(b->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
    velocity_ = v;
    btRigidBody* b = bullet();
    if (!b || isKinematic_) return;
    // The factor is 0 on frozen axes, so with Y frozen (3, 4, 5) becomes (3, 0, 5); velocity_
    // keeps the full vector.
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    b->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    const btRigidBody* b = bullet();
    return b ? FromBt(b->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    btRigidBody* b = bullet();
    if (!b || isKinematic_) return;
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    // Clamped after the factor, so that spin about a frozen axis does not use up the limit.
    ClampAngularVelocity();
    b->activate(true);
}

void Rigidbody::setMaxAngularVelocity(float value) {
    maxAngularVelocity_ = std::max(0.0f, value);
    ClampAngularVelocity();
}

Vec3 Rigidbody::position() const {
    return node().position();
}
void Rigidbody::setPosition(const Vec3& p) {
    node().setPosition(p);
}
Quat Rigidbody::rotation() const {
    return node().rotation();
}
void Rigidbody::setRotation(const Quat& q) {
    node().setRotation(q);
}

const Vec3& Rigidbody::centerOfMass() const {
    // The method returns a reference, so the answer for a body outside the world needs an object
    // that outlives the call.
    static const Vec3 kAtNode;
    return slot_ >= 0 ? world_->part(*this).comPosition : kAtNode;
}

Vec3 Rigidbody::worldCenterOfMass() const {
    return node().position() + node().rotation() * centerOfMass();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    btRigidBody* b = bullet();
    if (!b || isKinematic_) return;
    b->activate(true);
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass, so multiplying first cancels it: acceleration 3 on mass
            // 2 is passed as force 6.
            b->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->applyCentralImpulse(f * mass_);
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
    AddForce(node().rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* b = bullet();
    if (!b || isKinematic_) return;
    b->activate(true);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(ToBt(torque));
            break;
        case ForceMode::Acceleration:
            b->applyTorque(ToBt(ToWorldTorque(torque)));
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(ToBt(torque));
            // An impulse changes the spin at once, so the limit is applied here; the two force
            // modes leave the spin unchanged until the step.
            ClampAngularVelocity();
            break;
        case ForceMode::VelocityChange:
            b->applyTorqueImpulse(ToBt(ToWorldTorque(torque)));
            ClampAngularVelocity();
            break;
    }
}

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) {
    AddTorque(node().rotation() * torque, mode);
}

bool Rigidbody::IsSleeping() const {
    const btRigidBody* b = bullet();
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    btRigidBody* b = bullet();
    if (b && !isKinematic_) b->activate(true);
}

void Rigidbody::Sleep() {
    btRigidBody* b = bullet();
    if (!b || isKinematic_) return;
    // Velocities are zeroed before sleeping, so a later wake does not resume the old motion.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

// The body must be in the world, since bullet() is dereferenced unchecked; AddTorque tests it
// first.
Vec3 Rigidbody::ToWorldTorque(const Vec3& angularAcceleration) const {
    // The torque that gives this angular acceleration: the world inertia tensor times it,
    // worked out in the body's principal frame where the tensor is diagonal.
    const btRigidBody& body = *bullet();
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    // A rotation matrix's transpose is its inverse, so this takes the vector from world to
    // principal axes.
    btVector3 local = basis.transpose() * ToBt(angularAcceleration);
    const btVector3& inverseInertia = body.getInvInertiaDiagLocal();
    // With inverse inertia 0.5, acceleration 3 needs torque 6. An inverse of 0 means the axis
    // cannot be turned, so it gets no torque instead of a division by zero.
    for (int i = 0; i < 3; ++i)
        local[i] = inverseInertia[i] != 0 ? local[i] / inverseInertia[i] : 0;
    return FromBt(basis * local);
}

void Rigidbody::ClampAngularVelocity() {
    btRigidBody* b = bullet();
    if (!b || isKinematic_) return;
    const btVector3 w = b->getAngularVelocity();
    const btScalar speed = w.length();
    // Scales the length and keeps the axis: (6, 8, 0) has speed 10, so a limit of 7 gives (4.2,
    // 5.6, 0). With a limit of 0 or more, a still body never reaches the division.
    if (speed > maxAngularVelocity_) b->setAngularVelocity(w * (maxAngularVelocity_ / speed));
}

void Rigidbody::PlaceFromNode(bool teleport) {
    const PhysicsWorld::BodyState& s = world_->part(*this);
    const Node& n = node();
    // Bodies without solids, and many with one, have their frame at the node's.
    const bool atNode = s.comPosition == Vec3::zero() && s.comRotation == Quat::identity();
    // The offset is applied in the node's space, so it must be the right-hand factor. A node at
    // (10, 0, 0) turned 90 degrees about Z, with offset (0, 1, 0), puts the body at (9, 0, 0).
    const btTransform t =
        atNode ? ToBt(n.position(), n.rotation())
               : ToBt(n.position(), n.rotation()) * ToBt(s.comPosition, s.comRotation);
    s.body->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from its last two poses; a teleport
    // must not look like a fast move.
    if (teleport) s.body->setInterpolationWorldTransform(t);
    if (!isKinematic_) s.body->activate(true);
}

void Rigidbody::ApplyFactors() {
    btRigidBody* b = bullet();
    if (!b) return;
    const auto free = [&](int bit) { return (constraints_ & bit) ? 0.0f : 1.0f; };
    const btVector3 linear(free(kFreezePositionX), free(kFreezePositionY), free(kFreezePositionZ));
    const btVector3 angular(free(kFreezeRotationX), free(kFreezeRotationY), free(kFreezeRotationZ));
    b->setLinearFactor(linear);
    b->setAngularFactor(angular);
    // The factors restrict later forces and impulses but leave existing velocity alone, so motion
    // on a newly frozen axis is removed here.
    b->setLinearVelocity(b->getLinearVelocity() * linear);
    b->setAngularVelocity(b->getAngularVelocity() * angular);
}

void Rigidbody::ApplyGravity() {
    btRigidBody* b = bullet();
    if (!b) return;
    if (!isKinematic_ && useGravity_) {
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(ToBt(world_->appliedGravity()));
    } else {
        // The flag stops the Bullet world from writing its own gravity over the zero set next.
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::ApplyMotion() {
    const PhysicsWorld::BodyState& s = world_->part(*this);
    btRigidBody& body = *s.body;
    if (isKinematic_) {
        // This must come before the flags are set, because a zero mass makes Bullet set the static
        // flag cleared below.
        body.setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks a massless body static; a kinematic one is moved every step.
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setMassProps(mass_, ToBt(s.inertia));
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet's activate() cannot leave DISABLE_DEACTIVATION, so the state is forced; otherwise
        // a formerly kinematic body could never fall asleep.
        if (body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    // The world-space inertia is derived from the values just given to setMassProps, so it has to
    // be recomputed after either branch.
    body.updateInertiaTensor();
    body.setDamping(Damping(drag_), Damping(angularDrag_));
    ApplyFactors();
    // Bullet keeps gravity as a force, worked out from the mass at the time it is set.
    ApplyGravity();
}

}  // namespace rc
