#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/ContactTracker.hpp"
#include "game/Gameplay/Vehicle/TrafficIndex.hpp"

namespace rc {

class BoxCollider;
class Collider;
class ColliderTrigger;
class Node;
class Rigidbody;
class Vehicle;

// A level's traffic as its vehicles' checkers see it: the index their side checkers are
// sampled against, and the watch over their front checkers.
//
// A vehicle in a jam holds the vehicle ahead in its front checker at every physics step, and
// in dense traffic most vehicles are in one. As pairs of the physics world those boxes cost
// the broad phase, the narrow phase and the contact bookkeeping at every step, a cost that
// grows with the square of the traffic. So the watch stands in for the world: right after
// each physics step it samples every front checker against the index and tells the checker's
// trigger what the world would have told it: a vehicle met at this step and at the last one
// stays, one met first enters, one no longer met exits; the exits first, then the others in
// the world's pair order, so every reaction, and every random draw one makes, comes as it
// would from the world.
//
// While the level runs a watched checker is out of the world: its reaction acts only on
// vehicles, and on the player only once the level has ended. Then it joins the world with the
// traffic's layers left out (Collider::excludeLayers) and meets the player there.
//
// The world would also tell a vehicle's body of the checkers it is in; nothing on a vehicle
// listens to that, and the watch takes over only while that holds and the traffic is made of
// boxes.
class TrafficWatch final : public EngineSystem, public std::enable_shared_from_this<TrafficWatch> {
  public:
    // The traffic is what the level holds under `lanes` on the car layers. Without an engine
    // nothing is watched: the front checkers stay whole in the world.
    TrafficWatch(Engine* engine, const Node* lanes);
    ~TrafficWatch() override;
    TrafficWatch(const TrafficWatch&) = delete;
    TrafficWatch& operator=(const TrafficWatch&) = delete;

    // The traffic, gathered when first asked, and again when a vehicle that is not among it
    // is watched.
    TrafficIndex& traffic();

    // Takes the vehicle's front checker (its box and the trigger that reacts) under watch.
    // A checker whose vehicle has something else listening to trigger contacts is left to
    // the world.
    void Watch(Vehicle& vehicle, BoxCollider& front, ColliderTrigger& trigger);

    // Whether the front checkers' pairs with the traffic come from the watch (and the
    // checkers are out of the world until the level ends).
    bool watching();

    void FixedStep(float dt) override;

  private:
    // A collider of the traffic met by a front checker, by its place in the index; `key` is
    // where the world would tell the pair (the collider's registration id, then the checker's
    // watch order), `kind` what contacts::Diff compares.
    struct Met {
        uint64_t key;
        uint32_t index;
        PairKind kind;
    };
    struct Watched {
        Ref<Vehicle> vehicle;
        Ref<BoxCollider> box;
        Ref<ColliderTrigger> trigger;
        Ref<Rigidbody> body;    // the body the checker moves with
        uint32_t order;         // when it was watched
        std::vector<Met> seen;  // at the last step
    };
    struct Event {
        uint64_t key;
        ContactPhase phase;
        uint32_t watched;
        uint32_t index;
    };

    void Gather();
    // Whether the vehicle's colliders on the car layers are among the traffic.
    bool Holds(const Node& vehicle) const;
    // Files the traffic by the level's lanes.
    void SetLanes();
    // Whether the world's rules would let the watch stand in for it over this traffic.
    bool CanWatch() const;
    // Puts the checkers in the world or out of it, as watched or not.
    void SetWatched(bool watched);
    void Place(BoxCollider& box, bool watched) const;
    void Sample(uint32_t watched);
    void Tell(const Event& e);

    Engine* engine_;
    Ref<Node> lanes_;
    TrafficIndex traffic_;
    std::unordered_set<const Collider*> members_;  // the traffic's colliders
    bool gathered_ = false;
    bool watching_ = false;
    bool ended_ = false;  // the level has ended: the checkers meet the player in the world
    uint32_t watchOrder_ = 0;
    int mask_ = 0;  // the car layers: the traffic's, and those the front checkers exclude
    std::vector<Watched> watched_;
    // Reused from step to step.
    std::vector<Met> now_;
    std::vector<Event> exits_, touches_;
};

}  // namespace rc
