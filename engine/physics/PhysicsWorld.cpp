#include "engine/physics/PhysicsWorld.hpp"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Guard.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxOverlap.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/CharacterJoint.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

// What the user pointer of a Bullet object is; objects without one are not ours.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

// The pair facts of a Bullet object, kept in its second user index so the broad and the
// narrow phase read them without leaving the object; the third holds its body's id.
constexpr int kTagLayer = 0x1f;
constexpr int kTagTrigger = 1 << 5;
constexpr int kTagDynamic = 1 << 6;   // moves with a dynamic body
constexpr int kTagBody = 1 << 7;      // moves with a body
constexpr int kTagCompound = 1 << 8;  // a body of several solids, or none: its parts decide
constexpr int kTagExcludes = 1 << 9;  // a collider of it leaves out layers of its own

constexpr float kBroadphasePrediction = 1.0f;

constexpr float kSleepLinear = 0.1f;   // m/s
constexpr float kSleepAngular = 0.1f;  // rad/s

bool Near(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) <= 1e-4f && std::fabs(a.y - b.y) <= 1e-4f &&
           std::fabs(a.z - b.z) <= 1e-4f;
}

bool Near(const Quat& a, const Quat& b) {
    return std::fabs(Quat::Dot(a, b)) >= 1 - 1e-6f;
}

// The shape of a body without solids.
bool IsEmpty(const btCollisionShape& shape) {
    return shape.getShapeType() == EMPTY_SHAPE_PROXYTYPE;
}

// The contact call-ins by kind (trigger, collision) and phase (enter, stay, exit).
struct ContactCallIn {
    const char* name;
    void (Component::*onTrigger)(Collider&);
    void (Component::*onCollision)(const Collision&);
};
constexpr ContactCallIn kCallIns[2][3] = {
    {{"OnTriggerEnter", &Component::OnTriggerEnter, nullptr},
     {"OnTriggerStay", &Component::OnTriggerStay, nullptr},
     {"OnTriggerExit", &Component::OnTriggerExit, nullptr}},
    {{"OnCollisionEnter", nullptr, &Component::OnCollisionEnter},
     {"OnCollisionStay", nullptr, &Component::OnCollisionStay},
     {"OnCollisionExit", nullptr, &Component::OnCollisionExit}},
};

template <class F>
void Guarded(Component& c, const char* callIn, F&& f) {
    rc::Guarded([&] { return std::string(callIn) + " of " + c.GetType().name(); },
                std::forward<F>(f));
}

// A slot for a new member of one of the world's arrays: a freed one when there is one, else
// a new one at the end.
template <class States>
int TakeSlot(States& states, std::vector<int>& freeSlots) {
    if (freeSlots.empty()) {
        states.emplace_back();
        return static_cast<int>(states.size()) - 1;
    }
    const int slot = freeSlots.back();
    freeSlots.pop_back();
    return slot;
}

}  // namespace

// Bullet asks this before it runs the narrow phase for a pair and before the solver uses
// a pair's contacts; the answers follow the pair rules at that moment, so a body that
// turns kinematic or a layer that stops colliding takes effect at the next step.
class PhysicsWorld::Dispatcher final : public btCollisionDispatcher {
  public:
    Dispatcher(const PhysicsWorld& world, btCollisionConfiguration* config)
        : btCollisionDispatcher(config), world_(world) {
        setNearCallback(&Near);
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && world_.ObjectsMeet(a, b);
    }
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsResponse(a, b) && world_.ObjectsMeet(a, b);
    }

    // Pairs of two of our boxes, one or both triggers, found overlapping in this step's
    // narrow phase: they have no manifold.
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> boxOverlaps;

  private:
    // Bullet's own near callback, but for triggers. A trigger pair needs only to know
    // whether the shapes overlap now: bounds that do not meet say no at once, and two of our
    // boxes are settled by the separating-axis test without contact points. Other trigger
    // pairs go to Bullet, whose points are dropped before each test: Bullet keeps them from
    // step to step to warm-start the solver, and lets an old point live on while a shape
    // slides through another, but a trigger has nothing to solve.
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                     const btDispatcherInfo& info) {
        const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        auto& self = static_cast<Dispatcher&>(dispatcher);
        const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        // In busy traffic most trigger pairs of the broad phase are only near: the broad
        // phase's leaves, stretched ahead of the motion, meet while the objects' bounds do
        // not. Without an algorithm there are no old points to drop either, so such a pair
        // costs no look at the shapes.
        if (trigger && !pair.m_algorithm && !BoundsMeet(pair)) return;
        if (trigger && IsOurBox(*o0) && IsOurBox(*o1)) {
            if (pair.m_algorithm) {
                pair.m_algorithm->~btCollisionAlgorithm();
                dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            // Bullet skips two sleeping objects and keeps their last points; two boxes that
            // have not moved are simply tested again.
            if (BoundsMeet(pair) && o0->checkCollideWith(o1) && o1->checkCollideWith(o0) &&
                self.world_.ObjectsMeet(o0, o1) &&
                BoxesOverlap(o0->getWorldTransform(), HalfExtents(*o0), o1->getWorldTransform(),
                             HalfExtents(*o1)))
                self.boxOverlaps.emplace_back(o0, o1);
            return;
        }
        if (!dispatcher.needsCollision(o0, o1)) return;
        if (trigger) {
            if (pair.m_algorithm) {
                btManifoldArray& manifolds = self.manifolds_;
                manifolds.resize(0);
                pair.m_algorithm->getAllContactManifolds(manifolds);
                for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
            }
            if (!BoundsMeet(pair)) return;
        }
        btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(),
                                    -1, -1);
        btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(),
                                    -1, -1);
        if (!pair.m_algorithm) {
            pair.m_algorithm =
                dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
            if (!pair.m_algorithm) return;
        }
        btManifoldResult result(&w0, &w1);
        pair.m_algorithm->processCollision(&w0, &w1, info, &result);
    }

    // The broad phase's bounds of the two, which hold their shapes (those of active objects
    // are made each step, those of sleeping ones when they last moved) with Bullet's contact
    // margin to spare: bounds apart, the shapes are too.
    static bool BoundsMeet(const btBroadphasePair& pair) {
        const btBroadphaseProxy& p0 = *pair.m_pProxy0;
        const btBroadphaseProxy& p1 = *pair.m_pProxy1;
        return TestAabbAgainstAabb2(p0.m_aabbMin, p0.m_aabbMax, p1.m_aabbMin, p1.m_aabbMax);
    }
    static bool IsOurBox(const btCollisionObject& o) {
        return o.getUserIndex() != 0 &&
               o.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
    }
    // A box's half extents with its margin, as getHalfExtentsWithMargin gives them, without
    // asking the shape for its margin through its vtable twice a pair.
    static btVector3 HalfExtents(const btCollisionObject& o) {
        const auto& box = *static_cast<const btBoxShape*>(o.getCollisionShape());
        const btScalar margin = box.btConvexInternalShape::getMargin();
        return box.getHalfExtentsWithoutMargin() + btVector3(margin, margin, margin);
    }

    const PhysicsWorld& world_;
    btManifoldArray manifolds_;
};

