#pragma once

#include "engine/core/Node.hpp"

namespace rc {

// A start button that plays a rewarded video first; the video grants nothing.
class StartFatterBtn : public Component {
    RC_COMPONENT(StartFatterBtn, Component)

  public:
    // Presses of the button on the same node reach OnClick.
    void Start() override;
    // Does nothing in a desktop editor, where no advertisement can play.
    void OnClick();
};

}  // namespace rc
