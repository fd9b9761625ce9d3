/*
 * Ties the body on a node to another body, or to a place in the world, with a Bullet cone-twist
 * constraint. Enabling registers the joint with the PhysicsWorld; Connect builds the constraint
 * when the bodies it needs are there, and Disconnect takes it apart, both keeping the bodies'
 * joint lists in step. The joint frames are taken from the poses of the nodes when first needed
 * and then cached, so a later rebuild keeps the same rest pose unless a setter has dropped them.
 */
#include "engine/physics/CharacterJoint.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

// The joint frame in world space: x along `axis`, y along `swingAxis` made normal to it.
Quat FrameRotation(const Vec3& axis, const Vec3& swingAxis) {
    Vec3 x = axis.sqrMagnitude() > 0 ? axis.normalized() : Vec3::right();
    // Takes away the part of swingAxis that lies along x: with x (1, 0, 0), a swingAxis of (1, 1,
    // 0) leaves (0, 1, 0).
    Vec3 y = swingAxis - x * Vec3::Dot(x, swingAxis);
    // A zero swingAxis ends up here too. The vector crossed with x must not be nearly parallel to
    // it, or the product would again be close to zero, hence right in place of up when x is steep.
    if (y.sqrMagnitude() < 1e-10f) {
        // The two axes are parallel: any normal does.
        y = Vec3::Cross(x, std::fabs(x.y) < 0.9f ? Vec3::up() : Vec3::right());
    }
    y = y.normalized();
    const Vec3 z = Vec3::Cross(x, y);
    // btMatrix3x3 takes its elements row by row, so x, y and z form the columns and the rotation
    // carries (1, 0, 0) to x.
    const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btQuaternion q;
    basis.getRotation(q);
    return FromBt(q).normalized();
}

}  // namespace

void CharacterJoint::DeclareFields(FieldList<CharacterJoint>& f) {
    f.Add("connectedBody", &CharacterJoint::connectedBody_)
        .Add("anchor", &CharacterJoint::anchor_)
        .Add("axis", &CharacterJoint::axis_)
        .Add("swingAxis", &CharacterJoint::swingAxis_)
        .Add("lowTwistLimit", &CharacterJoint::lowTwistLimit_)
        .Add("highTwistLimit", &CharacterJoint::highTwistLimit_)
        .Add("swing1Limit", &CharacterJoint::swing1Limit_)
        .Add("swing2Limit", &CharacterJoint::swing2Limit_)
        .Add("enableCollision", &CharacterJoint::enableCollision_);
}

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
    // Covers a joint destroyed while still registered. After OnDisable world_ is null and nothing
    // is left to do.
    if (world_ && slot_ >= 0) world_->RemoveJoint(*this);
}

void CharacterJoint::OnEnable() {
    world_ = PhysicsWorld::Of(node());
    if (world_) world_->AddJoint(*this);
}

void CharacterJoint::OnDisable() {
    if (!world_) return;
    world_->RemoveJoint(*this);
    world_ = nullptr;
}

bool CharacterJoint::connected() const {
    // An enabled joint may still be waiting for a body, so the constraint itself is tested. This
    // relies on slot_ being negative whenever world_ is null.
    return slot_ >= 0 && world_->part(*this).constraint != nullptr;
}

Rigidbody* CharacterJoint::body() const {
    return node().GetComponent<Rigidbody>();
}

void CharacterJoint::setConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    // True drops the cached frames, so the poses of the nodes when the constraint is next made
    // become the new rest pose.
    Reconnect(true);
}

void CharacterJoint::setAnchor(const Vec3& value) {
    anchor_ = value;
    Reconnect(true);
}

void CharacterJoint::setAxis(const Vec3& value) {
    axis_ = value;
    Reconnect(true);
}

void CharacterJoint::setSwingAxis(const Vec3& value) {
    swingAxis_ = value;
    Reconnect(true);
}

void CharacterJoint::setLowTwistLimit(float degrees) {
    lowTwistLimit_ = degrees;
    // False keeps the cached frames: changing a limit while the joint is bent must not turn that
    // bend into the rest pose.
    Reconnect(false);
}

void CharacterJoint::setHighTwistLimit(float degrees) {
    highTwistLimit_ = degrees;
    Reconnect(false);
}

void CharacterJoint::setSwing1Limit(float degrees) {
    swing1Limit_ = degrees;
    Reconnect(false);
}

void CharacterJoint::setSwing2Limit(float degrees) {
    swing2Limit_ = degrees;
    Reconnect(false);
}

void CharacterJoint::setEnableCollision(bool value) {
    enableCollision_ = value;
    Reconnect(false);
}

void CharacterJoint::Reconnect(bool newFrames) {
    if (newFrames) haveFrames_ = false;
    if (!world_ || slot_ < 0) return;
    // Disconnect has to come first, because Connect returns early while a constraint exists. For
    // an unregistered joint the new values simply wait for the next connection.
    world_->Disconnect(*this);
    world_->Connect(*this);
}

namespace {

// Bullet's twist limit is symmetric: the frame on the connected side is turned to the
// middle of [low, high] so that the span covers exactly that range.
btTransform TwistCentred(const btTransform& frame, float lowDeg, float highDeg) {
    // For limits of -20 and 70 the middle is 25 degrees, and a symmetric span of 45 either side of
    // it covers -20 to 70. Multiplying on the right turns the frame about its own x, the twist
    // axis.
    const float middle = (lowDeg + highDeg) * 0.5f * kDeg2Rad;
    return frame * btTransform(btQuaternion(btVector3(1, 0, 0), middle));
}

}  // namespace

