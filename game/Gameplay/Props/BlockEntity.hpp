#pragma once

#include "engine/core/Node.hpp"
#include "game/Battle/ViewEntity.hpp"

namespace rc {

// Marks a block of the level with the heights characters would stand at on it; nothing in
// the game reads them yet.
class BlockEntity : public ViewEntity {
    RC_COMPONENT(BlockEntity, ViewEntity)

  public:
    static void DeclareFields(FieldList<BlockEntity>& f);

    float blockNpcYOffset = 0.3f;
    float blockPlayerYOffet = 1;
    Ref<Node> top;
};

// Marks an obstacle of the level.
class Obstacle : public Component {
    RC_COMPONENT(Obstacle, Component)
};

}  // namespace rc
