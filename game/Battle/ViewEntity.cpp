/*
 * Lets a level object find its controller up the node tree and report the kind its class is tagged
 * with.
 */
#include "game/Battle/ViewEntity.hpp"

#include "engine/core/Node.hpp"
#include "game/Battle/BattleController.hpp"

namespace rc {

BattleController* ViewEntity::battleController() const {
    return node().GetComponentInParent<BattleController>(true);
}

int ViewEntity::entityType() const {
    const EntityTypeAttribute* tag = entityTypeAttribute();
    return tag ? tag->entityType : -1;
}

}  // namespace rc
