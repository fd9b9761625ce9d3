#include "game/Gameplay/Vehicle/ColliderOverlapChecker.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/Gameplay/Vehicle/TrafficIndex.hpp"

namespace rc {

void ColliderOverlapChecker::DeclareFields(FieldList<ColliderOverlapChecker>& f) {
    f.Add("checkLayerMask", &ColliderOverlapChecker::checkLayerMask);
}

void ColliderOverlapChecker::Awake() {
    m_OverlapColliders.clear();
    if (!GetComponent<Rigidbody>()) node().AddComponent<Rigidbody>()->setIsKinematic(true);
}

void ColliderOverlapChecker::Update() {
    if (std::erase_if(m_OverlapColliders, [](const Ref<Collider>& c) { return !c; }) > 0)
        m_ListIsFound = false;
}

void ColliderOverlapChecker::OnTriggerEnter(Collider& other) {
    // Layers are 0..31, so the shift stays inside the mask.
    if (((static_cast<unsigned>(checkLayerMask) >> other.node().layer()) & 1u) == 0) return;
    const auto listed = [&](const Ref<Collider>& c) { return c == &other; };
    if (std::ranges::any_of(m_OverlapColliders, listed)) return;
    m_OverlapColliders.emplace_back(&other);
    m_ListIsFound = false;
}

void ColliderOverlapChecker::Sample(TrafficIndex& traffic) {
    // Neither the volume nor the traffic moves within a physics step: once a step is enough.
    const uint64_t generation = traffic.Refresh();
    if (&traffic == m_SampledFrom && generation == m_SampledGeneration) return;
    // What was found in other traffic is known by places in that one.
    if (&traffic != m_SampledFrom || traffic.assignment() != m_SampledAssignment)
        m_ListIsFound = false;
    m_SampledFrom = &traffic;
    m_SampledAssignment = traffic.assignment();
    m_SampledGeneration = generation;
    BoxCollider* box = VolumeBox();
    if (!box) {
        m_OverlapColliders.clear();
        m_ListIsFound = false;
        return;
    }
    const Bounds volume = box->volume();
    const Vec3 lo = volume.min(), hi = volume.max();
    // Traffic is on one or two layers: the mask and the matrix are asked once per layer met.
    int knownLayer = -1;
    bool knownWatched = false;
    m_Finding.clear();
    traffic.ForEachNear(lo, hi, [&](const TrafficIndex::Entry& e) {
        if (e.collider == box || !BoxesMeet(lo, hi, e.min, e.max)) return;
        if (e.layer != knownLayer) {
            knownLayer = e.layer;
            knownWatched = Watches(e.layer);
        }
        if (knownWatched) m_Finding.push_back(e.index);
    });
    if (m_ListIsFound && m_Finding == m_Found) return;
    m_Found.swap(m_Finding);
    m_OverlapColliders.clear();
    for (const uint32_t i : m_Found) m_OverlapColliders.push_back(traffic.colliderAt(i));
    m_ListIsFound = true;
}

bool ColliderOverlapChecker::Occupied(TrafficIndex& traffic) {
    const uint64_t generation = traffic.Refresh();
    // Asked again within the step (a vehicle with two ahead): the traffic has not moved.
    if (&traffic == m_OccupiedIn && generation == m_OccupiedGeneration) return true;
    BoxCollider* box = m_ListIsFound && !m_Found.empty() && &traffic == m_SampledFrom &&
                               traffic.assignment() == m_SampledAssignment &&
                               generation != m_SampledGeneration
                           ? VolumeBox()
                           : nullptr;
    if (box) {
        const Bounds volume = box->volume();
        const Vec3 lo = volume.min(), hi = volume.max();
        for (const uint32_t i : m_Found) {
            const TrafficIndex::Entry& e = traffic.entryAt(i);
            if (e.collider && e.collider != box && BoxesMeet(lo, hi, e.min, e.max) &&
                Watches(e.layer)) {
                m_OccupiedIn = &traffic;
                m_OccupiedGeneration = generation;
                return true;
            }
        }
    }
    Sample(traffic);
    return !m_OverlapColliders.empty();
}

BoxCollider* ColliderOverlapChecker::VolumeBox() {
    // A vehicle stuck behind a slower one samples at every step, and in dense traffic most
    // are: the volume's box is looked up again only when the one found last has gone.
    BoxCollider* box = m_Box.get();
    if (!box || &box->node() != &node()) {
        box = GetComponent<BoxCollider>();
        m_Box = box;
    }
    return box;
}

bool ColliderOverlapChecker::Watches(int layer) const {
    return ((static_cast<unsigned>(checkLayerMask) >> layer) & 1u) != 0 &&
           !Physics::GetIgnoreLayerCollision(node().layer(), layer);
}

void ColliderOverlapChecker::OnTriggerExit(Collider& other) {
    if (std::erase_if(m_OverlapColliders, [&](const Ref<Collider>& c) { return c == &other; }) > 0)
        m_ListIsFound = false;
}

}  // namespace rc
