#include "game/Shell/Settings/GameSetting.hpp"

#include <algorithm>

#include "engine/platform/Prefs.hpp"

namespace rc {

void GameSetting::Load() {
    m_SoundEffect = PlayerPrefs::GetInt(SoundEffectKey, 1) == 1;
    m_BgMusic = PlayerPrefs::GetInt(BgMusicKey, 0) == 1;
    m_Vibration = PlayerPrefs::GetInt(VibrationKey, 1) == 1;
    Save();
    setTestingMode(true);
}

void GameSetting::Save() {
    PlayerPrefs::SetInt(SoundEffectKey, m_SoundEffect ? 1 : 0);
    PlayerPrefs::SetInt(BgMusicKey, m_BgMusic ? 1 : 0);
    PlayerPrefs::SetInt(VibrationKey, m_Vibration ? 1 : 0);
    PlayerPrefs::Save();
}

void GameSetting::setSoundEffect(bool value) {
    if (m_SoundEffect == value) return;
    m_SoundEffect = value;
    Notify([value](IAudioSetting& l) { l.SetSound(value); });
    Save();
}

void GameSetting::setBgMusic(bool value) {
    if (m_BgMusic == value) return;
    m_BgMusic = value;
    Notify([value](IAudioSetting& l) { l.SetMusic(value); });
    Save();
}

void GameSetting::setVibration(bool value) {
    if (m_Vibration == value) return;
    m_Vibration = value;
    Save();
}

void GameSetting::setTestingMode(bool value) {
    if (m_TestingMode == value) return;
    m_TestingMode = value;
    Save();
}

void GameSetting::AddAudioSettingListener(IAudioSetting* audioSetting) {
    if (audioSetting == nullptr) return;
    std::shared_ptr<detail::Lifeline> life;
    if (const auto* object = dynamic_cast<const Object*>(audioSetting)) life = object->lifeline();
    audioSettings.push_back({audioSetting, std::move(life)});
    audioSetting->SetMusic(m_BgMusic);
    audioSetting->SetSound(m_SoundEffect);
}

void GameSetting::RemoveAudioSettingListener(IAudioSetting* audioSetting) {
    if (audioSetting == nullptr) return;
    std::erase_if(audioSettings, [&](const Listener& l) { return l.setting == audioSetting; });
}

void GameSetting::Notify(const std::function<void(IAudioSetting&)>& call) {
    std::erase_if(audioSettings, [](const Listener& l) { return !l.alive(); });
    // A copy, so a listener may register or unregister others while it is being told;
    // liveness is checked again before each call in case one destroyed another.
    const std::vector<Listener> listeners = audioSettings;
    for (const Listener& l : listeners)
        if (l.alive()) call(*l.setting);
}

}  // namespace rc
