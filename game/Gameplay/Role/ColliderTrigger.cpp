/*
 * Forwards each physics message to the callback of the same kind, passing itself along so that one
 * handler can serve several triggers. A message whose callback is unset is dropped, so owners fill
 * in just the ones they need.
 */
#include "game/Gameplay/Role/ColliderTrigger.hpp"

#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"

namespace rc {

void ColliderTrigger::Awake() {
    m_Col = node().GetComponent<Collider>();
}

void ColliderTrigger::OnTriggerEnter(Collider& other) {
    if (onTriggerEnter) onTriggerEnter(*this, other);
}
void ColliderTrigger::OnTriggerStay(Collider& other) {
    if (onTriggerStay) onTriggerStay(*this, other);
}
void ColliderTrigger::OnTriggerExit(Collider& other) {
    if (onTriggerExit) onTriggerExit(*this, other);
}
void ColliderTrigger::OnCollisionEnter(const Collision& collision) {
    // The callback takes the collider by reference, so a collision that carries none has to be
    // dropped here.
    if (onCollisionEnter && collision.collider) onCollisionEnter(*this, *collision.collider);
}
void ColliderTrigger::OnCollisionStay(const Collision& collision) {
    if (onCollisionStay && collision.collider) onCollisionStay(*this, *collision.collider);
}
void ColliderTrigger::OnCollisionExit(const Collision& collision) {
    if (onCollisionExit && collision.collider) onCollisionExit(*this, *collision.collider);
}

}  // namespace rc
