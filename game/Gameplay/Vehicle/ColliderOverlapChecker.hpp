#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace rc {

class Collider;

// Keeps the list of colliders on the watched layers that are inside its node's trigger
// volume: a vehicle asks it whether the neighbouring lane is free.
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

    int checkLayerMask = 0;

  private:
    std::vector<Ref<Collider>> m_OverlapColliders;
};

}  // namespace rc
