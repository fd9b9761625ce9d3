#pragma once

#include "engine/core/Component.hpp"

namespace rc {

// Marks a stretch of track in a level asset; nothing reads more than its presence.
class Track : public Component {
    RC_COMPONENT(Track, Component)
};

}  // namespace rc
