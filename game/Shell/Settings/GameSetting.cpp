/*
 * Keeps the player's switches in memory, mirrors three of them to stored preferences and passes
 * the two audio ones on to listeners. Load fills the fields directly and notifies nobody, so
 * listeners get their state when they register and from later setter calls. A setter that sees no
 * change returns early, without a notification or a save.
 */
#include "game/Shell/Settings/GameSetting.hpp"

#include <algorithm>
#include <utility>

#include "engine/platform/Prefs.hpp"

namespace rc {

void GameSetting::Load() {
    // Only 1 counts as on: a stored 2 reads as off, and the Save below rewrites it as 0.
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
    // Set before Notify, so a listener that registers during the round already receives the new
    // value from AddAudioSettingListener.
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

void GameSetting::AddAudioSettingListener(Ref<IAudioSetting> audioSetting) {
    // Taken before the move, which may leave the handle empty.
    IAudioSetting* listener = audioSetting.get();
    if (listener == nullptr) return;
    audioSettings.push_back(std::move(audioSetting));
    listener->SetMusic(m_BgMusic);
    listener->SetSound(m_SoundEffect);
}

void GameSetting::RemoveAudioSettingListener(const IAudioSetting* audioSetting) {
    if (audioSetting == nullptr) return;
    // Erases every entry for this listener, so one registered twice is gone after a single call.
    std::erase_if(audioSettings, [&](const Ref<IAudioSetting>& l) { return l == audioSetting; });
}

void GameSetting::Notify(const std::function<void(IAudioSetting&)>& call) {
    std::erase_if(audioSettings, [](const Ref<IAudioSetting>& l) { return !l; });
    // A copy, so a listener may register or unregister others while it is being told;
    // each handle is read again right before its call in case one destroyed another.
    const std::vector<Ref<IAudioSetting>> listeners = audioSettings;
    for (const Ref<IAudioSetting>& l : listeners)
        if (IAudioSetting* live = l.get()) call(*live);
}

}  // namespace rc