// Keeps pairs that can never report out of the broad phase: a body without solids, two
// static colliders, two colliders of the same body, two solids of which neither is dynamic,
// two colliders whose layers do not collide. The first changes only with the body's shape
// (ShapeReplaced), the next two when a collider gets a new object, the fourth when a body
// changes (MotionChanged), the last with a layer or the matrix (RefindPairs).
struct PhysicsWorld::BroadphaseFilter final : btOverlapFilterCallback {
    explicit BroadphaseFilter(const PhysicsWorld& world) : world(world) {}

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (IsEmpty(*o0->getCollisionShape()) || IsEmpty(*o1->getCollisionShape())) return false;
        if (o0->getUserIndex() == 0 || o1->getUserIndex() == 0)
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
        const int t0 = o0->getUserIndex2(), t1 = o1->getUserIndex2();
        const int b0 = o0->getUserIndex3(), b1 = o1->getUserIndex3();
        // Two solids of which neither is dynamic never touch either; a body that turns
        // dynamic has its pairs looked for again.
        return ((t0 | t1) & kTagBody) && (b0 == 0 || b0 != b1) &&
               ((t0 | t1) & (kTagTrigger | kTagDynamic)) && world.LayersMeet(t0, t1) &&
               (((t0 | t1) & kTagExcludes) == 0 || !world.Excluded(o0, o1));
    }

    const PhysicsWorld& world;
};

// Bullet's world with two shortcuts.
class PhysicsWorld::BulletWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // The bounds of a body without solids are left alone: it meets nothing (BroadphaseFilter),
    // and a kinematic one would otherwise be taken out of the broad phase's tree and put back,
    // and its neighbours looked for, every step it moves.
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (o->isActive() && !IsEmpty(*o->getCollisionShape())) updateSingleAabb(o);
        }
    }

    // Bullet works a kinematic body's velocity out from its last two poses, the turn through
    // the inverse of one basis and a quaternion. When neither pose is turned at all (traffic
    // driving straight) that turn is exactly none, and the velocity is the move over the step,
    // worked out here as Bullet does.
    void saveKinematicState(btScalar timeStep) override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
            if (!body || body->getActivationState() == ISLAND_SLEEPING ||
                !body->isKinematicObject())
                continue;
            const btTransform& now = body->getWorldTransform();
            const btTransform& before = body->getInterpolationWorldTransform();
            if (timeStep == 0 || body->getMotionState() || !IsUnturned(now) ||
                !IsUnturned(before)) {
                body->saveKinematicState(timeStep);
                continue;
            }
            const btVector3 velocity = (now.getOrigin() - before.getOrigin()) / timeStep;
            const btVector3 still(0, 0, 0);
            body->setLinearVelocity(velocity);
            body->setAngularVelocity(still);
            body->setInterpolationLinearVelocity(velocity);
            body->setInterpolationAngularVelocity(still);
            body->setInterpolationWorldTransform(now);
        }
    }

  private:
    static bool IsUnturned(const btTransform& t) { return IsIdentity(t.getBasis()); }
};

struct PhysicsWorld::ClosestRay final : btCollisionWorld::RayResultCallback {
    ClosestRay(int mask, bool triggers) : mask_(static_cast<uint32_t>(mask)), triggers_(triggers) {}

