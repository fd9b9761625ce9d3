#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/physics/Bounds.hpp"

namespace rc {

class Collider;

// The colliders a level's side checkers are sampled against (its traffic), with their world
// boxes. Every vehicle closing in on a slower one samples its neighbouring lanes at every
// physics step, so the boxes are taken once per step and kept in order along +z: a sample
// then looks only at the few within its reach, and the cost grows with the traffic rather
// than with its square.
//
// Within one physics step the boxes are those of the step's start, as the trigger contacts
// of the step are; outside a step they are taken afresh on every use.
class TrafficIndex {
  public:
    struct Entry {
        Collider* collider;
        Bounds bounds;
        // The box's corners, worked out once a step: a sample in dense traffic compares with
        // a dozen boxes.
        Vec3 min, max;
    };

    explicit TrafficIndex(std::vector<Ref<Collider>> colliders);

    // The entries in the world whose boxes may reach z in [zMin, zMax], and possibly a
    // few more; destroyed and disabled colliders and inactive nodes are left out.
    template <class F>
    void ForEachNear(float zMin, float zMax, F&& f) {
        auto it = LowerBound(zMin - maxLength_);
        for (; it != entries_.end() && it->min.z <= zMax; ++it) f(*it);
    }

    size_t size() const { return colliders_.size(); }

    // Takes the boxes unless they are the current step's already; returns a number that
    // changes whenever they were taken again. Call it before ForEachNear.
    uint64_t Refresh();

  private:
    std::vector<Entry>::const_iterator LowerBound(float zMin) const;

    std::vector<Ref<Collider>> colliders_;
    std::vector<Entry> entries_;  // by their boxes' near end along z
    float maxLength_ = 0;         // the longest box along z among the entries
    // The physics step the entries were taken at.
    const void* engine_ = nullptr;
    int64_t frame_ = -1;
    double fixedTime_ = -1;
    uint64_t generation_ = 0;
};

}  // namespace rc
