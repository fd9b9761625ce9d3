#pragma once

#include "engine/core/Node.hpp"

class btRigidBody;

namespace rc {

class PhysicsWorld;

// How AddForce and AddTorque apply their vector.
enum class ForceMode {
    Force,           // a force over the step: the velocity changes by F / m x dt
    Acceleration,    // an acceleration over the step, whatever the mass: by a x dt
    Impulse,         // at once: by J / m
    VelocityChange,  // at once, whatever the mass: by the vector itself
};

// Axes along or about which a body does not move, in world space. The values are the
// ones stored in assets.
enum RigidbodyConstraints : int {
    kConstraintsNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

// A body that moves under physics (dynamic) or is moved through its node (kinematic).
// Its shape is made of the solid colliders on its node and on descendants that have no
// nearer body; their triggers move with it too.
class Rigidbody : public Component {
    RC_COMPONENT(Rigidbody, Component)
    static void DeclareFields(FieldList<Rigidbody>& f);

    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float value);
    // Linear and angular damping per second.
    float drag() const { return drag_; }
    void setDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float value);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool value);
    // Switching keeps the pose and the contacts; a body that becomes dynamic starts at rest.
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool value);
    int constraints() const { return constraints_; }
    void setConstraints(int value);
    bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
    void setFreezeRotation(bool value);

    // World-space velocities; a kinematic body reports how its node moved over the last step.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(const Vec3& w);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float value);

    // The node's world pose; setting it moves the node, and the body with it.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    // The centre of mass, in world space and in the node's space; a body outside the world
    // has it at its node's origin.
    Vec3 worldCenterOfMass() const;
    const Vec3& centerOfMass() const;

    // Forces and torques do nothing on a kinematic body or one outside the world.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;

    // The Bullet body while the body is in the world, else null.
    btRigidBody* bullet() const;
    // Flags, mass, gravity and damping as the fields say.
    void ApplyMotion();
    void ApplyFactors();
    void ApplyGravity();
    // Puts the Bullet body at the node's pose; `teleport` also resets the motion Bullet
    // derives a kinematic body's velocity from.
    void PlaceFromNode(bool teleport);
    void ClampAngularVelocity();
    Vec3 ToWorldTorque(const Vec3& angularAcceleration) const;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = kConstraintsNone;
    float maxAngularVelocity_ = 7;
    Vec3 velocity_, angularVelocity_;  // kept while the body is outside the world

    // The handle of this body's part of its world, which keeps its Bullet body, its shape and
    // everything else the world needs to know of it; the slot is -1 while the body is out of
    // the world.
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace rc