    bool Accept(const Collider* c) const {
        return c && ((mask_ >> c->node().layer()) & 1u) && (triggers_ || !c->isTrigger());
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kColliderObject) return Accept(ColliderOf(o, -1));
        return o->getUserIndex() == kBodyObject;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        Collider* c = ColliderOf(r.m_collisionObject,
                                 r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!Accept(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    uint32_t mask_;
    bool triggers_;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

struct PhysicsWorld::AllRays final : btCollisionWorld::RayResultCallback {
    struct Hit {
        float fraction;
        Collider* collider;
        btVector3 normal;
    };
    AllRays(int mask, bool triggers, std::vector<Hit>& hits) : filter(mask, triggers), hits(hits) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        Collider* c = ColliderOf(r.m_collisionObject,
                                 r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!filter.Accept(c)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        hits.push_back({r.m_hitFraction, c,
                        normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() *
                                                 r.m_hitNormalLocal});
        return m_closestHitFraction;
    }

    ClosestRay filter;
    std::vector<Hit>& hits;
};

// ---- the world of a scene ----

// Bullet asks these process-wide hooks, not the world, whether two parts of compound shapes
// meet. The answer reads the colliders the shapes point at, and through them their own
// world's rules, so one setting serves every world at once; it is made once, here.
void PhysicsWorld::InstallBulletHooks() {
    static const bool installed = [] {
        gCompoundChildShapePairCallback = &ChildShapesMeet;
        gCompoundCompoundChildShapePairCallback = &ChildShapesMeet;
        return true;
    }();
    (void)installed;
}

PhysicsWorld* PhysicsWorld::Current() {
    Scene* scene = Scene::current();
    return scene ? scene->physics() : nullptr;
}

PhysicsWorld* PhysicsWorld::Of(const Node& node) {
    Scene* scene = node.scene();
    return scene ? scene->physics() : nullptr;
}

PhysicsWorld::PhysicsWorld()
    : settings_(Physics::settingsForNewWorlds()),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<Dispatcher>(*this, config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      filter_(std::make_unique<BroadphaseFilter>(*this)),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<BulletWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                           config_.get())),
      emptyShape_(std::make_unique<btEmptyShape>()),
      appliedGravity_(settings_.gravity),
      matrix_(settings_.matrix) {
    InstallBulletHooks();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    // Bounds stretched ahead of a moving object by half its size: the broad phase then
    // rebuilds far less of its tree for traffic that moves every step.
    static_cast<btDbvtBroadphase&>(*broadphase_).m_prediction = kBroadphasePrediction;
    // Moved objects are kept awake, so only they need new bounds each step.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(ToBt(appliedGravity_));
}

// The scene's nodes, and with them every component in the world, went first.
PhysicsWorld::~PhysicsWorld() = default;

// ---- pair rules ----

PairKind PhysicsWorld::Classify(const Collider& a, const Collider& b) const {
    // Only what the colliders' parts keep: this runs for every pair, several times a step.
    const ColliderState& pa = part(a);
    const ColliderState& pb = part(b);
    if ((!pa.body && !pb.body) || pa.body == pb.body) return PairKind::None;
    if ((settings_.matrix[static_cast<size_t>(pa.layer)] & (1u << pb.layer)) == 0)
        return PairKind::None;
    if (((static_cast<unsigned>(a.excludeLayers_) >> pb.layer) & 1u) != 0 ||
        ((static_cast<unsigned>(b.excludeLayers_) >> pa.layer) & 1u) != 0)
        return PairKind::None;
    if (a.isTrigger_ || b.isTrigger_) return PairKind::Trigger;
    if (pa.dynamic || pb.dynamic) return PairKind::Collision;
    return PairKind::None;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == 0) return nullptr;
    // Every collider's shape points back at it; a body of several solids has a compound.
    const btCollisionShape* shape = o->getCollisionShape();
    if (auto* c = static_cast<Collider*>(shape->getUserPointer())) return c;
    if (!shape->isCompound() || childIndex < 0) return nullptr;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex >= compound->getNumChildShapes()) return nullptr;
    return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

// Whether the layers in two objects' tags collide. The parts of a body of several solids have
// their own layers: ChildShapesMeet.
bool PhysicsWorld::LayersMeet(int t0, int t1) const {
    return ((t0 | t1) & kTagCompound) ||
           (settings_.matrix[static_cast<size_t>(t0 & kTagLayer)] & (1u << (t1 & kTagLayer))) != 0;
}

bool PhysicsWorld::ObjectsMeet(const btCollisionObject* a, const btCollisionObject* b) const {
    if (a->getUserIndex() == 0 || b->getUserIndex() == 0) return true;
    // Classify, from the tags.
    const int ta = a->getUserIndex2(), tb = b->getUserIndex2();
    const int ba = a->getUserIndex3(), bb = b->getUserIndex3();
    if (!((ta | tb) & kTagBody) || (ba != 0 && ba == bb)) return false;
    if (!LayersMeet(ta, tb)) return false;
    if (((ta | tb) & kTagExcludes) && Excluded(a, b)) return false;
    return ((ta | tb) & (kTagTrigger | kTagDynamic)) != 0;
}

bool PhysicsWorld::Excluded(const btCollisionObject* a, const btCollisionObject* b) const {
    const auto excludes = [](const btCollisionObject* self, const btCollisionObject* other) {
        const int ts = self->getUserIndex2(), to = other->getUserIndex2();
        if (!(ts & kTagExcludes) || (to & kTagCompound)) return false;
        // A trigger's or a static's own object, or a body's one solid: the shape names it.
        const Collider* c = ColliderOf(self, -1);
        return c && ((static_cast<unsigned>(c->excludeLayers_) >> (to & kTagLayer)) & 1u) != 0;
    };
    return excludes(a, b) || excludes(b, a);
}

void PhysicsWorld::ExclusionChanged(Collider& c) {
    ColliderState& s = part(c);
    btCollisionObject* o = s.object ? s.object.get() : nullptr;
    if (o) {
        Tag(c);
    } else if (s.body) {
        TagBody(*s.body);
        o = part(*s.body).body.get();
    }
    // The broad phase keeps a pair until the two part; the filter is asked again for each.
    if (!o || !o->getBroadphaseHandle()) return;
    broadphase_->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(
        o->getBroadphaseHandle(), dispatcher_.get());
    RefindPairs(*o);
}

void PhysicsWorld::Tag(Collider& c) {
    const ColliderState& s = part(c);
    const Rigidbody* body = s.body;
    s.object->setUserIndex2(s.layer | (c.isTrigger_ ? kTagTrigger : 0) |
                            (s.dynamic ? kTagDynamic : 0) | (body ? kTagBody : 0) |
                            (c.excludeLayers_ != 0 ? kTagExcludes : 0));
    s.object->setUserIndex3(body ? static_cast<int>(part(*body).id) : 0);
}

void PhysicsWorld::TagBody(Rigidbody& rb) {
    const BodyState& s = part(rb);
    const int parts = s.solids.size() == 1 ? part(*s.solids[0]).layer : kTagCompound;
    const bool excludes = s.solids.size() == 1 && s.solids[0]->excludeLayers_ != 0;
    s.body->setUserIndex2(kTagBody | (rb.isKinematic_ ? 0 : kTagDynamic) | parts |
                          (excludes ? kTagExcludes : 0));
    s.body->setUserIndex3(static_cast<int>(s.id));
}

void PhysicsWorld::MotionChanged(Rigidbody& rb) {
    const BodyState& s = part(rb);
    for (Collider* c : s.solids) part(*c).dynamic = !rb.isKinematic_;
    for (Collider* c : s.triggers) {
        part(*c).dynamic = !rb.isKinematic_;
        Tag(*c);
    }
    TagBody(rb);
    if (s.body->getBroadphaseHandle()) world_->refreshBroadphaseProxy(s.body.get());
}

bool PhysicsWorld::ChildShapesMeet(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ca = static_cast<const Collider*>(a->getUserPointer());
    const auto* cb = static_cast<const Collider*>(b->getUserPointer());
    return !ca || !cb || ca->world_->Classify(*ca, *cb) != PairKind::None;
}

// ---- membership ----

bool PhysicsWorld::IsRegistered(const Collider* c, int slot, uint32_t id) const {
    if (slot < 0 || static_cast<size_t>(slot) >= colliders_.size()) return false;
    const ColliderState& s = colliders_[static_cast<size_t>(slot)];
    return s.collider == c && s.id == id;
}

void PhysicsWorld::RemoveFromList(std::vector<Collider*>& list, int ColliderState::*index,
                                  Collider& c) {
    int& at = part(c).*index;
    const auto i = static_cast<size_t>(at);
    list[i] = list.back();
    part(*list[i]).*index = at;
    list.pop_back();
    at = -1;
}

Rigidbody* PhysicsWorld::RegisteredBodyOn(const Node& n) const {
    for (const auto& comp : n.components()) {
        if (!comp->GetType().IsA(Rigidbody::StaticType())) continue;
        auto* rb = static_cast<Rigidbody*>(comp.get());
        if (Holds(*rb)) return rb;
    }
    return nullptr;
}

Rigidbody* PhysicsWorld::FindBody(Collider& c) {
    part(c).chain.clear();
    for (Node* n = &c.node(); n; n = n->parent()) {
        if (n != &c.node()) part(c).chain.push_back(n);
        if (Rigidbody* rb = RegisteredBodyOn(*n)) return rb;
    }
    return nullptr;
}

bool PhysicsWorld::ChainIntact(const Collider& c) const {
    const Node* n = &c.node();
    for (const Node* expected : part(c).chain) {
        n = n->parent();
        if (n != expected) return false;
    }
    return part(c).body || !n->parent();
}

bool PhysicsWorld::PlaceObject(Collider& c) {
    const Node& n = c.node();
    const btTransform t = ToBt(n.TransformPoint(c.center_), n.rotation());
    if (t == part(c).object->getWorldTransform()) return false;
    part(c).object->setWorldTransform(t);
    return true;
}

void PhysicsWorld::UpdateLocalPose(Collider& c) {
    const Node& bodyNode = part(c).body->node();
    const Node& n = c.node();
    const Quat inverse = Quat::Inverse(bodyNode.rotation());
    part(c).localPosition = inverse * (n.TransformPoint(c.center_) - bodyNode.position());
    part(c).localRotation = (inverse * n.rotation()).normalized();
}

void PhysicsWorld::Attach(Collider& c, Rigidbody* body, bool rebuild) {
    part(c).body = body;
    part(c).dynamic = body && !body->isKinematic_;
    if (body && !c.isTrigger_) {
        part(*body).solids.push_back(&c);
        if (&c.node() != &body->node()) {
            part(c).offNodeIndex = static_cast<int>(offNodeSolids_.size());
            offNodeSolids_.push_back(&c);
        }
        if (rebuild) RebuildShape(*body);
        return;
    }
    part(c).object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *part(c).object;
    o.setCollisionShape(part(c).shape.get());
    o.setUserPointer(&c);
    o.setUserIndex(kColliderObject);
    int flags = o.getCollisionFlags() | (body ? btCollisionObject::CF_KINEMATIC_OBJECT
                                              : btCollisionObject::CF_STATIC_OBJECT);
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    PlaceObject(c);
    // A static collider sleeps until its node first moves; one that rides a body moves
    // with it every step.
    o.forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    Tag(c);
    world_->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    part(c).ownIndex = static_cast<int>(ownObjects_.size());
    ownObjects_.push_back(&c);
    if (body) part(*body).triggers.push_back(&c);
}

void PhysicsWorld::Detach(Collider& c, bool rebuild) {
    Rigidbody* body = part(c).body;
    part(c).body = nullptr;
    part(c).dynamic = false;
    if (part(c).object) {
        world_->removeCollisionObject(part(c).object.get());
        part(c).object.reset();
        RemoveFromList(ownObjects_, &ColliderState::ownIndex, c);
        if (body) std::erase(part(*body).triggers, &c);
        return;
    }
    if (!body) return;
    std::erase(part(*body).solids, &c);
    if (part(c).offNodeIndex >= 0) RemoveFromList(offNodeSolids_, &ColliderState::offNodeIndex, c);
    if (rebuild) RebuildShape(*body);
}

void PhysicsWorld::Reattach(Collider& c) {
    Detach(c, true);
    Attach(c, FindBody(c), true);
}

void PhysicsWorld::AddCollider(Collider& c) {
    c.slot_ = TakeSlot(colliders_, freeSlots_);
    ++colliderCount_;
    ColliderState& s = part(c);
    s.collider = &c;
    s.id = nextId_++;
    ++registrations_;
    s.layer = c.node().layer();
    s.shapeScale = Abs(c.node().lossyScale());
    s.shape = c.CreateShape(s.shapeScale);
    s.shape->setUserPointer(&c);
    Attach(c, FindBody(c), true);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    PurgePairs(c);
    Detach(c, true);
    part(c) = ColliderState{};
    ++registrations_;
    freeSlots_.push_back(c.slot_);
    --colliderCount_;
    c.slot_ = -1;
}

void PhysicsWorld::PurgePairs(Collider& c) {
    std::erase_if(pairs_, [&](const Pair& p) {
        if (p.a != &c && p.b != &c) return false;
        const bool survivorIsA = p.b == &c;
        pendingExits_.push_back({p.kind, Ref<Collider>(&c), survivorIsA ? p.a : p.b,
                                 survivorIsA ? p.slotA : p.slotB, survivorIsA ? p.idA : p.idB});
        return true;
    });
}

void PhysicsWorld::ReshapeCollider(Collider& c) {
    // The old shape stays alive until nothing in Bullet points at it any more.
    std::unique_ptr<btCollisionShape> old = std::move(part(c).shape);
    part(c).shapeScale = Abs(c.node().lossyScale());
    part(c).shape = c.CreateShape(part(c).shapeScale);
    part(c).shape->setUserPointer(&c);
    if (part(c).object) {
        part(c).object->setCollisionShape(part(c).shape.get());
        PlaceObject(c);
        ShapeReplaced(*part(c).object, *old);
    } else if (part(c).body) {
        RebuildShape(*part(c).body);
    }
}

void PhysicsWorld::ShapeReplaced(btCollisionObject& o, const btCollisionShape& previous) {
    if (!o.getBroadphaseHandle()) return;
    // A body without solids is in no pair (BroadphaseFilter): one that gains its first solid
    // or loses its last has its pairs looked for afresh.
    if (IsEmpty(previous) != IsEmpty(*o.getCollisionShape())) {
        world_->refreshBroadphaseProxy(&o);
    } else {
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(o.getBroadphaseHandle(),
                                                                    dispatcher_.get());
        // A body's parts, and with them its layers, may have changed.
        RefindPairs(o);
    }
    world_->updateSingleAabb(&o);
}

void PhysicsWorld::RefindPairs(btCollisionObject& o) {
    auto* proxy = static_cast<btDbvtProxy*>(o.getBroadphaseHandle());
    if (!proxy) return;
    // The broad phase pairs objects whose stretched bounds, its leaves, meet.
    struct Finder final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* other) override {
            if (other != self)
                cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
            return true;
        }
        btBroadphaseProxy* self = nullptr;
        btOverlappingPairCache* cache = nullptr;
    } finder;
    finder.self = proxy;
    finder.cache = broadphase_->getOverlappingPairCache();
    broadphase_->aabbTest(proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs(), finder);
}

