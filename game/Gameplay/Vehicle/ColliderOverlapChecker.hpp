#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace rc {

class BoxCollider;
class Collider;
class TrafficIndex;

// Keeps the list of colliders on the watched layers that are inside its node's trigger
// volume: a vehicle asks it whether the neighbouring lane is free.
//
// The list follows the volume's trigger contacts, or, for a volume read only now and then
// among much traffic, is taken when asked (Sample): the box collider is then disabled and
// only describes the volume, so the physics world never pairs it with what passes by.
class ColliderOverlapChecker : public Component {
    RC_COMPONENT(ColliderOverlapChecker, Component)

  public:
    static void DeclareFields(FieldList<ColliderOverlapChecker>& f);

    const std::vector<Ref<Collider>>& overlapColliders() const { return m_OverlapColliders; }
    int overlapCollidersCount() const { return static_cast<int>(m_OverlapColliders.size()); }

    // A trigger volume reports static things only when it has a body of its own.
    void Awake() override;
    // Destroyed colliders never report leaving, so they are dropped here.
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Replaces the list with the colliders of `traffic` inside the node's box collider, as the
    // volume's trigger contacts would list them: colliders in the world, on the watched
    // layers, on layers the collision matrix lets meet the volume's, whose boxes overlap it
    // (boxes meeting face to face count; along an edge or at a corner they do not). Boxes are
    // compared by their world bounds, which is exact while neither is turned, as traffic on
    // lanes along +z never is. Without a box collider on the node the list is emptied.
    void Sample(TrafficIndex& traffic);
    // Whether a sample would find anything now. What the last sample found is looked at
    // first: a lane beside a queue stays busy with the same vehicle for many steps, and one
    // of them still inside settles it without a search. The list is then left as the last
    // sample made it.
    bool Occupied(TrafficIndex& traffic);

    int checkLayerMask = 0;

  private:
    // The volume's box, looked up again when the one found last has gone; null without one.
    BoxCollider* VolumeBox();
    // Whether a collider on this layer is one the checker lists.
    bool Watches(int layer) const;

    std::vector<Ref<Collider>> m_OverlapColliders;
    Ref<BoxCollider> m_Box;  // the volume's box as Sample found it last
    // What the last Sample found, by place among the traffic, and whether the list is
    // still just that: a stuck vehicle finds the same few each step, and the list is then
    // left as it is.
    std::vector<uint32_t> m_Found, m_Finding;
    bool m_ListIsFound = false;
    // The traffic of the last Sample, its boxes' generation and its colliders' assignment.
    const TrafficIndex* m_SampledFrom = nullptr;
    uint64_t m_SampledGeneration = 0;
    uint64_t m_SampledAssignment = 0;
    // The traffic and generation a look at what was found last said occupied.
    const TrafficIndex* m_OccupiedIn = nullptr;
    uint64_t m_OccupiedGeneration = 0;
};

}  // namespace rc
