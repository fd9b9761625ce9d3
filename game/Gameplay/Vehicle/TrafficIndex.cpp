#include "game/Gameplay/Vehicle/TrafficIndex.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/core/Engine.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace rc {

namespace {

// About a car's width: a car reaches one or two bands and a lane's side checker one, so a
// sample looks at its own lane's traffic and a little of the next. A level much wider than
// its lanes gets wider bands rather than many empty ones.
constexpr float kBandWidth = 4.0f;
constexpr float kMaxBands = 64.0f;

// A sort along z that puts a box whose near end is not a number last, with the
// colliders out of the world.
float SortKey(float z) {
    return std::isnan(z) ? std::numeric_limits<float>::infinity() : z;
}

}  // namespace

TrafficIndex::TrafficIndex(std::vector<Ref<Collider>> colliders) {
    Assign(std::move(colliders));
}

void TrafficIndex::Assign(std::vector<Ref<Collider>> colliders) {
    colliders_ = std::move(colliders);
    order_.resize(colliders_.size());
    std::iota(order_.begin(), order_.end(), 0u);
    ++assignment_;
    // Taken again at the next refresh, even within this step.
    engine_ = nullptr;
    frame_ = -1;
}

uint64_t TrafficIndex::Refresh() {
    Engine* engine = Engine::current();
    const bool inStep = engine && engine->time().inFixedStep;
    if (inStep && engine == engine_ && engine->time().frameCount == frame_ &&
        engine->time().fixedTime == fixedTime_)
        return generation_;
    ++generation_;
    engine_ = inStep ? engine : nullptr;
    frame_ = inStep ? engine->time().frameCount : -1;
    fixedTime_ = inStep ? engine->time().fixedTime : -1;

    const auto n = static_cast<uint32_t>(colliders_.size());
    boxes_.resize(n);
    nearZ_.resize(n);
    float xMin = std::numeric_limits<float>::infinity();
    float xMax = -xMin;
    for (uint32_t i = 0; i < n; ++i) {
        Collider* c = colliders_[i].get();
        Entry& e = boxes_[i];
        if (!c || !c->isActiveAndEnabled()) {
            e.collider = nullptr;
            nearZ_[i] = std::numeric_limits<float>::infinity();
            continue;
        }
        const Bounds b = c->bounds();
        const Node& n = c->node();
        e = {c,
             b.min(),
             b.max(),
             n.layer(),
             i,
             c->attachedRigidbody(),
             PhysicsWorld::ContactId(*c),
             !(n.rotation() == Quat::identity())};
        nearZ_[i] = SortKey(e.min.z);
        if (std::isfinite(e.min.x)) xMin = std::min(xMin, e.min.x);
        if (std::isfinite(e.max.x)) xMax = std::max(xMax, e.max.x);
    }
    // By the near end, ties in the order the colliders were given: the order a stable sort of
    // the given list would make, reached from the last one in a pass or two.
    const auto before = [this](uint32_t a, uint32_t b) {
        return nearZ_[a] < nearZ_[b] || (nearZ_[a] == nearZ_[b] && a < b);
    };
    size_t shifts = 0;
    for (uint32_t i = 1; i < n; ++i) {
        const uint32_t v = order_[i];
        uint32_t j = i;
        for (; j > 0 && before(v, order_[j - 1]); --j) order_[j] = order_[j - 1];
        order_[j] = v;
        shifts += i - j;
        // Traffic that was shuffled (the first refresh, a level rearranged) is sorted outright.
        if (shifts > 8 * static_cast<size_t>(n)) {
            std::sort(order_.begin(), order_.end(), before);
            break;
        }
    }

    // The bands, filed by counting: each band's slots keep the order along z.
    bandOrigin_ = xMin <= xMax ? xMin : 0.0f;
    bandWidth_ = kBandWidth;
    if (laneSpacing_ > 0 && xMin <= xMax) {
        // From the lane edge at or left of the leftmost box.
        bandWidth_ = laneSpacing_;
        const float lanesLeft = std::floor((xMin - laneCentre_) / laneSpacing_ + 0.5f);
        bandOrigin_ = laneCentre_ + (lanesLeft - 0.5f) * laneSpacing_;
    }
    const float span = xMin <= xMax ? xMax - bandOrigin_ : 0.0f;
    bandWidth_ = std::max(bandWidth_, span / kMaxBands);
    bandScale_ = 1.0f / bandWidth_;
    bandCount_ = std::min(static_cast<int>(span * bandScale_), static_cast<int>(kMaxBands)) + 1;
    bandStart_.assign(static_cast<size_t>(bandCount_) + 1, 0);
    for (const Entry& e : boxes_)
        if (e.collider)
            for (int b = BandOf(e.min.x), last = BandOf(e.max.x); b <= last; ++b)
                ++bandStart_[static_cast<size_t>(b) + 1];
    std::partial_sum(bandStart_.begin(), bandStart_.end(), bandStart_.begin());
    slots_.resize(bandStart_.back());
    fill_.assign(bandStart_.begin(), bandStart_.end() - 1);
    for (uint32_t rank = 0; rank < n; ++rank) {
        const Entry& e = boxes_[order_[rank]];
        if (!e.collider) continue;
        for (int b = BandOf(e.min.x), last = BandOf(e.max.x); b <= last; ++b)
            slots_[fill_[static_cast<size_t>(b)]++] = {e.min.z, rank, e.index};
    }
    // How far along z each band reaches up to each of its slots.
    reach_.resize(slots_.size());
    for (int b = 0; b < bandCount_; ++b) {
        float reach = -std::numeric_limits<float>::infinity();
        for (uint32_t i = bandStart_[static_cast<size_t>(b)];
             i < bandStart_[static_cast<size_t>(b) + 1]; ++i) {
            // A far end that is not a number reaches everywhere, as a sort by it would not.
            const float z = boxes_[slots_[i].index].max.z;
            reach = std::isnan(z) ? std::numeric_limits<float>::infinity() : std::max(reach, z);
            reach_[i] = reach;
        }
    }
    return generation_;
}

void TrafficIndex::SetLanes(float centre, float spacing) {
    const bool usable = std::isfinite(centre) && std::isfinite(spacing) && spacing > 0;
    laneCentre_ = usable ? centre : 0.0f;
    laneSpacing_ = usable ? spacing : 0.0f;
    // Filed anew at the next refresh, even within this step.
    engine_ = nullptr;
    frame_ = -1;
}

const TrafficIndex::Slot* TrafficIndex::FirstNear(int band, float zMin) const {
    // The boxes before the first slot whose band reaches zMin all end short of it.
    const size_t begin = bandStart_[static_cast<size_t>(band)];
    const size_t end = bandStart_[static_cast<size_t>(band) + 1];
    const auto first = std::lower_bound(reach_.begin() + static_cast<ptrdiff_t>(begin),
                                        reach_.begin() + static_cast<ptrdiff_t>(end), zMin);
    return slots_.data() + (first - reach_.begin());
}

void TrafficIndex::Gather(int first, int last, float zMin, float zMax) {
    found_.clear();
    for (int band = first; band <= last; ++band) {
        for (const Slot *s = FirstNear(band, zMin), *end = BandEnd(band);
             s != end && s->minZ <= zMax; ++s) {
            // A box filed in several of these bands is taken in the first of them.
            if (std::max(BandOf(boxes_[s->index].min.x), first) == band) found_.push_back(*s);
        }
    }
    std::sort(found_.begin(), found_.end(),
              [](const Slot& a, const Slot& b) { return a.rank < b.rank; });
}

}  // namespace rc