void PhysicsWorld::RetypeCollider(Collider& c) {
    Rigidbody* body = part(c).body;
    const bool attached = body || part(c).object;
    Detach(c, true);
    if (attached) Attach(c, body, true);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    rb.slot_ = TakeSlot(bodyStates_, freeBodySlots_);
    BodyState& s = part(rb);
    s.rigidbody = &rb;
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, emptyShape_.get(),
                                                  ToBt(s.inertia));
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setUserPointer(&rb);
    s.body->setUserIndex(kBodyObject);
    // Bullet lets bodies doze off below 0.8 m/s; ours sleep only when about still.
    s.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    s.id = nextBodyId_++;
    s.index = static_cast<int>(bodies_.size());
    bodies_.push_back(&rb);
    rb.ApplyMotion();
    rb.PlaceFromNode(true);
    TagBody(rb);
    world_->addRigidBody(s.body.get(), btBroadphaseProxy::DefaultFilter,
                         btBroadphaseProxy::AllFilter);
    if (!rb.isKinematic_) {
        s.body->setLinearVelocity(ToBt(rb.velocity_) * s.body->getLinearFactor());
        s.body->setAngularVelocity(ToBt(rb.angularVelocity_) * s.body->getAngularFactor());
    }
    // Colliders below that had no nearer body move with this one from now on.
    std::vector<Node*> stack{&rb.node()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (!n->activeInHierarchy() || (n != &rb.node() && RegisteredBodyOn(*n))) continue;
        for (const auto& comp : n->components()) {
            if (!comp->GetType().IsA(Collider::StaticType())) continue;
            auto* c = static_cast<Collider*>(comp.get());
            if (c->world_ != this || c->slot_ < 0 || part(*c).body == &rb) continue;
            Detach(*c, true);
            Attach(*c, FindBody(*c), false);
        }
        for (const auto& child : n->children()) stack.push_back(child.get());
    }
    RebuildShape(rb);
    ConnectPending();
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    for (CharacterJoint* j : std::vector<CharacterJoint*>(part(rb).joints)) Disconnect(*j);
    std::vector<Collider*> attached(part(rb).solids);
    attached.insert(attached.end(), part(rb).triggers.begin(), part(rb).triggers.end());
    for (Collider* c : attached) Detach(*c, false);
    BodyState& s = part(rb);
    rb.velocity_ = FromBt(s.body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(s.body->getAngularVelocity());
    world_->removeRigidBody(s.body.get());
    // The last registered body takes the place of this one.
    const auto at = static_cast<size_t>(s.index);
    bodies_[at] = bodies_.back();
    part(*bodies_[at]).index = s.index;
    bodies_.pop_back();
    s = BodyState{};
    freeBodySlots_.push_back(rb.slot_);
    rb.slot_ = -1;
    // The colliders go to the next body up, or become static; those being destroyed with
    // the body stay out of Bullet until they leave themselves.
    for (Collider* c : attached)
        if (!c->destroyPending()) Attach(*c, FindBody(*c), true);
}

