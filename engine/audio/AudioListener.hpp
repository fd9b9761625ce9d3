#pragma once

#include "engine/core/Component.hpp"

namespace rc {

// The ears of the scene, usually on the main camera's node: 3D sounds are heard from its
// place and orientation. One listener is heard at a time, the first enabled one; enabling
// a second one is logged, since a scene means to have one.
class AudioListener : public Component {
    RC_COMPONENT(AudioListener, Component)

  public:
    ~AudioListener() override;

    void OnEnable() override;
    void OnDisable() override;

    // The listener that is heard, or null.
    static AudioListener* main();

    // Volume of everything heard, 0..1 (clamped); 1 at start-up.
    static float volume();
    static void setVolume(float value);
};

}  // namespace rc
