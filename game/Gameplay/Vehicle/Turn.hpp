#pragma once

#include "engine/core/Component.hpp"

namespace rc {

// A bend marker of a level; the runner avatar reads how far and how hard to turn there.
class Turn : public Component {
    RC_COMPONENT(Turn, Component)

  public:
    static void DeclareFields(FieldList<Turn>& f);

    float Rotation = 0;
    float Torque = 0;
};

}  // namespace rc
