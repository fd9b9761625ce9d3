#pragma once

#include "engine/core/Component.hpp"

namespace rc {

// A marker volume of the finish; levels place it, nothing reacts to it.
class AchievedTrigger : public Component {
    RC_COMPONENT(AchievedTrigger, Component)
};

}  // namespace rc
