#pragma once

#include <memory>

#include "engine/core/Node.hpp"

class btTransform;
class btTypedConstraint;

namespace rc {

class PhysicsWorld;
class Rigidbody;

// A ball joint with limits, for ragdoll bones: it ties the Rigidbody on its node to
// `connectedBody` (or to its place in the world when there is none) at `anchor`. The bone
// twists about `axis` within [lowTwistLimit, highTwistLimit] and swings within
// `swing1Limit` about `swingAxis` and `swing2Limit` about the axis normal to both.
// Angles are in degrees, axes and anchor in the node's local space. The joint takes the
// two bodies' relative pose at the moment it first connects as its rest pose.
class CharacterJoint : public Component {
    RC_COMPONENT(CharacterJoint, Component)
    static void DeclareFields(FieldList<CharacterJoint>& f);

    CharacterJoint();
    ~CharacterJoint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Rigidbody* body);
    const Vec3& anchor() const { return anchor_; }
    void setAnchor(const Vec3& value);
    const Vec3& axis() const { return axis_; }
    void setAxis(const Vec3& value);
    const Vec3& swingAxis() const { return swingAxis_; }
    void setSwingAxis(const Vec3& value);
    float lowTwistLimit() const { return lowTwistLimit_; }
    void setLowTwistLimit(float degrees);
    float highTwistLimit() const { return highTwistLimit_; }
    void setHighTwistLimit(float degrees);
    float swing1Limit() const { return swing1Limit_; }
    void setSwing1Limit(float degrees);
    float swing2Limit() const { return swing2Limit_; }
    void setSwing2Limit(float degrees);
    // Whether the two joined bodies collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool value);

    // The body on the joint's node.
    Rigidbody* body() const;
    // True while the constraint is in the world: both bodies are there.
    bool connected() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;

    // Settings changed: connect again, with frames taken anew when `newFrames`.
    void Reconnect(bool newFrames);
    // The constraint between the two bodies as they stand.
    std::unique_ptr<btTypedConstraint> MakeConstraint(Rigidbody& a, Rigidbody* b);
    // Puts the joint frames in the bodies' present centre-of-mass frames.
    void RefreshFrames();
    void BulletFrames(const Rigidbody& a, const Rigidbody* b, btTransform& inA,
                      btTransform& inB) const;

    Ref<Rigidbody> connectedBody_;
    Vec3 anchor_;
    Vec3 axis_{1, 0, 0};
    Vec3 swingAxis_{0, 1, 0};
    float lowTwistLimit_ = -20;
    float highTwistLimit_ = 70;
    float swing1Limit_ = 40;
    float swing2Limit_ = 40;
    bool enableCollision_ = false;

    // The handle of this joint's part of its world, which keeps its constraint and the bodies
    // it holds; the slot is -1 while the joint is out of the world.
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
    // The joint frame in each node's space, fixed when the joint first connects. It is the
    // joint's rest pose, kept while the joint is out of the world and taken again when
    // a setting that moves it changes.
    bool haveFrames_ = false;
    Vec3 framePositionA_, framePositionB_;
    Quat frameRotationA_, frameRotationB_;
};

}  // namespace rc