void PhysicsWorld::RebuildShape(Rigidbody& rb) {
    BodyState& s = part(rb);
    // The previous compound stays alive until the body no longer points at it.
    std::unique_ptr<btCompoundShape> previous = std::move(s.compound);
    btCollisionShape* shape = emptyShape_.get();
    btTransform principal = btTransform::getIdentity();
    const float mass = rb.mass_;
    // Without a solid the body is a ball of unit diameter as far as turning goes.
    btVector3 inertia = btVector3(1, 1, 1) * (0.1f * mass);
    for (Collider* c : s.solids) UpdateLocalPose(*c);
    if (s.solids.size() == 1) {
        const ColliderState& c = part(*s.solids[0]);
        shape = c.shape.get();
        principal = ToBt(c.localPosition, c.localRotation);
        shape->calculateLocalInertia(mass, inertia);
    } else if (s.solids.size() > 1) {
        const int n = static_cast<int>(s.solids.size());
        s.compound = std::make_unique<btCompoundShape>(false, n);
        std::vector<btScalar> masses(s.solids.size());
        float volume = 0;
        for (const Collider* c : s.solids) volume += c->Volume(part(*c).shapeScale);
        for (size_t i = 0; i < s.solids.size(); ++i) {
            const Collider& c = *s.solids[i];
            const ColliderState& cs = part(c);
            s.compound->addChildShape(ToBt(cs.localPosition, cs.localRotation), cs.shape.get());
            masses[i] =
                volume > 0 ? mass * c.Volume(cs.shapeScale) / volume : mass / static_cast<float>(n);
        }
        s.compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        const btTransform toPrincipal = principal.inverse();
        for (int i = 0; i < n; ++i)
            s.compound->updateChildTransform(i, toPrincipal * s.compound->getChildTransform(i),
                                             false);
        s.compound->recalculateLocalAabb();
        shape = s.compound.get();
    }
    TagBody(rb);
    s.comPosition = FromBt(principal.getOrigin());
    s.comRotation = FromBt(principal.getRotation()).normalized();
    s.inertia = FromBt(inertia);
    const btCollisionShape* replaced = s.body->getCollisionShape();
    s.body->setCollisionShape(shape);
    rb.ApplyMotion();
    rb.PlaceFromNode(true);
    ShapeReplaced(*s.body, *replaced);
    for (CharacterJoint* j : s.joints) j->RefreshFrames();
}

