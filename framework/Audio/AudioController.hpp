#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "framework/Audio/IAudioSetting.hpp"

namespace rc {

// All sound of the game goes through this one controller, which follows the music and
// sound switches of the settings store as its audio listener.
class AudioController : public Component, public IAudioSetting {
    RC_COMPONENT(AudioController, Component)

  public:
    // The registered controller; else the first one in the scene; else a new node
    // "AudioController" with one.
    static AudioController* instance();

    void Awake() override;

    void SetMusic(bool isOn) override;
    void SetSound(bool isOn) override;

    bool MusicOn = true;
    bool SoundOn = true;

  private:
    static Ref<AudioController> _instance;
};

}  // namespace rc