std::unique_ptr<btTypedConstraint> CharacterJoint::MakeConstraint(Rigidbody& a, Rigidbody* b) {
    if (!haveFrames_) {
        const Node& na = a.node();
        const Vec3 origin = na.TransformPoint(anchor_);
        const Quat frame = FrameRotation(na.rotation() * axis_, na.rotation() * swingAxis_);
        const Quat toA = Quat::Inverse(na.rotation());
        // Only position and rotation are undone, so the stored offset is in world units.
        // BulletFrames later combines it with the centre of mass.
        framePositionA_ = toA * (origin - na.position());
        frameRotationA_ = (toA * frame).normalized();
        if (b) {
            const Node& nb = b->node();
            const Quat toB = Quat::Inverse(nb.rotation());
            framePositionB_ = toB * (origin - nb.position());
            frameRotationB_ = (toB * frame).normalized();
        } else {
            framePositionB_ = origin;
            frameRotationB_ = frame;
        }
        haveFrames_ = true;
    }
    btTransform inA, inB;
    BulletFrames(a, b, inA, inB);
    // With no connected body the other side is Bullet's shared fixed body, for which the frame was
    // stored in world space above.
    btRigidBody& other = b ? *world_->part(*b).body : btTypedConstraint::getFixedBody();
    auto constraint =
        std::make_unique<btConeTwistConstraint>(*world_->part(a).body, other, inA, inB);
    const float low = std::min(lowTwistLimit_, highTwistLimit_);
    const float high = std::max(lowTwistLimit_, highTwistLimit_);
    // Bullet's first swing span is about the frame's z and its second about y, so swing2Limit goes
    // first. The twist is half the span, measured from the middle that BulletFrames put into inB.
    constraint->setLimit(std::fabs(swing2Limit_) * kDeg2Rad, std::fabs(swing1Limit_) * kDeg2Rad,
                         (high - low) * 0.5f * kDeg2Rad);
    return constraint;
}

void CharacterJoint::BulletFrames(const Rigidbody& a, const Rigidbody* b, btTransform& inA,
                                  btTransform& inB) const {
    const float low = std::min(lowTwistLimit_, highTwistLimit_);
    const float high = std::max(lowTwistLimit_, highTwistLimit_);
    const auto centreOfMass = [&](const Rigidbody& rb) {
        const PhysicsWorld::BodyState& s = world_->part(rb);
        return ToBt(s.comPosition, s.comRotation);
    };
    // Bullet places a body by its centre of mass, while the cached frames are relative to the
    // node, so the centre-of-mass pose is taken out. The frame for the world has none to remove.
    inA = centreOfMass(a).inverse() * ToBt(framePositionA_, frameRotationA_);
    const btTransform frameB = ToBt(framePositionB_, frameRotationB_);
    inB = TwistCentred(b ? centreOfMass(*b).inverse() * frameB : frameB, low, high);
}

void CharacterJoint::RefreshFrames() {
    const PhysicsWorld::JointState& s = world_->part(*this);
    if (!s.constraint) return;
    btTransform inA, inB;
    BulletFrames(*s.bodyA, s.bodyB, inA, inB);
    // The cast holds because MakeConstraint builds a btConeTwistConstraint. Setting the frames in
    // place spares a rebuild of the constraint.
    static_cast<btConeTwistConstraint*>(s.constraint.get())->setFrames(inA, inB);
}

// ---- the world's side ----

void PhysicsWorld::Connect(CharacterJoint& j) {
    JointState& s = part(j);
    // Calling this for a connected joint does nothing. The other early returns leave the joint
    // without a constraint, so a later call can try again.
    if (s.constraint) return;
    Rigidbody* a = RegisteredBodyOn(j.node());
    if (!a) return;
    Rigidbody* b = j.connectedBody_.get();
    if (b == a) {
        Log::Error("CharacterJoint on \"" + j.node().name() +
                   "\": the connected body is the joint's own body; the joint waits");
        return;
    }
    // A connected body that was destroyed leaves the joint waiting, not tied to the world.
    if (!b && j.connectedBody_.lifeline()) return;
    if (b && !Holds(*b)) return;
    s.constraint = j.MakeConstraint(*a, b);
    s.bodyA = a;
    s.bodyB = b;
    // The second argument turns off collisions between the linked bodies, hence the negation.
    world_->addConstraint(s.constraint.get(), !j.enableCollision_);
    part(*a).joints.push_back(&j);
    if (b) part(*b).joints.push_back(&j);
}

void PhysicsWorld::Disconnect(CharacterJoint& j) {
    JointState& s = part(j);
    if (!s.constraint) return;
    // The Bullet world holds a plain pointer, so the constraint must leave it before the reset
    // destroys it.
    world_->removeConstraint(s.constraint.get());
    s.constraint.reset();
    // Uses the bodies recorded by Connect, not connectedBody_, which setConnectedBody has already
    // replaced when it gets here.
    std::erase(part(*s.bodyA).joints, &j);
    if (s.bodyB) std::erase(part(*s.bodyB).joints, &j);
    s.bodyA = s.bodyB = nullptr;
}

}  // namespace rc
