#pragma once

#include "engine/core/Component.hpp"

namespace rc {

class BattleController;

// The kinds an entity class is tagged with.
struct EntityType {
    static constexpr int player = 0;
    static constexpr int child = 1;
    static constexpr int home = 2;
};

// The tag of an entity class; a class is tagged by overriding
// ViewEntity::entityTypeAttribute to return its one attribute.
struct EntityTypeAttribute {
    int entityType = EntityType::player;
};

// Base of every object of a level the controller can look up (characters, blocks, goal
// objects, triggers).
class ViewEntity : public Component {
    RC_COMPONENT(ViewEntity, Component)

  public:
    // The nearest controller among this node and its ancestors.
    BattleController* battleController() const;
    // The kind tag of the entity's class; -1 for a class without one.
    int entityType() const;

  protected:
    virtual const EntityTypeAttribute* entityTypeAttribute() const { return nullptr; }
};

}  // namespace rc
