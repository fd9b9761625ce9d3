#pragma once

#include "engine/physics/Collider.hpp"
#include "game/Battle/ViewEntity.hpp"

namespace rc {

// An entity with a capsule collider of its own.
class CapsuleColliderEntity : public ViewEntity {
    RC_COMPONENT(CapsuleColliderEntity, ViewEntity)

  public:
    static void DeclareFields(FieldList<CapsuleColliderEntity>& f) {
        f.Add("m_CapsuleCollider", &CapsuleColliderEntity::m_CapsuleCollider);
    }

    // The assigned collider, else the first among the node and its children.
    CapsuleCollider* capsuleCollider();
    // An unassigned collider is taken from the node itself.
    void Start() override;

  protected:
    Ref<CapsuleCollider> m_CapsuleCollider;
};

}  // namespace rc
