/*
 * Reacts to a Player's collider and ignores others; `splashed` is set even without a splash
 * prefab.
 */
#include "game/Gameplay/Props/Water.hpp"

#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "game/Gameplay/Player/Player.hpp"

namespace rc {

void Water::DeclareFields(FieldList<Water>& f) {
    f.Add("splash", &Water::splash).Add("splashed", &Water::splashed);
}

void Water::OnTriggerEnter(Collider& other) {
    Player* player = other.GetComponent<Player>();
    if (!player) return;
    splashed = true;
    if (!splash) return;
    const Vec3 at = player->node().position();
    // With the character at (3, 5, 2) and this node at height 1, the splash appears at (3, 1, 2).
    Instantiate(*splash, Vec3(at.x, node().position().y, at.z), splash->root().rotation());
}

}  // namespace rc
