#pragma once

namespace rc {

// Receives the two audio switches of the settings store (the audio controller).
class IAudioSetting {
  public:
    virtual ~IAudioSetting() = default;
    virtual void SetMusic(bool isOn) = 0;
    virtual void SetSound(bool isOn) = 0;
};

}  // namespace rc
