// Per-step cost of the engine's physics layer against bare Bullet stepping the same shapes.
//
// The scene is level-like: vehicles driving along 4 lanes, each a kinematic box with 4
// trigger boxes on child nodes (the front, left, right and landing checkers of the game),
// 2 characters (dynamic capsules with frozen rotation) walking beside the road, a ground
// box and 20 trigger volumes on the lanes. Each step moves every vehicle along its lane
// (back to the lane's start at its end) and sets the walkers' velocities, then steps.
//
// "Ours" is the layer as the game uses it: nodes moved, then PhysicsWorld::FixedStep
// (sync, Bullet's step, write-back, contact call-ins to a listener on every checker,
// vehicle and walker). "Bare" moves the same Bullet objects by hand and calls
// stepSimulation, with the same broad-phase settings and a pair filter that keeps the
// same pairs out as ours does.
// BM_Overhead runs the two in lock step and reports ours / bare as "ratio".

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Clock.hpp"

namespace rc {
namespace {

// Both scenes advance by this same step, so their cars and walkers cover equal distances and the
// timings compare equal work.
constexpr float kStep = 1.0f / 60.0f;
constexpr int kLanes = 4;
constexpr float kLaneWidth = 5;
constexpr float kSpacing = 12;  // between vehicles of a lane
constexpr int kVolumes = 20;

// Geometry and motion shared by both scenes, so neither can drift from the other. Vehicles are
// split evenly by integer division: 40 gives 10 per lane and a lane of 120 units, while 42 would
// also give 10 per lane and place only 40 cars.
struct Layout {
    explicit Layout(int vehicles) : perLane(vehicles / kLanes) {}
    int perLane;
    float laneLength() const { return static_cast<float>(perLane) * kSpacing; }
    // Lanes are centred on x = 0: lanes 0 to 3 lie at -7.5, -2.5, 2.5 and 7.5.
    static float laneX(int lane) { return (static_cast<float>(lane) - 1.5f) * kLaneWidth; }
    // Each lane is 1 unit per second faster than the one before, from 4 to 7, so neighbouring
    // lanes slide past each other and the side checkers keep gaining and losing contacts.
    static float speed(int lane) { return 4.0f + static_cast<float>(lane); }
    // Vehicle body and its checkers, as offsets from the vehicle's origin.
    static constexpr btScalar kCarHalf[3] = {1, 0.75f, 2};
    // Sizes are half extents, as Bullet's box shapes take them; the engine's setSize takes full
    // sizes, so OurScene doubles them.
    struct Checker {
        float offset[3];
        float half[3];
    };
    // The side boxes sit one lane width away, so they cover the neighbouring lane from z + 0 to z
    // + 10. The front box starts at the car's nose (3.5 - 1.5 = 2) and ends at 5, short of the
    // next car's tail at 12 - 2 = 10.
    static constexpr Checker kCheckers[4] = {
        {{0, 1, 3.5f}, {1.5f, 0.5f, 1.5f}},  // front
        {{-5, 1, 5}, {0.5f, 0.5f, 5}},       // left
        {{5, 1, 5}, {0.5f, 0.5f, 5}},        // right
        {{0, 9, 0}, {1, 1.5f, 2}},           // landing
    };
    // Volumes go round the lanes, 7 units further along each time: volume 5 is in lane 1 at x =
    // -2.5, z = 38.
    static btVector3 volumeCentre(int i) {
        return {laneX(i % kLanes), 1, static_cast<float>(i) * 7.0f + 3};
    }
    // The y of 0 is the height of the feet; both scenes raise the capsule's centre by 1. At x = 13
    // a walker is within reach of the outer lane's right checker, which spans x from 12 to 13.
    static btVector3 walkerStart(int i) { return {i == 0 ? -13.0f : 13.0f, 0, 5}; }
    // Walkers go back and forth along the road side.
    static btVector3 walkerVelocity(int step, int i) {
        // The direction flips every 240 steps, which is 4 seconds or 8 units. Walker 0 goes from z
        // = 5 to about 13 and back, while walker 1 starts the other way, towards -3, so both stay
        // over the ground.
        return {0, 0, ((step / 240) % 2 == 0 ? 2.0f : -2.0f) * (i == 0 ? 1.0f : -1.0f)};
    }
};

// ---- ours ----

class CountContacts : public Component {
    // The handlers do next to nothing, so what they add to the measured step is the cost of
    // delivering the contact calls, not of game code reacting to them.
    RC_COMPONENT(CountContacts, Component)
    void OnTriggerEnter(Collider&) override { ++count; }
    void OnTriggerStay(Collider&) override { ++count; }
    void OnTriggerExit(Collider&) override { ++count; }
    void OnCollisionEnter(const Collision&) override { ++count; }
    void OnCollisionStay(const Collision&) override { ++count; }
    void OnCollisionExit(const Collision&) override { ++count; }
    int64_t count = 0;
};

// The scene built from engine nodes and components. Build and Step follow BareScene's line by
// line; a change to shapes, positions or motion here has to be made there too, or the ratio
// compares different work.
class OurScene {
  public:
    // The engine is a member and so exists before the body creates the first node. Step calls the
    // physics world directly, so no engine frame is run and only physics is timed.
    explicit OurScene(int vehicles)
        : layout_(vehicles), clock_(std::make_shared<VirtualClock>()), engine_(clock_) {
        Node* ground = Node::Create("Ground");
        ground->setPosition({0, -0.5f, layout_.laneLength() * 0.5f});
        // The ground reaches 20 units past both lane ends: for 40 vehicles it is 160 long, centred
        // at z = 60, and spans -20 to 140. Its top face is at y = 0.
        ground->AddComponent<BoxCollider>()->setSize({40, 1, layout_.laneLength() + 40});
        for (int i = 0; i < kVolumes; ++i) {
            Node* v = Node::Create("Volume");
            const btVector3 c = Layout::volumeCentre(i);
            v->setPosition({c.x(), c.y(), c.z()});
            auto* box = v->AddComponent<BoxCollider>();
            box->setSize({2, 2, 2});
            box->setIsTrigger(true);
            v->AddComponent<CountContacts>();
        }
        for (int lane = 0; lane < kLanes; ++lane) {
            for (int k = 0; k < layout_.perLane; ++k) {
                Node* car = Node::Create("Car");
                car->setLayer(9);
                // A height of 0.75 is half the body's 1.5, so the car's underside is level with
                // the ground's top.
                car->setPosition({Layout::laneX(lane), 0.75f, static_cast<float>(k) * kSpacing});
                car->AddComponent<BoxCollider>()->setSize({2, 1.5f, 4});
                // Kinematic, because Step places the cars itself; gravity and collisions must not
                // move them.
                car->AddComponent<Rigidbody>()->setIsKinematic(true);
                car->AddComponent<CountContacts>();
                for (const auto& c : Layout::kCheckers) {
                    // As children of the car, the checkers follow when Step moves the car's node.
                    // BareScene has no hierarchy and writes each checker's transform.
                    Node* checker = Node::Create("Checker", car);
                    checker->setLocalPosition({c.offset[0], c.offset[1], c.offset[2]});
                    auto* box = checker->AddComponent<BoxCollider>();
                    box->setSize({c.half[0] * 2, c.half[1] * 2, c.half[2] * 2});
                    box->setIsTrigger(true);
                    checker->AddComponent<CountContacts>();
                }
                cars_.push_back({car, lane});
            }
        }
        for (int i = 0; i < 2; ++i) {
            Node* w = Node::Create("Walker");
            const btVector3 p = Layout::walkerStart(i);
            w->setPosition({p.x(), p.y(), p.z()});
            auto* capsule = w->AddComponent<CapsuleCollider>();
            // Lifts the capsule above the node's origin, so the node's position is that of the
            // feet.
            capsule->setCenter({0, 1, 0});
            auto* rb = w->AddComponent<Rigidbody>();
            // Keeps the capsule upright; the bare scene does the same with a zero angular factor.
            rb->setFreezeRotation(true);
            w->AddComponent<CountContacts>();
            walkers_.push_back(rb);
        }
        world_ = PhysicsWorld::Current();
    }

