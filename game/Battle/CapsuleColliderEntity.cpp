/*
 * Finds the entity's capsule collider once and keeps it; capsuleCollider() searches the children
 * too while none is set.
 */
#include "game/Battle/CapsuleColliderEntity.hpp"

#include "engine/core/Node.hpp"

namespace rc {

CapsuleCollider* CapsuleColliderEntity::capsuleCollider() {
    if (!m_CapsuleCollider) m_CapsuleCollider = node().GetComponentInChildren<CapsuleCollider>();
    return m_CapsuleCollider.get();
}

void CapsuleColliderEntity::Start() {
    if (!m_CapsuleCollider) m_CapsuleCollider = GetComponent<CapsuleCollider>();
}

}  // namespace rc
