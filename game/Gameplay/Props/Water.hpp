#pragma once

#include <memory>

#include "engine/assets/Prefab.hpp"
#include "engine/core/Component.hpp"

namespace rc {

// Water the player character splashes into: every entry leaves a splash on the surface,
// below the character, in the scene's root.
class Water : public Component {
    RC_COMPONENT(Water, Component)

  public:
    static void DeclareFields(FieldList<Water>& f);

    void OnTriggerEnter(Collider& other) override;

    std::shared_ptr<Prefab> splash;
    bool splashed = false;
};

}  // namespace rc
