/*
 * Forwards the prefab forms of Instantiate to the ones that copy a node, passing the template's
 * root; the shared_ptr form checks for an empty handle before it touches the prefab.
 */
#include "engine/assets/Prefab.hpp"

namespace rc {

Node* Instantiate(const Prefab& prefab, Node* parent, bool worldPositionStays) {
    return Instantiate(prefab.root(), parent, worldPositionStays);
}

Node* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Node* parent) {
    return Instantiate(prefab.root(), position, rotation, parent);
}

Node* Instantiate(const std::shared_ptr<Prefab>& prefab, Node* parent, bool worldPositionStays) {
    return prefab ? Instantiate(prefab->root(), parent, worldPositionStays) : nullptr;
}

}  // namespace rc
