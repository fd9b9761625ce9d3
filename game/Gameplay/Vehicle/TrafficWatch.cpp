#include "game/Gameplay/Vehicle/TrafficWatch.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/core/Guard.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/TypeInfo.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Role/ColliderTrigger.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"

namespace rc {

namespace {

// Whether anything on the node, or on the node of the body the collider moves with, hears
// trigger contacts.
bool HearsTriggers(const Collider& c) {
    if (c.node().componentCallIns() & kCallTriggers) return true;
    const Rigidbody* body = c.attachedRigidbody();
    return body && (body->node().componentCallIns() & kCallTriggers) != 0;
}

bool Turned(const Node& n) {
    return !(n.rotation() == Quat::identity());
}

}  // namespace

TrafficWatch::TrafficWatch(Engine* engine, const Node* lanes)
    : engine_(engine),
      lanes_(const_cast<Node*>(lanes)),
      mask_(rc::MBattleController::layerCarMask()) {
    if (engine_) engine_->AddSystem(this);
}

TrafficWatch::~TrafficWatch() {
    if (engine_) engine_->RemoveSystem(this);
}

TrafficIndex& TrafficWatch::traffic() {
    if (!gathered_) Gather();
    return traffic_;
}

bool TrafficWatch::watching() {
    if (!gathered_) Gather();
    return watching_;
}

void TrafficWatch::Gather() {
    gathered_ = true;
    std::vector<Ref<Collider>> colliders;
    if (const Node* lanes = lanes_.get()) {
        const auto mask = static_cast<unsigned>(mask_);
        for (Collider* c : lanes->GetComponentsInChildren<Collider>(true))
            if ((mask >> c->node().layer()) & 1u) colliders.emplace_back(c);
    }
    // What the checkers met is known by places among the old traffic: a vehicle that joined
    // later moves the others. Those no longer among the traffic are forgotten.
    std::vector<Ref<Collider>> before;
    for (uint32_t i = 0; i < traffic_.size(); ++i) before.push_back(traffic_.colliderAt(i));
    members_.clear();
    for (const Ref<Collider>& c : colliders) members_.insert(c.get());
    traffic_.Assign(std::move(colliders));
    SetLanes();
    if (!before.empty()) {
        std::unordered_map<const Collider*, uint32_t> place;
        for (uint32_t i = 0; i < traffic_.size(); ++i)
            place.emplace(traffic_.colliderAt(i).get(), i);
        for (Watched& w : watched_)
            std::erase_if(w.seen, [&](Met& m) {
                const auto at = place.find(before[m.index].get());
                if (at == place.end() || !at->first) return true;
                m.index = at->second;
                return false;
            });
    }
    watching_ = engine_ && mask_ != 0 && CanWatch();
    SetWatched(watching_);
}

void TrafficWatch::SetLanes() {
    // The lanes' positions across x; their spacing is the least gap between two of them.
    std::vector<float> xs;
    if (const Node* lanes = lanes_.get())
        for (const Road* road : lanes->GetComponentsInChildren<Road>(true))
            xs.push_back(road->node().position().x);
    std::sort(xs.begin(), xs.end());
    float spacing = 0;
    for (size_t i = 1; i < xs.size(); ++i)
        if (const float gap = xs[i] - xs[i - 1]; gap > 0 && (spacing == 0 || gap < spacing))
            spacing = gap;
    traffic_.SetLanes(xs.empty() ? 0.0f : xs.front(), spacing);
}

bool TrafficWatch::CanWatch() const {
    for (uint32_t i = 0; i < traffic_.size(); ++i) {
        const Collider* c = traffic_.colliderAt(i).get();
        if (c && (!dynamic_cast<const BoxCollider*>(c) || HearsTriggers(*c))) return false;
    }
    return true;
}

void TrafficWatch::SetWatched(bool watched) {
    for (Watched& w : watched_) {
        if (!watched) w.seen.clear();
        if (BoxCollider* box = w.box.get()) Place(*box, watched);
    }
}

void TrafficWatch::Place(BoxCollider& box, bool watched) const {
    // A watched checker leaves the traffic's layers to the watch. Until the level ends it has
    // nothing else to meet in the world (the player counts only then): it is kept out of it.
    box.setExcludeLayers(watched ? mask_ : 0);
    box.setEnabled(!watched || ended_);
}

void TrafficWatch::Watch(Vehicle& vehicle, BoxCollider& front, ColliderTrigger& trigger) {
    // The world tells the checker's node and its body's node alike; the trigger must be all
    // that listens there.
    for (const auto& c : front.node().components())
        if (c.get() != &trigger && (c->GetType().callIns() & kCallTriggers)) return;
    Rigidbody* body = front.attachedRigidbody();
    if (body && &body->node() != &front.node() && (body->node().componentCallIns() & kCallTriggers))
        return;
    watched_.push_back({Ref<Vehicle>(&vehicle),
                        Ref<BoxCollider>(&front),
                        Ref<ColliderTrigger>(&trigger),
                        Ref<Rigidbody>(body),
                        ++watchOrder_,
                        {}});
    // Decided now, before the world's next step, so that no step has the pairs from both or
    // from neither. A level's vehicles start together and the first of them gathers them
    // all; one that came later is gathered with the others again.
    if (!gathered_ || !Holds(vehicle.node()))
        Gather();
    else
        Place(front, watching_);
}

bool TrafficWatch::Holds(const Node& vehicle) const {
    const auto mask = static_cast<unsigned>(mask_);
    for (const Collider* c : vehicle.GetComponentsInChildren<Collider>(true))
        if (((mask >> c->node().layer()) & 1u) && !members_.contains(c)) return false;
    return true;
}

void TrafficWatch::FixedStep(float /*dt*/) {
    if (watched_.empty()) return;
    // A reaction may destroy the last vehicle holding the watch.
    const std::shared_ptr<TrafficWatch> keep = shared_from_this();
    std::erase_if(watched_, [](const Watched& w) { return !w.vehicle || !w.box || !w.trigger; });
    if (watched_.empty() || !watching()) return;
    if (!ended_) {
        MBattleController* controller = watched_.front().vehicle->mBattleController();
        if (controller && controller->gameEnd()) {
            ended_ = true;
            SetWatched(true);
        }
    }
    traffic_.Refresh();
    exits_.clear();
    touches_.clear();
    for (uint32_t w = 0; w < watched_.size(); ++w) Sample(w);
    const auto byKey = [](const Event& a, const Event& b) { return a.key < b.key; };
    std::sort(exits_.begin(), exits_.end(), byKey);
    std::sort(touches_.begin(), touches_.end(), byKey);
    for (const Event& e : exits_) Tell(e);
    for (const Event& e : touches_) Tell(e);
}

void TrafficWatch::Sample(uint32_t watched) {
    Watched& w = watched_[watched];
    BoxCollider& box = *w.box;
    now_.clear();
    // A checker of a vehicle out of the scene meets nothing: its pairs are gone without a
    // word to it, as the world's would be. It moves with its vehicle's body, which never
    // meets it; one of no body meets only boxes that have one.
    if (!box.node().activeInHierarchy()) {
        w.seen.clear();
        return;
    }
    const Rigidbody* own = w.body.get();
    if (own && !own->isActiveAndEnabled()) own = nullptr;
    const Bounds volume = box.volume();
    const Vec3 lo = volume.min(), hi = volume.max();
    const int layer = box.node().layer();
    const bool turned = Turned(box.node());
    int knownLayer = -1;
    bool knownMeets = false;
    traffic_.ForEachNear(lo, hi, [&](const TrafficIndex::Entry& e) {
        if (!BoxesMeet(lo, hi, e.min, e.max)) return;
        if (e.layer != knownLayer) {
            knownLayer = e.layer;
            knownMeets = ((static_cast<unsigned>(mask_) >> e.layer) & 1u) != 0 &&
                         !Physics::GetIgnoreLayerCollision(layer, e.layer);
        }
        // The world's rules: the matrix, and never two colliders of one body.
        if (!knownMeets || e.body == own || e.contactId == 0) return;
        if ((turned || e.turned) && !box.Overlaps(static_cast<BoxCollider&>(*e.collider))) return;
        // The world told such pairs by the ids the two got as they joined it, lower first:
        // the traffic's bodies join with the level, the checkers after them as the vehicles
        // start, in the order they are watched.
        now_.push_back({uint64_t{e.contactId} << 32 | w.order, e.index, PairKind::Trigger});
    });
    std::sort(now_.begin(), now_.end(), [](const Met& a, const Met& b) { return a.key < b.key; });
    contacts::Diff(
        w.seen, now_,
        [&](const Met& gone) {
            exits_.push_back({gone.key, ContactPhase::Exit, watched, gone.index});
        },
        [&](ContactPhase phase, uint32_t place) {
            touches_.push_back({now_[place].key, phase, watched, now_[place].index});
        });
    w.seen.swap(now_);
}

void TrafficWatch::Tell(const Event& e) {
    // Looked up again: an earlier call-in may have added a vehicle to the watch, or taken
    // either side out of the world.
    const Watched& w = watched_[e.watched];
    ColliderTrigger* trigger = w.trigger.get();
    BoxCollider* box = w.box.get();
    Collider* other = traffic_.colliderAt(e.index).get();
    if (!trigger || !box || !other || !box->node().activeInHierarchy()) return;
    // The other one may have left the world since, or left and come back.
    if (e.phase != ContactPhase::Exit && PhysicsWorld::ContactId(*other) != e.key >> 32) return;
    static constexpr const char* kNames[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    const char* name = kNames[static_cast<size_t>(e.phase)];
    Guarded([&] { return std::string(name) + " of " + trigger->GetType().name(); },
            [&] {
                switch (e.phase) {
                    case ContactPhase::Enter:
                        trigger->OnTriggerEnter(*other);
                        break;
                    case ContactPhase::Stay:
                        trigger->OnTriggerStay(*other);
                        break;
                    case ContactPhase::Exit:
                        trigger->OnTriggerExit(*other);
                        break;
                }
            });
}

}  // namespace rc
