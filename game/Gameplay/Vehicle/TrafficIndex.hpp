#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/physics/Bounds.hpp"

namespace rc {

class Collider;
class Rigidbody;

// The colliders a level's side checkers are sampled against (its traffic), with their world
// boxes. Every vehicle closing in on a slower one samples its neighbouring lanes at every
// physics step, so the boxes are taken once per step and kept in order along +z, and filed
// by bands across x: a sample then looks only at the few within its reach in its own lane,
// and the cost grows with the traffic rather than with its square.
//
// Within one physics step the boxes are those of the step's start, as the trigger contacts
// of the step are; outside a step they are taken afresh on every use.
class TrafficIndex {
  public:
    struct Entry {
        Collider* collider;  // none while it is out of the world
        // The box's corners and the collider's layer, taken once a step: a sample in dense
        // traffic compares with several boxes.
        Vec3 min, max;
        int layer;
        uint32_t index;  // the collider's place among those given
        // What the front checkers' watch asks of a box it meets, taken with the box: the body
        // it moves with, its place in the physics world's pair order, and whether its node is
        // turned (its bounds are then more than the box).
        const Rigidbody* body;
        uint32_t contactId;
        bool turned;
    };

    TrafficIndex() = default;
    explicit TrafficIndex(std::vector<Ref<Collider>> colliders);

    // Takes these colliders instead; their boxes are taken at the next refresh.
    void Assign(std::vector<Ref<Collider>> colliders);
    // Changes whenever the colliders were assigned anew: places name other colliders then.
    uint64_t assignment() const { return assignment_; }
    size_t size() const { return colliders_.size(); }

    // The entries in the world whose boxes may reach the box [lo, hi] across x and along z,
    // and possibly a few more, each once and in order of their near ends along z (ties in
    // the order the colliders were given); destroyed and disabled colliders and inactive
    // nodes are left out.
    template <class F>
    void ForEachNear(const Vec3& lo, const Vec3& hi, F&& f) {
        if (slots_.empty()) return;
        const int first = BandOf(lo.x), last = BandOf(hi.x);
        if (first == last) {
            for (const Slot *s = FirstNear(first, lo.z), *end = BandEnd(first);
                 s != end && s->minZ <= hi.z; ++s)
                f(boxes_[s->index]);
            return;
        }
        Gather(first, last, lo.z, hi.z);
        for (const Slot& s : found_) f(boxes_[s.index]);
    }

    // The entry at this place among the colliders given, as the last refresh took it.
    const Entry& entryAt(uint32_t index) const { return boxes_[index]; }
    // The handle to the collider at this place among those given.
    const Ref<Collider>& colliderAt(uint32_t index) const { return colliders_[index]; }

    // Lanes `spacing` apart across x, one of them centred on `centre`: the bands are then
    // the lanes, so a vehicle keeping to its lane and the checkers over one lane each lie in
    // one band. Without it the bands are a car's width from the leftmost box.
    void SetLanes(float centre, float spacing);

    // Takes the boxes unless they are the current step's already; returns a number that
    // changes whenever they were taken again. Call it before ForEachNear.
    uint64_t Refresh();

  private:
    // An entry filed in a band, with its box's near end along z and its rank in that order.
    struct Slot {
        float minZ;
        uint32_t rank;
        uint32_t index;
    };

    int BandOf(float x) const {
        const float at = (x - bandOrigin_) * bandScale_;
        if (!(at >= 1.0f)) return 0;  // and a position that is not a number
        if (at >= static_cast<float>(bandCount_ - 1)) return bandCount_ - 1;
        return static_cast<int>(at);
    }
    const Slot* FirstNear(int band, float zMin) const;
    const Slot* BandEnd(int band) const {
        return slots_.data() + bandStart_[static_cast<size_t>(band) + 1];
    }
    // Fills found_ with the slots near [zMin, zMax] in bands first..last, each entry once.
    void Gather(int first, int last, float zMin, float zMax);

    std::vector<Ref<Collider>> colliders_;
    std::vector<Entry> boxes_;  // by place among the colliders
    // Every collider's place, by its box's near end along z at the last refresh (colliders
    // out of the world last): traffic keeps its order from step to step, so each refresh
    // starts from the last order and has little to sort.
    std::vector<uint32_t> order_;
    std::vector<float> nearZ_;  // by place, the sort's key
    // Bands of equal width across x, from bandOrigin_; each entry is filed in every band
    // its box reaches, a band's slots in order along z.
    float bandOrigin_ = 0, bandWidth_ = 1;
    float bandScale_ = 1;                     // 1 / bandWidth_: bands are found by multiplying
    float laneCentre_ = 0, laneSpacing_ = 0;  // no lanes while the spacing is 0
    int bandCount_ = 1;
    std::vector<uint32_t> bandStart_;  // a band's first slot; one more for the end
    std::vector<uint32_t> fill_;       // while filing: a band's next free slot
    std::vector<Slot> slots_;
    // By slot: the farthest end along z of the band's boxes up to that slot.
    std::vector<float> reach_;
    std::vector<Slot> found_;
    // The physics step the entries were taken at.
    const void* engine_ = nullptr;
    int64_t frame_ = -1;
    double fixedTime_ = -1;
    uint64_t generation_ = 0;
    uint64_t assignment_ = 0;
};

// Whether two world boxes overlap as trigger boxes do: every axis must meet, and at most one
// may meet only at a shared face (two touching axes are an edge, three a corner).
inline bool BoxesMeet(const Vec3& alo, const Vec3& ahi, const Vec3& blo, const Vec3& bhi) {
    // Most boxes a sample looks at are ahead or behind: z first.
    if (alo.z > bhi.z || blo.z > ahi.z || alo.x > bhi.x || blo.x > ahi.x || alo.y > bhi.y ||
        blo.y > ahi.y)
        return false;
    const int touching = int{alo.x == bhi.x || blo.x == ahi.x} +
                         int{alo.y == bhi.y || blo.y == ahi.y} +
                         int{alo.z == bhi.z || blo.z == ahi.z};
    return touching <= 1;
}

}  // namespace rc
