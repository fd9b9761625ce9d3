#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "framework/Audio/IAudioSetting.hpp"
#include "framework/Audio/Pool.hpp"

namespace rc {

// All sound of the game goes through this one controller, which follows the music and
// sound switches of the settings store as its audio listener. Every sound gets an audio
// source of its own from the pool of source nodes under the controller; after every frame
// the sources that have gone quiet go back to the pool. One source at a time is the music.
//
// With a switch off, requests of that kind play nothing and return null, so callers must
// accept a null source.
class AudioController : public Component, public IAudioSetting {
    RC_COMPONENT(AudioController, Component)

  public:
    // The registered controller; else the first one in the scene; else a new node
    // "AudioController" with one.
    static AudioController* instance();

    void Awake() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;

    // Plays `clip` at `pos` on `source`, or on a pooled source when `source` is null, and
    // returns the source used; null for a null clip (logged) or when the switch of its kind
    // is off. A source that already plays `clip` as a running loop goes on without a
    // restart. Music replaces the music source; the previous one is stopped.
    AudioSource* Play(const std::shared_ptr<AudioClip>& clip, const Vec3& pos, bool loop,
                      AudioSource* source, bool isMusic, float volume);
    AudioSource* Play(const std::shared_ptr<AudioClip>& clip);
    AudioSource* Play(const std::shared_ptr<AudioClip>& clip, const Vec3& pos);
    AudioSource* Play(const std::shared_ptr<AudioClip>& clip, const Vec3& pos, float volume);
    AudioSource* Play(const std::shared_ptr<AudioClip>& clip, bool loop);

    // Interface sounds ("Shared/UI/Sound/<audio>") at the controller's place.
    AudioSource* PlayUISound(std::string_view audio, float volume = 1);
    AudioSource* PlayUISound(std::string_view audio, bool loop, float volume = 1);
    // Level sounds ("Scene/Battle/SceneSound/<audio>").
    AudioSource* PlayBattleSound(std::string_view audio, const Vec3& position, float volume = 1);
    AudioSource* PlayBattleSound(std::string_view audio, const Vec3& position, bool loop,
                                 float volume = 1);
    // Sounds of one character ("Roles/<petId, two digits>/Sound/<audio>").
    AudioSource* PlayPetSound(int petId, std::string_view audio, const Vec3& position,
                              float volume = 1);

    // Stops the source. The music source keeps its place and its volume; any other source
    // gets volume 1 back, leaves the active list and, when it came from the pool, goes back.
    void Stop(AudioSource* audioSource);
    // Stops the first active source playing `clip`; nothing for a null clip.
    void Stop(const std::shared_ptr<AudioClip>& clip);
    void StopBattleSound(std::string_view audio);
    void StopAllMusic();
    // Only while music is on. A paused music source counts as quiet, so the sweep stops it
    // and resuming starts the music from its beginning.
    void PauseMusic();
    void ResumeMusic();
    void SetMusicSpeed(float speed);

    void SetMusic(bool isOn) override;
    void SetSound(bool isOn) override;

    bool MusicOn = true;
    bool SoundOn = true;
    Ref<Pool> pool;
    // Sources handed out by the pool and not yet given back.
    std::vector<Ref<AudioSource>> activeList;
    Ref<AudioSource> musicSource;
};

}  // namespace rc
