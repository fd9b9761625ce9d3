/*
 * Stops a player inside the trigger; colliders without a Player component are ignored.
 */
#include "game/Gameplay/Props/Motor.hpp"

#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "game/Gameplay/Player/Player.hpp"

namespace rc {

void Motor::OnTriggerStay(Collider& other) {
    if (Player* player = other.GetComponent<Player>()) player->StopMove();
}

}  // namespace rc
