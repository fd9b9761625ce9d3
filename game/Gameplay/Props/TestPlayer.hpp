#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace rc {

class Player;

// Steers the player character on its node by dragging sideways with the primary pointer,
// for trying a level out without the joypad: the character moves along world x by the
// offset from where the press began, and stops when the pointer is let go.
class TestPlayer : public Component {
    RC_COMPONENT(TestPlayer, Component)

  public:
    static void DeclareFields(FieldList<TestPlayer>& f);

    void Update() override;

    float factor = 1;

  private:
    Player* player();

    Vec3 oldMousePos;
    Ref<Player> m_Player;
};

}  // namespace rc
