#pragma once

#include "engine/core/Component.hpp"

namespace rc {

// Carries the rival away: the rival touching it leaves play, and the helicopter climbs
// and flies off along world +z. The player character touching it changes nothing.
class Helicopter : public Component {
    RC_COMPONENT(Helicopter, Component)

  public:
    static void DeclareFields(FieldList<Helicopter>& f);

    bool moved() const { return m_Moved; }

    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // Units per second, on the vertical axis and on world z alike.
    float speed = 4;

  private:
    bool m_Moved = false;
};

}  // namespace rc