    void Step() {
        for (const auto& [car, lane] : cars_) {
            Vec3 p = car->localPosition();
            p.z += Layout::speed(lane) * kStep;
            // Subtracting the length, rather than setting 0, keeps the overshoot: with a lane of
            // 120, a car reaching 120.05 goes to 0.05. The cars of a lane therefore keep their
            // spacing.
            if (p.z > layout_.laneLength()) p.z -= layout_.laneLength();
            car->setLocalPosition(p);
        }
        for (size_t i = 0; i < walkers_.size(); ++i) {
            const btVector3 v = Layout::walkerVelocity(step_, static_cast<int>(i));
            // Only x and z are driven. The current y is passed back, since writing 0 would cancel
            // what gravity has added to the fall at every step.
            walkers_[i]->setVelocity({v.x(), walkers_[i]->velocity().y, v.z()});
        }
        world_->FixedStep(kStep);
        ++step_;
    }

    size_t pairs() const { return world_->contactPairCount(); }

  private:
    Layout layout_;
    std::shared_ptr<VirtualClock> clock_;
    Engine engine_;
    // The lane is kept beside the node because the speed depends on it. These pointers, like
    // walkers_, do not own what they point to.
    std::vector<std::pair<Node*, int>> cars_;
    std::vector<Rigidbody*> walkers_;
    PhysicsWorld* world_ = nullptr;
    int step_ = 0;
};

// ---- bare Bullet ----

// What a hand-written integration tags its objects with for its pair filter.
enum Kind { kStaticSolid, kStaticTrigger, kKinematicSolid, kKinematicTrigger, kDynamic };

// Bullet's pair cache asks this for two objects whose bounds overlap. A false answer means no pair
// is stored, so the narrow phase has no work for it. The answer rests on the two user indices,
// which must be set before an object enters the world.
struct BareFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const int ka = a->getUserIndex(), kb = b->getUserIndex();
        // The second index is the owning car's number: car 7's body and its four checkers all
        // carry 7 and never pair with each other. Statics and walkers carry -1; without the >= 0
        // test they would count as one owner, and the walkers would fall through the ground.
        if (a->getUserIndex2() >= 0 && a->getUserIndex2() == b->getUserIndex2()) return false;
        const bool staticA = ka == kStaticSolid || ka == kStaticTrigger;
        const bool staticB = kb == kStaticSolid || kb == kStaticTrigger;
        if (staticA && staticB) return false;
        const bool triggers = ka == kStaticTrigger || ka == kKinematicTrigger ||
                              kb == kStaticTrigger || kb == kKinematicTrigger;
        // What is left out here is solid against solid with no dynamic body, such as car against
        // car or car against ground. A car against a volume, or a checker against another car,
        // passes because one side is a trigger.
        return triggers || ka == kDynamic || kb == kDynamic;
    }
};