void PhysicsWorld::AddJoint(CharacterJoint& j) {
    j.slot_ = TakeSlot(jointStates_, freeJointSlots_);
    part(j).joint = &j;
    joints_.push_back(&j);
    Connect(j);
}

void PhysicsWorld::RemoveJoint(CharacterJoint& j) {
    Disconnect(j);
    std::erase(joints_, &j);
    part(j) = JointState{};
    freeJointSlots_.push_back(j.slot_);
    j.slot_ = -1;
}

void PhysicsWorld::ConnectPending() {
    for (CharacterJoint* j : joints_)
        if (!part(*j).constraint) Connect(*j);
}

// ---- stepping ----

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0)) return;
    // A scene without physics costs its fixed steps nothing. Without a collider no pair can
    // end either, so the exits still owed have nobody left to tell.
    if (bodies_.empty() && colliderCount_ == 0) {
        pendingExits_.clear();
        return;
    }
    ApplyGravity();
    Sync(false);
    for (Rigidbody* rb : bodies_) {
        BodyState& s = part(*rb);
        s.preStepVelocity = rb->isKinematic_ ? Vec3::zero() : FromBt(s.body->getLinearVelocity());
    }
    dispatcher_->boxOverlaps.clear();
    world_->stepSimulation(dt, 0);
    WriteBack();
    GatherContacts();
    Dispatch();
}

void PhysicsWorld::SyncTransforms() {
    Sync(true);
}

void PhysicsWorld::ApplyGravity() {
    const Vec3 g = settings_.gravity;
    if (g == appliedGravity_) return;
    appliedGravity_ = g;
    world_->setGravity(ToBt(g));
    for (Rigidbody* rb : bodies_) rb->ApplyGravity();
}

void PhysicsWorld::Sync(bool forQuery) {
    synced_.clear();
    // Layers and the matrix are read here, once a step, for the pair rules of the step. Pairs
    // the broad phase kept out by the old rules are looked for again.
    if (matrix_ != settings_.matrix) {
        matrix_ = settings_.matrix;
        for (int i = 0; i < world_->getNumCollisionObjects(); ++i)
            RefindPairs(*world_->getCollisionObjectArray()[i]);
    }
    for (Rigidbody* rb : bodies_) {
        Node& n = rb->node();
        const BodyState& b = part(*rb);
        bool relayered = false;
        for (Collider* c : b.solids) {
            int& layer = part(*c).layer;
            if (layer == c->node().layer()) continue;
            layer = c->node().layer();
            relayered = true;
        }
        if (relayered) {
            TagBody(*rb);
            RefindPairs(*b.body);
        }
        if (!n.hasChanged()) continue;
        synced_.push_back(&n);
        rb->PlaceFromNode(!rb->isKinematic_);
        if (forQuery) world_->updateSingleAabb(b.body.get());
        const Vec3 scale = Abs(n.lossyScale());
        for (Collider* c : b.solids)
            if (&c->node() == &n && !(part(*c).shapeScale == scale)) reshape_.push_back(c);
    }
    for (Collider* c : ownObjects_) {
        Node& n = c->node();
        ColliderState& s = part(*c);
        if (s.layer != n.layer()) {
            s.layer = n.layer();
            Tag(*c);
            RefindPairs(*s.object);
        }
        if (!n.hasChanged()) continue;
        synced_.push_back(&n);
        if (!ChainIntact(*c)) {
            reattach_.push_back(c);
            continue;
        }
        if (!(Abs(n.lossyScale()) == s.shapeScale)) {
            reshape_.push_back(c);
            continue;
        }
        // A node flagged but not moved (every new node is) leaves a static collider asleep.
        if (!PlaceObject(*c)) continue;
        if (s.object->getActivationState() == ISLAND_SLEEPING)
            s.object->forceActivationState(DISABLE_DEACTIVATION);
        if (forQuery) world_->updateSingleAabb(s.object.get());
    }
    for (Collider* c : offNodeSolids_) {
        Node& n = c->node();
        if (!n.hasChanged()) continue;
        synced_.push_back(&n);
        if (!ChainIntact(*c)) {
            reattach_.push_back(c);
        } else if (!(Abs(n.lossyScale()) == part(*c).shapeScale)) {
            reshape_.push_back(c);
        } else {
            const ColliderState& s = part(*c);
            const Vec3 position = s.localPosition;
            const Quat rotation = s.localRotation;
            UpdateLocalPose(*c);
            if (!Near(position, s.localPosition) || !Near(rotation, s.localRotation))
                rebuild_.push_back(s.body);
        }
    }
    for (Collider* c : reattach_) Reattach(*c);
    for (Collider* c : reshape_) ReshapeCollider(*c);
    std::sort(rebuild_.begin(), rebuild_.end());
    rebuild_.erase(std::unique(rebuild_.begin(), rebuild_.end()), rebuild_.end());
    for (Rigidbody* rb : rebuild_) RebuildShape(*rb);
    reattach_.clear();
    reshape_.clear();
    rebuild_.clear();
    for (Node* n : synced_) n->setHasChanged(false);
}

void PhysicsWorld::WriteBack() {
    // Parents first: a child body's node pose is written relative to its parent's new one.
    awake_.clear();
    for (Rigidbody* rb : bodies_) {
        if (rb->isKinematic_ || !part(*rb).body->isActive()) continue;
        int depth = 0;
        for (const Node* n = rb->node().parent(); n; n = n->parent()) ++depth;
        awake_.emplace_back(depth, rb);
    }
    std::stable_sort(awake_.begin(), awake_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, rb] : awake_) {
        const BodyState& s = part(*rb);
        const btTransform t =
            s.body->getWorldTransform() * ToBt(s.comPosition, s.comRotation).inverse();
        Node& n = rb->node();
        n.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
        rb->ClampAngularVelocity();
        // The node now mirrors the body: the next sync must not take it for a teleport.
        // Triggers on the body's own node would not hear of the move, so they go along
        // now, with bounds for the queries made before the next step; those on child nodes
        // follow at the next sync. (The body's own bounds already span its whole step.)
        n.setHasChanged(false);
        for (Collider* c : s.triggers) {
            if (&c->node() == &n && PlaceObject(*c))
                world_->updateSingleAabb(part(*c).object.get());
        }
    }
}

