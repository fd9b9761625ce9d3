#include "game/Gameplay/Vehicle/ColliderOverlapChecker.hpp"

#include <algorithm>

#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace rc {

void ColliderOverlapChecker::DeclareFields(FieldList<ColliderOverlapChecker>& f) {
    f.Add("checkLayerMask", &ColliderOverlapChecker::checkLayerMask);
}

void ColliderOverlapChecker::Awake() {
    m_OverlapColliders.clear();
    if (!GetComponent<Rigidbody>()) node().AddComponent<Rigidbody>()->setIsKinematic(true);
}

void ColliderOverlapChecker::Update() {
    std::erase_if(m_OverlapColliders, [](const Ref<Collider>& c) { return !c; });
}

void ColliderOverlapChecker::OnTriggerEnter(Collider& other) {
    // Layers are 0..31, so the shift stays inside the mask.
    if (((static_cast<unsigned>(checkLayerMask) >> other.node().layer()) & 1u) == 0) return;
    const auto listed = [&](const Ref<Collider>& c) { return c == &other; };
    if (std::ranges::any_of(m_OverlapColliders, listed)) return;
    m_OverlapColliders.emplace_back(&other);
}

void ColliderOverlapChecker::OnTriggerExit(Collider& other) {
    std::erase_if(m_OverlapColliders, [&](const Ref<Collider>& c) { return c == &other; });
}

}  // namespace rc