// The same scene made of raw Bullet objects. The world keeps plain pointers to objects and shapes
// that this class owns, so they must outlive their time in the world.
class BareScene {
  public:
    explicit BareScene(int vehicles)
        : layout_(vehicles),
          dispatcher_(&config_),
          world_(&dispatcher_, &broadphase_, &solver_, &config_),
          carShape_(btVector3(Layout::kCarHalf[0], Layout::kCarHalf[1], Layout::kCarHalf[2])),
          groundShape_(btVector3(20, 0.5f, layout_.laneLength() * 0.5f + 20)),
          volumeShape_(btVector3(1, 1, 1)),
          walkerShape_(0.5f, 1.0f) {
        // Installed before the first object is added, because pairs can be formed as soon as an
        // object enters the broad phase.
        broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
        broadphase_.m_prediction = 1.0f;  // as the engine's world has it
        // Bounds are then refreshed only for active objects. The statics, added asleep, cost
        // nothing here, but whatever moves must be kept active or its bounds go stale.
        world_.setForceUpdateAllAabbs(false);
        world_.setGravity(btVector3(0, -9.81f, 0));
        // One shape per checker kind, shared by all cars.
        for (const auto& c : Layout::kCheckers)
            checkerShapes_.push_back(
                std::make_unique<btBoxShape>(btVector3(c.half[0], c.half[1], c.half[2])));

        AddStatic(groundShape_, btVector3(0, -0.5f, layout_.laneLength() * 0.5f), kStaticSolid);
        for (int i = 0; i < kVolumes; ++i)
            AddStatic(volumeShape_, Layout::volumeCentre(i), kStaticTrigger);
        // Counts on across lanes and is not reset with k: with 10 cars per lane, lane 1 starts at
        // 10. A number used twice would make the filter drop the pairs between two different cars.
        int owner = 0;
        for (int lane = 0; lane < kLanes; ++lane) {
            for (int k = 0; k < layout_.perLane; ++k, ++owner) {
                Car car;
                car.lane = lane;
                car.position =
                    btVector3(Layout::laneX(lane), 0.75f, static_cast<float>(k) * kSpacing);
                // Mass 0 makes Bullet mark the body as static, and the null motion state means its
                // transform is set directly.
                btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &carShape_);
                car.body = std::make_unique<btRigidBody>(info);
                // Swaps static for kinematic. This has to precede addRigidBody, which treats
                // static bodies differently and puts them to sleep.
                car.body->setCollisionFlags(
                    (car.body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                    btCollisionObject::CF_KINEMATIC_OBJECT);
                // A car that fell asleep would no longer have its bounds refreshed while Step goes
                // on moving it.
                car.body->setActivationState(DISABLE_DEACTIVATION);
                car.body->setUserIndex(kKinematicSolid);
                car.body->setUserIndex2(owner);
                car.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), car.position));
                world_.addRigidBody(car.body.get(), btBroadphaseProxy::DefaultFilter,
                                    btBroadphaseProxy::AllFilter);
                for (size_t c = 0; c < checkerShapes_.size(); ++c) {
                    auto o = std::make_unique<btCollisionObject>();
                    o->setCollisionShape(checkerShapes_[c].get());
                    // Without contact response a checker takes part in overlaps but pushes
                    // nothing, as a trigger should.
                    o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
                    o->forceActivationState(DISABLE_DEACTIVATION);
                    o->setUserIndex(kKinematicTrigger);
                    o->setUserIndex2(owner);
                    o->setWorldTransform(
                        btTransform(btQuaternion::getIdentity(), car.position + CheckerOffset(c)));
                    world_.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter,
                                              btBroadphaseProxy::AllFilter);
                    // Moving the unique_ptr, or the whole Car below, leaves the Bullet object
                    // where it is on the heap, so the pointer held by the world stays valid as the
                    // vectors grow.
                    car.checkers.push_back(std::move(o));
                }
                cars_.push_back(std::move(car));
            }
        }
        for (int i = 0; i < 2; ++i) {
            btVector3 inertia(0, 0, 0);
            // Bullet does not work out the inertia from the mass and shape by itself; it has to be
            // passed in.
            walkerShape_.calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &walkerShape_, inertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                                Layout::walkerStart(i) + btVector3(0, 1, 0)));
            body->setAngularFactor(btVector3(0, 0, 0));
            body->setUserIndex(kDynamic);
            body->setUserIndex2(-1);
            world_.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
            walkers_.push_back(std::move(body));
        }
    }

    // Takes the objects out while they still exist. Members are destroyed in reverse order, so the
    // bodies and shapes go before world_, whose destructor would otherwise follow pointers to
    // freed objects.
    ~BareScene() {
        for (auto& w : walkers_) world_.removeRigidBody(w.get());
        for (auto& car : cars_) {
            for (auto& o : car.checkers) world_.removeCollisionObject(o.get());
            world_.removeRigidBody(car.body.get());
        }
        for (auto& o : statics_) world_.removeCollisionObject(o.get());
    }

    // Does by hand what OurScene::Step does, in the same order: cars, walkers, then the physics
    // step.
    void Step() {
        for (auto& car : cars_) {
            car.position.setZ(car.position.z() + Layout::speed(car.lane) * kStep);
            if (car.position.z() > layout_.laneLength())
                car.position.setZ(car.position.z() - layout_.laneLength());
            car.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), car.position));
            // The cars never turn, so adding the offset to the car's position is enough to place a
            // checker.
            for (size_t c = 0; c < car.checkers.size(); ++c)
                car.checkers[c]->setWorldTransform(
                    btTransform(btQuaternion::getIdentity(), car.position + CheckerOffset(c)));
        }
        for (size_t i = 0; i < walkers_.size(); ++i) {
            const btVector3 v = Layout::walkerVelocity(step_, static_cast<int>(i));
            walkers_[i]->setLinearVelocity({v.x(), walkers_[i]->getLinearVelocity().y(), v.z()});
            // Setting a velocity does not wake a sleeping body, so the walkers are woken
            // explicitly.
            walkers_[i]->activate(true);
        }
        // With 0 as the maximum of substeps Bullet advances once by exactly kStep, with no
        // accumulated time and no interpolation.
        world_.stepSimulation(kStep, 0);
        ++step_;
    }

  private:
    struct Car {
        int lane = 0;
        btVector3 position;
        std::unique_ptr<btRigidBody> body;
        std::vector<std::unique_ptr<btCollisionObject>> checkers;
    };

    static btVector3 CheckerOffset(size_t c) {
        const auto& o = Layout::kCheckers[c].offset;
        return {o[0], o[1], o[2]};
    }

    // Takes the shape by reference and stores its address, so callers pass shapes that are members
    // of the scene.
    void AddStatic(btCollisionShape& shape, const btVector3& at, Kind kind) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setCollisionFlags(
            btCollisionObject::CF_STATIC_OBJECT |
            (kind == kStaticTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        // Asleep from the start, so the world skips these when it refreshes bounds.
        o->forceActivationState(ISLAND_SLEEPING);
        // Both tags are set before the object is added, since the filter may read them during the
        // add.
        o->setUserIndex(kind);
        o->setUserIndex2(-1);
        world_.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter,
                                  btBroadphaseProxy::AllFilter);
        statics_.push_back(std::move(o));
    }

    // The order matters: the dispatcher is built from config_, and the world from the dispatcher,
    // broad phase, solver and configuration above it.
    Layout layout_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    BareFilter filter_;
    btBoxShape carShape_;
    btBoxShape groundShape_;
    btBoxShape volumeShape_;
    btCapsuleShape walkerShape_;
    std::vector<std::unique_ptr<btBoxShape>> checkerShapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<Car> cars_;
    std::vector<std::unique_ptr<btRigidBody>> walkers_;
    int step_ = 0;
};

