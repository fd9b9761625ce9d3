#include "engine/physics/Rigidbody.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/BulletMath.hpp"
#include "engine/physics/CharacterJoint.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

// Unity-style drag (a rate per second) as Bullet's damping (the fraction lost per second).
float Damping(float drag) {
    return drag > 0 ? 1.0f - std::exp(-drag) : 0.0f;
}
}  // namespace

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
    if (world_ && body_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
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
    if (body_) {
        // The shape's inertia grows with its mass; the centre of mass stays.
        inertia_ = inertia_ * (value / mass_);
        mass_ = value;
        ApplyMotion();
    }
    mass_ = value;
}

void Rigidbody::setDrag(float value) {
    drag_ = std::max(0.0f, value);
    if (body_) body_->setDamping(Damping(drag_), Damping(angularDrag_));
}

void Rigidbody::setAngularDrag(float value) {
    angularDrag_ = std::max(0.0f, value);
    if (body_) body_->setDamping(Damping(drag_), Damping(angularDrag_));
}

void Rigidbody::setUseGravity(bool value) {
    useGravity_ = value;
    ApplyGravity();
}

void Rigidbody::setIsKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    if (!body_) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->clearForces();
    ApplyMotion();
    PlaceFromNode(true);
    world_->MotionChanged(*this);
}

void Rigidbody::setConstraints(int value) {
    constraints_ = value & kFreezeAll;
    ApplyFactors();
}

void Rigidbody::setFreezeRotation(bool value) {
    setConstraints(value ? constraints_ | kFreezeRotation : constraints_ & ~kFreezeRotation);
}

Vec3 Rigidbody::velocity() const {
    return body_ ? FromBt(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
    velocity_ = v;
    if (!body_ || isKinematic_) return;
    body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
    body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (!body_ || isKinematic_) return;
    body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
    ClampAngularVelocity();
    body_->activate(true);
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

Vec3 Rigidbody::worldCenterOfMass() const {
    return node().position() + node().rotation() * comPosition_;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!body_ || isKinematic_) return;
    body_->activate(true);
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(f * mass_);
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
    AddForce(node().rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!body_ || isKinematic_) return;
    body_->activate(true);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(ToBt(torque));
            break;
        case ForceMode::Acceleration:
            body_->applyTorque(ToBt(ToWorldTorque(torque)));
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(ToBt(torque));
            ClampAngularVelocity();
            break;
        case ForceMode::VelocityChange:
            body_->applyTorqueImpulse(ToBt(ToWorldTorque(torque)));
            ClampAngularVelocity();
            break;
    }
}

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) {
    AddTorque(node().rotation() * torque, mode);
}

bool Rigidbody::IsSleeping() const {
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (body_ && !isKinematic_) body_->activate(true);
}

