#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/physics/CharacterJoint.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/ContactTracker.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"

class btBroadphaseInterface;
class btCollisionShape;
class btCollisionObject;
class btCompoundShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btEmptyShape;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btTypedConstraint;

namespace rc {

// The Bullet world of one scene. The engine makes it with its scene and drives it as one of
// its systems; it goes with the scene, after the scene's nodes. Components enabled in the
// scene join it; gravity, the collision matrix and whether queries hit triggers are its
// settings.
//
// Each fixed step, after the FixedUpdate call-ins: nodes moved since the last step are
// synchronised into Bullet, Bullet steps, dynamic bodies write their pose back to their
// nodes, and the contact call-ins are derived from the pairs that touch now and the
// pairs that touched after the previous step. docs/physics.md tells the rules.
class PhysicsWorld final : public EngineSystem, public PhysicsQueries {
  public:
    // The current scene's world, or null when it has none.
    static PhysicsWorld* Current();
    // The world of the node's scene; null for a template or a scene without physics.
    static PhysicsWorld* Of(const Node& node);

    // Starts from Physics::settingsForNewWorlds().
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float dt) override;

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers) override;
    void RaycastAll(const Ray& ray, std::vector<RaycastHit>& hits, float maxDistance, int layerMask,
                    QueryTriggerInteraction triggers) override;

    // Brings Bullet up to date with the nodes moved since the last step. Queries do it
    // themselves; the step does it first.
    void SyncTransforms();

    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliderCount_; }
    // Pairs that touched after the last step.
    size_t contactPairCount() const { return pairs_.size(); }
    btDiscreteDynamicsWorld& bullet() { return *world_; }

    // The collider's registration id: it stays the same while the collider stays in the
    // world, and is 0 while it is out. A step's pairs are told in the order of
    // contacts::PairKey of their two colliders' ids.
    static uint32_t ContactId(const Collider& c);

    // Read at each step (and by each query): changes take effect from the next one.
    PhysicsSettings& settings() { return settings_; }
    const PhysicsSettings& settings() const { return settings_; }

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterJoint;
    class Dispatcher;
    struct BroadphaseFilter;
    class BulletWorld;
    struct ClosestRay;
    struct AllRays;

    // One contact point of this step, between colliders a (the lower id) and b.
    struct ContactRecord {
        uint64_t key;
        Collider* a;
        Collider* b;
        PairKind kind;
        Vec3 point;
        Vec3 normal;  // from b towards a
        float separation;
        float impulse;
    };
    // Two colliders in contact. The pointers are valid while the slots still hold them
    // with these ids: a collider that leaves the world frees its slot.
    struct Pair {
        uint64_t key;
        Collider* a;
        Collider* b;
        int slotA, slotB;
        uint32_t idA, idB;
        PairKind kind;
        uint32_t first, count;  // this step's contact records
    };
    // A pair that ended this step: a party may leave and still be talked about.
    struct Exit {
        Pair pair;
        Ref<Collider> refA, refB;
    };
    // A pair that enters or stays this step, by its place in this step's pairs.
    struct Touch {
        ContactPhase phase;
        uint32_t pair;
    };
    // A pair ended by a collider leaving the world; the survivor hears of it.
    struct PendingExit {
        PairKind kind;
        Ref<Collider> gone;
        Collider* survivor;
        int slot;
        uint32_t id;
    };
    // A side of a call-in: valid while registered, or for exits while `ref` lives.
    struct Party {
        Collider* collider;
        int slot;
        uint32_t id;
        const Ref<Collider>* ref;
    };

    // A registered collider's part of the world, at the collider's slot (its handle).
    struct ColliderState {
        Collider* collider = nullptr;  // null: the slot is free
        uint32_t id = 0;               // per registration, orders contact pairs deterministically
        Rigidbody* body = nullptr;
        // Copies for the pair rules: the node's layer as of the last sync, and whether the
        // body is dynamic.
        int layer = 0;
        bool dynamic = false;
        int ownIndex = -1;      // index among the colliders with an object of their own
        int offNodeIndex = -1;  // index among solids on a node other than their body's
        std::unique_ptr<btCollisionShape> shape;
        // Statics and triggers have an object of their own; a body's solids are in its shape.
        std::unique_ptr<btCollisionObject> object;
        Vec3 shapeScale;     // the scale shape was made at
        Vec3 localPosition;  // the shape's frame in the body node's frame, for solids of a body
        Quat localRotation;
        std::vector<Node*> chain;  // ancestors walked to find the body, to notice re-parenting
    };
    ColliderState& part(const Collider& c) { return colliders_[static_cast<size_t>(c.slot_)]; }
    const ColliderState& part(const Collider& c) const {
        return colliders_[static_cast<size_t>(c.slot_)];
    }
    // A registered body's part of the world, at the body's slot (its handle). The slots stay
    // where they are while the world lives, so the centre of mass can be lent out.
    struct BodyState {
        Rigidbody* rigidbody = nullptr;  // null: the slot is free
        uint32_t id = 0;                 // per registration, tells Bullet objects of one body apart
        int index = -1;                  // place among the registered bodies
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<Collider*> solids;    // in the order of the shape's children
        std::vector<Collider*> triggers;  // attached triggers, each with an object of its own
        std::vector<CharacterJoint*> joints;
        Vec3 comPosition;  // the Bullet body's frame in the node's frame
        Quat comRotation;
        Vec3 inertia{1, 1, 1};
        Vec3 preStepVelocity;
    };
    BodyState& part(const Rigidbody& rb) { return bodyStates_[static_cast<size_t>(rb.slot_)]; }
    const BodyState& part(const Rigidbody& rb) const {
        return bodyStates_[static_cast<size_t>(rb.slot_)];
    }
    // A registered joint's part of the world, at the joint's slot.
    struct JointState {
        CharacterJoint* joint = nullptr;                // null: the slot is free
        std::unique_ptr<btTypedConstraint> constraint;  // null while a body is missing
        Rigidbody* bodyA = nullptr;                     // the bodies the constraint holds
        Rigidbody* bodyB = nullptr;
    };
    JointState& part(const CharacterJoint& j) { return jointStates_[static_cast<size_t>(j.slot_)]; }
    const JointState& part(const CharacterJoint& j) const {
        return jointStates_[static_cast<size_t>(j.slot_)];
    }
    // Whether the body is in this world.
    bool Holds(const Rigidbody& rb) const { return rb.world_ == this && rb.slot_ >= 0; }
    const Vec3& appliedGravity() const { return appliedGravity_; }

    // Removes `c` from a list of colliders by moving the last one into its place.
    void RemoveFromList(std::vector<Collider*>& list, int ColliderState::*index, Collider& c);

    // Membership.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ReshapeCollider(Collider& c);
    void RetypeCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    // Rebuilds the body's Bullet shape, mass and centre of mass from its solid colliders.
    void RebuildShape(Rigidbody& rb);
    void AddJoint(CharacterJoint& j);
    void RemoveJoint(CharacterJoint& j);

    Rigidbody* FindBody(Collider& c);
    Rigidbody* RegisteredBodyOn(const Node& n) const;
    bool ChainIntact(const Collider& c) const;
    void Attach(Collider& c, Rigidbody* body, bool rebuild);
    void Detach(Collider& c, bool rebuild);
    // Puts the collider's own object where its node is; false when it was there already.
    bool PlaceObject(Collider& c);
    // The pair facts a Bullet object carries for the pair filters.
    void Tag(Collider& c);
    void TagBody(Rigidbody& rb);
    // A body turned kinematic or dynamic.
    void MotionChanged(Rigidbody& rb);
    // Drops Bullet's cached contacts of an object whose shape changed, and its bounds.
    void ShapeReplaced(btCollisionObject& o, const btCollisionShape& previous);
    // Adds the broad-phase pairs of an object that the pair filter turned away by rules that
    // have changed since: its layer, a body's parts, the matrix.
    void RefindPairs(btCollisionObject& o);
    // A collider's excluded layers changed.
    void ExclusionChanged(Collider& c);
    // Whether a collider of one of the objects excludes the other's layer. Objects of a body
    // of several solids are left to their parts (Classify).
    bool Excluded(const btCollisionObject* a, const btCollisionObject* b) const;
    void UpdateLocalPose(Collider& c);
    void Reattach(Collider& c);
    void PurgePairs(Collider& c);
    bool IsRegistered(const Collider* c, int slot, uint32_t id) const;
    void Connect(CharacterJoint& j);
    void Disconnect(CharacterJoint& j);
    void ConnectPending();

    // Stepping.
    void Sync(bool forQuery);
    void ApplyGravity();
    void WriteBack();
    void GatherContacts();
    void Dispatch();
    // Each returns whether any component was called.
    bool Deliver(ContactPhase phase, PairKind kind, const Party& self, const Party& other,
                 const ContactRecord* records, uint32_t count, bool selfIsA);
    // Deliver's work once a component of the side's node or of its body's node listens.
    bool Tell(ContactPhase phase, PairKind kind, const Party& self, const Party& other,
              const ContactRecord* records, uint32_t count, bool selfIsA);
    template <class Call>
    bool DeliverToNode(Node& node, uint32_t callIn, const Party& self, const Party& other,
                       const Call& call);
    bool Valid(const Party& p) const;
    float RayLength(const Vec3& origin, float maxDistance) const;

    PairKind Classify(const Collider& a, const Collider& b) const;
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex);
    bool ObjectsMeet(const btCollisionObject* a, const btCollisionObject* b) const;
    bool LayersMeet(int tag0, int tag1) const;
    static bool ChildShapesMeet(const btCollisionShape* a, const btCollisionShape* b);
    static void InstallBulletHooks();
    Vec3 ContactVelocity(const Collider& c) const;

    PhysicsSettings settings_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<BroadphaseFilter> filter_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btEmptyShape> emptyShape_;
    Vec3 appliedGravity_;
    CollisionMatrix matrix_;  // the settings' matrix as of the last sync: the pair rules'

    uint32_t nextId_ = 1;
    // Counts the colliders that joined or left the world: a pair whose sides were registered
    // before a call-in still are when it has not moved.
    uint64_t registrations_ = 0;
    uint32_t nextBodyId_ = 1;
    std::vector<ColliderState> colliders_;  // by slot
    std::vector<int> freeSlots_;
    size_t colliderCount_ = 0;
    std::vector<Collider*> ownObjects_;
    std::vector<Collider*> offNodeSolids_;
    std::deque<BodyState> bodyStates_;  // by slot
    std::vector<int> freeBodySlots_;
    std::vector<Rigidbody*> bodies_;       // registered, in the order the step visits them
    std::vector<JointState> jointStates_;  // by slot
    std::vector<int> freeJointSlots_;
    std::vector<CharacterJoint*> joints_;  // registered joints, connected or waiting

    // Reused from step to step.
    std::vector<Node*> synced_;
    std::vector<Collider*> reattach_;
    std::vector<Collider*> reshape_;
    std::vector<Rigidbody*> rebuild_;
    std::vector<std::pair<int, Rigidbody*>> awake_;
    std::vector<ContactRecord> records_, sorted_;
    // The step's records as (key, place) in key order, kept until the next step, which needs
    // no sort when its records come with the same keys in the same places.
    std::vector<std::pair<uint64_t, uint32_t>> order_, scratch_;
    std::vector<Pair> pairs_, next_;
    std::vector<Exit> exits_;
    std::vector<Touch> touches_;
    std::vector<PendingExit> pendingExits_, exitsNow_;
    std::vector<ContactPoint> contacts_;
    std::vector<Ref<Component>> receivers_;
};

// Asked for every box of the traffic at every step: kept where it inlines.
inline uint32_t PhysicsWorld::ContactId(const Collider& c) {
    return c.world_ && c.slot_ >= 0 ? c.world_->part(c).id : 0;
}

}  // namespace rc
