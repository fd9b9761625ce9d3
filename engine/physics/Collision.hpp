#pragma once

#include <span>

#include "engine/core/Math.hpp"

namespace rc {

class Collider;
class Node;
class Rigidbody;

// One point where two solid colliders touch, as seen by the receiver of the call-in:
// `normal` points from the other collider towards this one.
struct ContactPoint {
    Vec3 point;
    Vec3 normal;
    float separation = 0;  // negative while the two overlap
    float impulse = 0;     // the solver's push along the normal in the last step
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter / Stay / Exit receive. Everything in it is valid during the
// call-in only. An exit carries no contact points.
struct Collision {
    Collider* collider = nullptr;    // the other party
    Rigidbody* rigidbody = nullptr;  // the other party's body, null for a static collider
    // The other party's velocity minus the receiver's, both taken before the step that
    // found the contact.
    Vec3 relativeVelocity;
    // The solver's push on the receiver over the last step.
    Vec3 impulse;
    std::span<const ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
    // The node of the other collider.
    Node* node() const;
};

}  // namespace rc
