#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layers.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "support/EngineTest.hpp"

namespace rc::test {

// Writes down every contact call-in it gets as "<call-in>:<other collider's node>", and
// keeps the last collision it was given. `onContact` runs after the entry is written.
class ContactLog : public Component {
    RC_COMPONENT(ContactLog, Component)

    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { NoteCollision("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { NoteCollision("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { NoteCollision("CollisionExit", c); }

    // The entries since the last call, then forgets them.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(entries);
        return out;
    }

    std::vector<std::string> entries;
    std::function<void(const std::string& callIn, Collider& other)> onContact;
    // A copy of the last collision's facts.
    std::vector<ContactPoint> lastContacts;
    Vec3 lastRelativeVelocity;
    Vec3 lastImpulse;
    Rigidbody* lastRigidbody = nullptr;

  private:
    void Note(const std::string& callIn, Collider& other) {
        entries.push_back(callIn + ":" + other.node().name());
        if (onContact) onContact(callIn, other);
    }
    void NoteCollision(const std::string& callIn, const Collision& c) {
        lastContacts.assign(c.contacts.begin(), c.contacts.end());
        lastRelativeVelocity = c.relativeVelocity;
        lastImpulse = c.impulse;
        lastRigidbody = c.rigidbody;
        Note(callIn, *c.collider);
    }
};

// A fresh engine per test with the default physics settings and layer names.
class PhysicsTest : public EngineTest {
  public:
    enum class Motion { Static, Kinematic, Dynamic };

  protected:
    PhysicsTest() {
        Physics::ResetSettings();
        LayerMask::Reset();
    }
    ~PhysicsTest() override {
        Physics::ResetSettings();
        LayerMask::Reset();
    }

    // A box at `position`; with a body unless static. Dynamic bodies float unless told.
    BoxCollider* Box(const std::string& name, const Vec3& position, const Vec3& size = {1, 1, 1},
                     Motion motion = Motion::Static, bool trigger = false, Node* parent = nullptr) {
        Node* n = Node::Create(name, parent);
        n->setPosition(position);
        auto* box = n->AddComponent<BoxCollider>();
        box->setSize(size);
        box->setIsTrigger(trigger);
        if (motion != Motion::Static) {
            auto* rb = n->AddComponent<Rigidbody>();
            rb->setIsKinematic(motion == Motion::Kinematic);
            rb->setUseGravity(false);
        }
        return box;
    }

    SphereCollider* Ball(const std::string& name, const Vec3& position, float radius = 0.5f,
                         bool gravity = true) {
        Node* n = Node::Create(name);
        n->setPosition(position);
        auto* s = n->AddComponent<SphereCollider>();
        s->setRadius(radius);
        n->AddComponent<Rigidbody>()->setUseGravity(gravity);
        return s;
    }

    static ContactLog* Log(Component* c) { return c->node().AddComponent<ContactLog>(); }
    static PhysicsWorld& World() { return *PhysicsWorld::Current(); }
};

}  // namespace rc::test