void Rigidbody::Sleep() {
    if (!body_ || isKinematic_) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

Vec3 Rigidbody::ToWorldTorque(const Vec3& angularAcceleration) const {
    // The torque that gives this angular acceleration: the world inertia tensor times it,
    // worked out in the body's principal frame where the tensor is diagonal.
    const btMatrix3x3& basis = body_->getWorldTransform().getBasis();
    btVector3 local = basis.transpose() * ToBt(angularAcceleration);
    const btVector3& inverseInertia = body_->getInvInertiaDiagLocal();
    for (int i = 0; i < 3; ++i)
        local[i] = inverseInertia[i] != 0 ? local[i] / inverseInertia[i] : 0;
    return FromBt(basis * local);
}

void Rigidbody::ClampAngularVelocity() {
    if (!body_ || isKinematic_) return;
    const btVector3 w = body_->getAngularVelocity();
    const btScalar speed = w.length();
    if (speed > maxAngularVelocity_) body_->setAngularVelocity(w * (maxAngularVelocity_ / speed));
}

void Rigidbody::PlaceFromNode(bool teleport) {
    const Node& n = node();
    // Bodies without solids, and many with one, have their frame at the node's.
    const bool atNode = comPosition_ == Vec3::zero() && comRotation_ == Quat::identity();
    const btTransform t = atNode
                              ? ToBt(n.position(), n.rotation())
                              : ToBt(n.position(), n.rotation()) * ToBt(comPosition_, comRotation_);
    body_->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from its last two poses; a teleport
    // must not look like a fast move.
    if (teleport) body_->setInterpolationWorldTransform(t);
    if (!isKinematic_) body_->activate(true);
}

void Rigidbody::ApplyFactors() {
    if (!body_) return;
    const auto free = [&](int bit) { return (constraints_ & bit) ? 0.0f : 1.0f; };
    const btVector3 linear(free(kFreezePositionX), free(kFreezePositionY), free(kFreezePositionZ));
    const btVector3 angular(free(kFreezeRotationX), free(kFreezeRotationY), free(kFreezeRotationZ));
    body_->setLinearFactor(linear);
    body_->setAngularFactor(angular);
    body_->setLinearVelocity(body_->getLinearVelocity() * linear);
    body_->setAngularVelocity(body_->getAngularVelocity() * angular);
}

void Rigidbody::ApplyGravity() {
    if (!body_) return;
    if (!isKinematic_ && useGravity_) {
        body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(ToBt(world_->appliedGravity_));
    } else {
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::ApplyMotion() {
    if (isKinematic_) {
        body_->setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks a massless body static; a kinematic one is moved every step.
        body_->setCollisionFlags(
            (body_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
            btCollisionObject::CF_KINEMATIC_OBJECT);
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body_->setMassProps(mass_, ToBt(inertia_));
        body_->setCollisionFlags(body_->getCollisionFlags() &
                                 ~btCollisionObject::CF_KINEMATIC_OBJECT);
        if (body_->getActivationState() == DISABLE_DEACTIVATION)
            body_->forceActivationState(ACTIVE_TAG);
        body_->activate(true);
    }
    body_->updateInertiaTensor();
    body_->setDamping(Damping(drag_), Damping(angularDrag_));
    ApplyFactors();
    // Bullet keeps gravity as a force, worked out from the mass at the time it is set.
    ApplyGravity();
}

void Rigidbody::RebuildShape() {
    PhysicsWorld& w = *world_;
    // The previous compound stays alive until the body no longer points at it.
    std::unique_ptr<btCompoundShape> previous = std::move(compound_);
    btCollisionShape* shape = w.emptyShape_.get();
    btTransform principal = btTransform::getIdentity();
    // Without a solid the body is a ball of unit diameter as far as turning goes.
    btVector3 inertia = btVector3(1, 1, 1) * (0.1f * mass_);
    for (Collider* c : solids_) w.UpdateLocalPose(*c);
    if (solids_.size() == 1) {
        const auto& c = w.part(*solids_[0]);
        shape = c.shape.get();
        principal = ToBt(c.localPosition, c.localRotation);
        shape->calculateLocalInertia(mass_, inertia);
    } else if (solids_.size() > 1) {
        const int n = static_cast<int>(solids_.size());
        compound_ = std::make_unique<btCompoundShape>(false, n);
        std::vector<btScalar> masses(solids_.size());
        float volume = 0;
        for (const Collider* c : solids_) volume += c->Volume(w.part(*c).shapeScale);
        for (size_t i = 0; i < solids_.size(); ++i) {
            const Collider& c = *solids_[i];
            const auto& part = w.part(c);
            compound_->addChildShape(ToBt(part.localPosition, part.localRotation),
                                     part.shape.get());
            masses[i] = volume > 0 ? mass_ * c.Volume(part.shapeScale) / volume
                                   : mass_ / static_cast<float>(n);
        }
        compound_->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        const btTransform toPrincipal = principal.inverse();
        for (int i = 0; i < n; ++i)
            compound_->updateChildTransform(i, toPrincipal * compound_->getChildTransform(i),
                                            false);
        compound_->recalculateLocalAabb();
        shape = compound_.get();
    }
    w.TagBody(*this);
    comPosition_ = FromBt(principal.getOrigin());
    comRotation_ = FromBt(principal.getRotation()).normalized();
    inertia_ = FromBt(inertia);
    const btCollisionShape* replaced = body_->getCollisionShape();
    body_->setCollisionShape(shape);
    ApplyMotion();
    PlaceFromNode(true);
    w.ShapeReplaced(*body_, *replaced);
    for (CharacterJoint* j : joints_) j->RefreshFrames();
}

}  // namespace rc
