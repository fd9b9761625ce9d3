#pragma once

#include "engine/core/Node.hpp"
#include "engine/render/Camera.hpp"

namespace rc {

// A click probe for a level scene: whatever object of the level on the layer "Default" the
// pointer presses is switched off, so a designer can look behind it; a finger marks the
// pointer.
class TestUI : public Component {
    RC_COMPONENT(TestUI, Component)

  public:
    static constexpr float rayLength = 10000;

    static void DeclareFields(FieldList<TestUI>& f);

    void Start() override;
    void Update() override;

    Ref<Camera> mainCam;
    Ref<Node> finger;
};

}  // namespace rc
