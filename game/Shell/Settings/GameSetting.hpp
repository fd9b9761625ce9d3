#pragma once

#include <functional>
#include <vector>

#include "engine/core/Lifetime.hpp"
#include "framework/Audio/IAudioSetting.hpp"

namespace rc {

// The player's switches: music, sound effects and vibration live in stored preferences
// (1 = on, anything else off); testing mode lives in memory only.
class GameSetting {
  public:
    static constexpr const char* SoundEffectKey = "_GameSetting_SoundEffect_";
    static constexpr const char* BgMusicKey = "_GameSetting_BGM_";
    static constexpr const char* VibrationKey = "_GameSetting_Vibration_";

    GameSetting() = default;

    // Reads the stored switches (sound and vibration default on, music off), writes them
    // straight back so the keys exist from the first run on, and turns testing mode on.
    void Load();

    bool soundEffect() const { return m_SoundEffect; }
    // On a change: stores it, tells every listener in registration order, saves.
    void setSoundEffect(bool value);
    bool bgMusic() const { return m_BgMusic; }
    void setBgMusic(bool value);
    bool vibration() const { return m_Vibration; }
    void setVibration(bool value);
    // Testing mode always reads as on; the stored flag only decides whether a set saves.
    bool testingMode() const { return true; }
    void setTestingMode(bool value);

    // A listener starts in step: it is told both switches at once. Null is ignored. Held
    // weakly: a listener is dropped by itself once it is destroyed.
    void AddAudioSettingListener(Ref<IAudioSetting> audioSetting);
    void RemoveAudioSettingListener(const IAudioSetting* audioSetting);

  private:
    void Save();
    // Calls every live listener in registration order.
    void Notify(const std::function<void(IAudioSetting&)>& call);

    std::vector<Ref<IAudioSetting>> audioSettings;
    bool m_SoundEffect = true;
    bool m_BgMusic = false;
    bool m_Vibration = false;
    bool m_TestingMode = false;
};

}  // namespace rc
