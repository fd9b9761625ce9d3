#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/core/Component.hpp"

namespace rc {

class AudioListener;

// Plays a clip at its node's place. `isPlaying` is true from Play until the clip ends (a
// looping clip never ends), Stop, or Pause; a paused source keeps its time, and UnPause
// goes on from there; Play always starts the clip from its beginning. One-shots
// (PlayOneShot) play over the clip without replacing it and count as playing too.
//
// 3D: with `spatialBlend` 1 the volume falls off as minDistance / distance beyond
// `minDistance` (held from `maxDistance` on) and the sound is panned by its side of the
// listener; 0 (the default) plays it flat; values between blend the two.
//
// Sources play on the current AudioSystem; disabling the component or its node stops it,
// and enabling it plays the clip again when `playOnAwake` is set.
class AudioSource : public Component {
    RC_COMPONENT(AudioSource, Component)

  public:
    static constexpr float kMaxPitch = 3;

    static void DeclareFields(FieldList<AudioSource>& f);

    AudioSource();
    ~AudioSource() override;

    void OnEnable() override;
    void OnDisable() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops what plays.
    void setClip(std::shared_ptr<AudioClip> clip);
    bool loop() const { return loop_; }
    void setLoop(bool value);
    // 0..1 (clamped).
    float volume() const { return volume_; }
    void setVolume(float value);
    // Playback rate, 0..kMaxPitch; 2 plays a clip in half its length an octave up.
    // Negative or non-finite values are refused (logged).
    float pitch() const { return pitch_; }
    void setPitch(float value);
    bool mute() const { return mute_; }
    void setMute(bool value);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool value) { playOnAwake_ = value; }
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float value);
    float minDistance() const { return minDistance_; }
    void setMinDistance(float value);
    float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float value);

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip; 0 when stopped or ended. Setting it moves a playing or paused
    // clip there.
    float time() const;
    void setTime(float seconds);
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);

    // The mixer voice of the clip (not of one-shots); 0 when none was started.
    uint64_t voice() const { return voice_; }

    // What a voice of this source sounds like now through `listener` (null: no listener,
    // heard flat): volume with mute, the listener's volume and the fall-off, and the pan.
    AudioVoiceParams VoiceParams(const AudioListener* listener, float volumeScale = 1) const;

  private:
    friend class AudioSystem;

    struct OneShot {
        uint64_t voice;
        float volumeScale;
    };

    // Hands the current settings to the voices and drops ended one-shots; false once
    // nothing of this source plays or is paused.
    bool Sync();
    bool CanPlay(const char* what);

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    bool mute_ = false;
    bool playOnAwake_ = true;
    float spatialBlend_ = 0;
    float minDistance_ = 1;
    float maxDistance_ = 500;

    uint64_t voice_ = 0;
    std::vector<OneShot> oneShots_;
    bool warnedNoSystem_ = false;  // said once per source, not on every play
};

}  // namespace rc