void PhysicsWorld::GatherContacts() {
    records_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->getUserIndex() == 0 || o1->getUserIndex() == 0) continue;
        // A manifold holds the points of one pair of shapes; the parts of a body have
        // manifolds of their own.
        const btManifoldPoint& first = m->getContactPoint(0);
        Collider* c0 = ColliderOf(o0, first.m_index0);
        Collider* c1 = ColliderOf(o1, first.m_index1);
        if (!c0 || !c1) continue;
        // Bullet keeps manifolds of pairs it no longer looks at: the rules decide.
        const PairKind kind = Classify(*c0, *c1);
        if (kind == PairKind::None) continue;
        const bool ordered = part(*c0).id < part(*c1).id;
        Collider* a = ordered ? c0 : c1;
        Collider* b = ordered ? c1 : c0;
        const uint64_t key = contacts::PairKey(part(*a).id, part(*b).id);
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Solids touch within Bullet's contact margin; triggers need a real overlap,
            // and one point says so.
            if (kind == PairKind::Trigger) {
                if (pt.getDistance() > 0) continue;
                records_.push_back({key, a, b, kind, {}, {}, pt.getDistance(), 0});
                break;
            }
            const Vec3 normal = FromBt(pt.m_normalWorldOnB);
            records_.push_back(
                {key, a, b, kind,
                 FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                 ordered ? normal : -normal, pt.getDistance(), pt.getAppliedImpulse()});
        }
    }
    for (const auto& [o0, o1] : dispatcher_->boxOverlaps) {
        Collider* c0 = ColliderOf(o0, -1);
        Collider* c1 = ColliderOf(o1, -1);
        if (!c0 || !c1 || Classify(*c0, *c1) != PairKind::Trigger) continue;
        Collider* a = part(*c0).id < part(*c1).id ? c0 : c1;
        Collider* b = a == c0 ? c1 : c0;
        records_.push_back(
            {contacts::PairKey(part(*a).id, part(*b).id), a, b, PairKind::Trigger, {}, {}, 0, 0});
    }
    // Sorted by key through a list of keys and places: with traffic there are hundreds of
    // records, and moving whole records about is most of the cost of sorting them. The sort is
    // stable, so the points of a pair keep Bullet's order.
    // `order_` still holds the last step's: when every record has the key its place had then
    // (nothing met or parted), that order is this step's too.
    const bool asBefore = order_.size() == records_.size() &&
                          std::ranges::all_of(order_, [this](const auto& keyAndPlace) {
                              return records_[keyAndPlace.second].key == keyAndPlace.first;
                          });
    if (!asBefore) {
        order_.clear();
        for (uint32_t i = 0; i < records_.size(); ++i) order_.push_back({records_[i].key, i});
        contacts::SortByKey(order_, scratch_);
    }
    sorted_.clear();
    for (const auto& [key, at] : order_) sorted_.push_back(records_[at]);
    records_.swap(sorted_);
    next_.clear();
    for (uint32_t i = 0; i < records_.size();) {
        uint32_t end = i + 1;
        while (end < records_.size() && records_[end].key == records_[i].key) ++end;
        const ContactRecord& r = records_[i];
        next_.push_back({r.key, r.a, r.b, r.a->slot_, r.b->slot_, part(*r.a).id, part(*r.b).id,
                         r.kind, i, end - i});
        i = end;
    }

    exits_.clear();
    touches_.clear();
    contacts::Diff(
        pairs_, next_,
        [this](const Pair& p) {
            exits_.push_back({p, Ref<Collider>(p.a), Ref<Collider>(p.b)});
        },
        [this](ContactPhase phase, uint32_t place) {
            touches_.push_back({phase, place});
        });
    // The events name their pairs in `next_`, which stays as it is until the next step; the
    // call-ins may strike pairs out of `pairs_` (a collider leaving the world).
    pairs_ = next_;
}

bool PhysicsWorld::Valid(const Party& p) const {
    return p.ref ? p.ref->alive() : IsRegistered(p.collider, p.slot, p.id);
}

void PhysicsWorld::Dispatch() {
    exitsNow_.swap(pendingExits_);
    for (const PendingExit& e : exitsNow_) {
        const Party survivor{e.survivor, e.slot, e.id, nullptr};
        const Party gone{e.gone.get(), -1, 0, &e.gone};
        if (gone.collider && Valid(survivor))
            Deliver(ContactPhase::Exit, e.kind, survivor, gone, nullptr, 0, true);
    }
    exitsNow_.clear();
    for (const Exit& e : exits_) {
        const Pair& p = e.pair;
        const Party a{p.a, p.slotA, p.idA, &e.refA};
        const Party b{p.b, p.slotB, p.idB, &e.refB};
        if (IsRegistered(p.a, p.slotA, p.idA) && Valid(b))
            Deliver(ContactPhase::Exit, p.kind, {p.a, p.slotA, p.idA, nullptr}, b, nullptr, 0,
                    true);
        if (IsRegistered(p.b, p.slotB, p.idB) && Valid(a))
            Deliver(ContactPhase::Exit, p.kind, {p.b, p.slotB, p.idB, nullptr}, a, nullptr, 0,
                    false);
    }
    for (const Touch& e : touches_) {
        const Pair& p = next_[e.pair];
        const Party a{p.a, p.slotA, p.idA, nullptr};
        const Party b{p.b, p.slotB, p.idB, nullptr};
        const ContactRecord* records = records_.data() + p.first;
        if (!Valid(a) || !Valid(b)) continue;
        // Only a call-in can have ended the pair in between, and only by taking a collider
        // out of the world.
        const uint64_t registered = registrations_;
        const bool told = Deliver(e.phase, p.kind, a, b, records, p.count, true);
        if (!told || registrations_ == registered || (Valid(a) && Valid(b)))
            Deliver(e.phase, p.kind, b, a, records, p.count, false);
    }
}