// Both scenes run a second of traffic first, so the pairs are those of a running level.
constexpr int kWarmUpSteps = 60;

// Building the scene and warming it up happen before the loop, so they are not timed. The pair
// count is that of the last step.
void BM_OurStep(benchmark::State& state) {
    OurScene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmUpSteps; ++i) scene.Step();
    for (auto _ : state) scene.Step();
    state.counters["pairs"] = static_cast<double>(scene.pairs());
}

void BM_BareStep(benchmark::State& state) {
    BareScene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmUpSteps; ++i) scene.Step();
    for (auto _ : state) scene.Step();
}

// The two in lock step, each timed on its own: the ratio comes from one run.
void BM_Overhead(benchmark::State& state) {
    // Both start at step 0 and take the same number of steps, so cars and walkers are in matching
    // places whenever the two are compared.
    OurScene ours(static_cast<int>(state.range(0)));
    BareScene bare(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmUpSteps; ++i) {
        ours.Step();
        bare.Step();
    }
    using Clock = std::chrono::steady_clock;
    // Sums over all iterations, so the ratio is one of total times and a single slow step weighs
    // only by its length.
    std::chrono::duration<double> oursTime{0}, bareTime{0};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours.Step();
        // One reading ends the first interval and starts the second. The benchmark's own time
        // column covers both steps together; the counters separate them.
        const auto t1 = Clock::now();
        bare.Step();
        const auto t2 = Clock::now();
        oursTime += t1 - t0;
        bareTime += t2 - t1;
    }
    const double steps = static_cast<double>(state.iterations());
    // Seconds per step turned into microseconds: 0.25 s over 1000 steps gives 250.
    state.counters["ours_us"] = oursTime.count() / steps * 1e6;
    state.counters["bare_us"] = bareTime.count() / steps * 1e6;
    state.counters["ratio"] = oursTime.count() / bareTime.count();
    state.counters["pairs"] = static_cast<double>(ours.pairs());
}

// The argument is the vehicle count: 10 or 100 per lane, with 160 or 1600 checkers. Volumes and
// walkers stay the same in number.
BENCHMARK(BM_OurStep)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStep)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Overhead)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rc
