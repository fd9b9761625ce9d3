#include "game/Gameplay/Vehicle/TrafficIndex.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/physics/Collider.hpp"

namespace rc {

TrafficIndex::TrafficIndex(std::vector<Ref<Collider>> colliders)
    : colliders_(std::move(colliders)) {}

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

    entries_.clear();
    maxLength_ = 0;
    for (const Ref<Collider>& ref : colliders_) {
        Collider* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        const Bounds b = c->bounds();
        entries_.push_back({c, b, b.min(), b.max()});
        maxLength_ = std::max(maxLength_, b.size().z);
    }
    // Traffic keeps its order along the lanes from step to step, so this is nearly sorted.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.min.z < b.min.z; });
    return generation_;
}

std::vector<TrafficIndex::Entry>::const_iterator TrafficIndex::LowerBound(float zMin) const {
    return std::lower_bound(entries_.begin(), entries_.end(), zMin,
                            [](const Entry& e, float z) { return e.min.z < z; });
}

}  // namespace rc