bool PhysicsWorld::Deliver(ContactPhase phase, PairKind kind, const Party& self, const Party& other,
                           const ContactRecord* records, uint32_t count, bool selfIsA) {
    // Most pairs of a busy level have nobody listening on one side; that side costs a look at
    // two nodes' call-ins and no call.
    const Collider& me = *self.collider;
    const Rigidbody* body = part(me).body;
    const uint32_t listening =
        me.node().componentCallIns() | (body ? body->node().componentCallIns() : 0u);
    if ((listening & (kind == PairKind::Trigger ? kCallTriggers : kCallCollisions)) == 0)
        return false;
    return Tell(phase, kind, self, other, records, count, selfIsA);
}

Vec3 PhysicsWorld::ContactVelocity(const Collider& c) const {
    const Rigidbody* rb = part(c).body;
    if (!rb || !Holds(*rb)) return Vec3::zero();
    const BodyState& s = part(*rb);
    return rb->isKinematic_ ? FromBt(s.body->getLinearVelocity()) : s.preStepVelocity;
}

bool PhysicsWorld::Tell(ContactPhase phase, PairKind kind, const Party& self, const Party& other,
                        const ContactRecord* records, uint32_t count, bool selfIsA) {
    Collider& me = *self.collider;
    Collider& them = *other.collider;
    const bool trigger = kind == PairKind::Trigger;
    const uint32_t callIn = trigger ? kCallTriggers : kCallCollisions;
    Collision collision;
    if (!trigger) {
        contacts_.clear();
        Vec3 impulse;
        for (uint32_t i = 0; i < count; ++i) {
            const ContactRecord& r = records[i];
            const Vec3 normal = selfIsA ? r.normal : -r.normal;
            contacts_.push_back({r.point, normal, r.separation, r.impulse, &me, &them});
            impulse += normal * r.impulse;
        }
        collision.collider = &them;
        collision.rigidbody = part(them).body;
        collision.relativeVelocity = phase == ContactPhase::Exit
                                         ? Vec3::zero()
                                         : ContactVelocity(them) - ContactVelocity(me);
        collision.impulse = impulse;
        collision.contacts = contacts_;
    }
    const ContactCallIn& in = kCallIns[trigger ? 0 : 1][static_cast<size_t>(phase)];
    const auto call = [&](Component& c) {
        Guarded(c, in.name, [&] {
            if (trigger)
                (c.*in.onTrigger)(them);
            else
                (c.*in.onCollision)(collision);
        });
    };
    Node& own = me.node();
    const uint64_t registered = registrations_;
    bool told = DeliverToNode(own, callIn, self, other, call);
    // The first call-ins may have moved the collider to another body, or out.
    // (A side named by its handle may have been destroyed without ever being in the world.)
    const bool surely = registrations_ == registered && !self.ref && !other.ref;
    if ((told && !surely && (!Valid(self) || !Valid(other))) || !part(me).body) return told;
    Node& bodyNode = part(me).body->node();
    if (&bodyNode != &own) told = DeliverToNode(bodyNode, callIn, self, other, call) || told;
    return told;
}

template <class Call>
bool PhysicsWorld::DeliverToNode(Node& node, uint32_t callIn, const Party& self, const Party& other,
                                 const Call& call) {
    // The receivers are taken as weak handles first: a call-in may add, remove or destroy
    // components, or the whole node. A lone receiver needs no list.
    if ((node.componentCallIns() & callIn) == 0) return false;
    Component* only = nullptr;
    size_t count = 0;
    for (const auto& comp : node.components())
        if (comp->GetType().callIns() & callIn) {
            only = comp.get();
            ++count;
        }
    if (count == 0) return false;
    if (count == 1) {
        call(*only);
        return true;
    }
    const size_t start = receivers_.size();
    for (const auto& comp : node.components())
        if (comp->GetType().callIns() & callIn) receivers_.emplace_back(comp.get());
    for (size_t i = start; i < receivers_.size(); ++i) {
        Component* c = receivers_[i].get();
        if (!c) continue;
        if (!Valid(self) || !Valid(other)) break;
        call(*c);
    }
    receivers_.resize(start);
    return true;
}

// ---- queries ----

float PhysicsWorld::RayLength(const Vec3& origin, float maxDistance) const {
    // An endless ray ends where the world does: far ends would cost Bullet its precision.
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    const btVector3 o = ToBt(origin);
    btVector3 far;
    for (int i = 0; i < 3; ++i) far[i] = std::max(std::fabs(o[i] - lo[i]), std::fabs(o[i] - hi[i]));
    return std::min(maxDistance, far.length() + 1.0f);
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    if (!(maxDistance >= 0) || ray.direction.sqrMagnitude() == 0) return false;
    Sync(true);
    const Vec3 dir = ray.direction.normalized();
    const float length = RayLength(ray.origin, maxDistance);
    const bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                 ? settings_.queriesHitTriggers
                                 : triggers == QueryTriggerInteraction::Collide;
    ClosestRay result(layerMask, hitTriggers);
    world_->rayTest(ToBt(ray.origin), ToBt(ray.origin + dir * length), result);
    if (!result.collider) return false;
    hit.distance = result.m_closestHitFraction * length;
    hit.point = ray.origin + dir * hit.distance;
    hit.normal = FromBt(result.normal).normalized();
    hit.collider = result.collider;
    return true;
}

void PhysicsWorld::RaycastAll(const Ray& ray, std::vector<RaycastHit>& hits, float maxDistance,
                              int layerMask, QueryTriggerInteraction triggers) {
    hits.clear();
    if (!(maxDistance >= 0) || ray.direction.sqrMagnitude() == 0) return;
    Sync(true);
    const Vec3 dir = ray.direction.normalized();
    const float length = RayLength(ray.origin, maxDistance);
    const bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                 ? settings_.queriesHitTriggers
                                 : triggers == QueryTriggerInteraction::Collide;
    std::vector<AllRays::Hit> found;
    AllRays result(layerMask, hitTriggers, found);
    world_->rayTest(ToBt(ray.origin), ToBt(ray.origin + dir * length), result);
    std::stable_sort(found.begin(), found.end(), [](const AllRays::Hit& a, const AllRays::Hit& b) {
        return a.fraction < b.fraction;
    });
    for (const auto& f : found) {
        RaycastHit h;
        h.distance = f.fraction * length;
        h.point = ray.origin + dir * h.distance;
        h.normal = FromBt(f.normal).normalized();
        h.collider = f.collider;
        hits.push_back(h);
    }
}

}  // namespace rc
