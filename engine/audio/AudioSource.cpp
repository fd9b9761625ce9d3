/*
 * Turns a component's playback settings into mixer voices: one for the clip, held in voice_, and a
 * list of one-shots beside it. Play and PlayOneShot start voices on the current AudioSystem and
 * register the source with Track; the system then calls Sync after its frames, which works out
 * VoiceParams again for the voices and reports whether any are left. The setters that shape the
 * sound call Sync themselves, so a change reaches running voices at once. With no current system
 * the mixer lookup gives null and the calls into it are skipped.
 */
#include "engine/audio/AudioSource.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

// Looked up on each call and not stored, because the current system can change or go away while a
// source lives.
AudioMixer* Mixer() {
    AudioSystem* s = AudioSystem::current();
    return s ? &s->mixer() : nullptr;
}

// std::clamp would hand NaN back unchanged, as both its comparisons fail, so NaN becomes 0 first.
float Clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void AudioSource::DeclareFields(FieldList<AudioSource>& f) {
    f.Add("clip", &AudioSource::clip_)
        .Add("loop", &AudioSource::loop_)
        .Add("volume", &AudioSource::volume_)
        .Add("pitch", &AudioSource::pitch_)
        .Add("mute", &AudioSource::mute_)
        .Add("playOnAwake", &AudioSource::playOnAwake_)
        .Add("spatialBlend", &AudioSource::spatialBlend_)
        .Add("minDistance", &AudioSource::minDistance_)
        .Add("maxDistance", &AudioSource::maxDistance_);
}

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    // Voices live in the mixer and are reached by id, so they are stopped while the ids are still
    // known; a looping one would otherwise play on without its source.
    if (AudioMixer* m = Mixer()) {
        m->Stop(voice_);
        for (const auto& s : oneShots_) m->Stop(s.voice);
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    // Only the clip's voice is stopped; one-shots play on. With the id cleared, time() reads 0
    // until the next Play.
    if (AudioMixer* m = Mixer()) m->Stop(voice_);
    voice_ = 0;
    clip_ = std::move(clip);
}

void AudioSource::setLoop(bool value) {
    loop_ = value;
    Sync();
}

void AudioSource::setVolume(float value) {
    volume_ = Clamp01(value);
    Sync();
}

void AudioSource::setPitch(float value) {
    // A refused value leaves the old pitch in place, while one that is merely too high is capped:
    // 5 becomes 3.
    if (!std::isfinite(value) || value < 0) {
        Log::Warning(fmt::format("AudioSource \"{}\": pitch {} refused", node().name(), value));
        return;
    }
    pitch_ = std::min(value, kMaxPitch);
    Sync();
}

void AudioSource::setMute(bool value) {
    mute_ = value;
    Sync();
}

void AudioSource::setSpatialBlend(float value) {
    spatialBlend_ = Clamp01(value);
    Sync();
}

void AudioSource::setMinDistance(float value) {
    // The minimum distance is the numerator of the fall-off, so 0 would silence a fully spatial
    // source everywhere but at the listener.
    if (std::isfinite(value) && value > 0) minDistance_ = value;
    Sync();
}

void AudioSource::setMaxDistance(float value) {
    if (std::isfinite(value) && value > 0) maxDistance_ = value;
    Sync();
}

AudioVoiceParams AudioSource::VoiceParams(const AudioListener* listener, float volumeScale) const {
    // Fields read from a prefab have not been through the setters.
    const float blend = Clamp01(spatialBlend_);
    AudioVoiceParams p;
    p.pitch = std::isfinite(pitch_) && pitch_ >= 0 ? std::min(pitch_, kMaxPitch) : 1.0f;
    p.loop = loop_;
    float attenuation = 1;
    float pan = 0;
    if (listener && blend > 0) {
        const Node& ears = listener->node();
        const Vec3 offset = node().position() - ears.position();
        const float distance = offset.magnitude();
        const float near = std::isfinite(minDistance_) && minDistance_ > 0 ? minDistance_ : 1.0f;
        const float far = std::isfinite(maxDistance_) ? std::max(maxDistance_, near) : near;
        // With near 2 and far 10, a distance of 8 gives 2 / 8 = 0.25, and 40 is held at 2 / 10 =
        // 0.2. A maximum below near was raised to near above, which keeps the result at 1.
        if (distance > near) attenuation = near / std::min(distance, far);
        // At the listener's own place the offset has no direction and dividing by its length could
        // give NaN, so the pan stays centred.
        if (distance > kEpsilon) {
            const Vec3 local = ears.InverseTransformDirection(offset / distance);
            pan = std::clamp(local.x, -1.0f, 1.0f);
        }
        // Blend moves the attenuation from 1 towards its full value: 0.25 at blend 0.5 becomes 1 -
        // 0.75 * 0.5 = 0.625.
        attenuation = 1 + (attenuation - 1) * blend;
        pan *= blend;
    }
    p.volume =
        (mute_ ? 0.0f : Clamp01(volume_)) * AudioListener::volume() * volumeScale * attenuation;
    // Panning lowers one side and never raises the other above 1: pan 0.5 gives left 0.5 and right
    // 1.
    p.gainLeft = std::min(1.0f, 1 - pan);
    p.gainRight = std::min(1.0f, 1 + pan);
    return p;
}

bool AudioSource::CanPlay(const char* what) {
    if (!isActiveAndEnabled()) {
        Log::Warning(
            fmt::format("AudioSource \"{}\": {} refused: the source is disabled or its "
                        "node inactive",
                        node().name(), what));
        return false;
    }
    if (!AudioSystem::current()) {
        if (!warnedNoSystem_)
            Log::Warning(fmt::format("AudioSource \"{}\": no audio system runs, nothing plays",
                                     node().name()));
        warnedNoSystem_ = true;
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    AudioSystem& system = *AudioSystem::current();
    // The old voice is stopped before voice_ is overwritten; with its id lost, it would sound
    // along with the new one.
    system.mixer().Stop(voice_);
    voice_ = 0;
    if (!clip_) {
        Log::Warning(fmt::format("AudioSource \"{}\": Play without a clip", node().name()));
        return;
    }
    voice_ = system.StartVoice(*clip_, VoiceParams(AudioListener::main()));
    system.Track(*this);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::Warning(fmt::format("AudioSource \"{}\": PlayOneShot without a clip", node().name()));
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    AudioSystem& system = *AudioSystem::current();
    const float scale = Clamp01(volumeScale);
    AudioVoiceParams params = VoiceParams(AudioListener::main(), scale);
    params.loop = false;
    // The scale is kept apart from the source's volume so that Sync can combine it with the volume
    // of the moment: scale 0.5 at volume 0.5 gives 0.25, and 0.5 once the volume is raised to 1.
    oneShots_.push_back({system.StartVoice(*clip, params), scale});
    system.Track(*this);
}

void AudioSource::Pause() {
    if (AudioMixer* m = Mixer()) {
        m->SetPaused(voice_, true);
        for (const auto& s : oneShots_) m->SetPaused(s.voice, true);
    }
}

void AudioSource::UnPause() {
    if (!isActiveAndEnabled()) return;
    if (AudioMixer* m = Mixer()) {
        m->SetPaused(voice_, false);
        for (const auto& s : oneShots_) m->SetPaused(s.voice, false);
    }
}

void AudioSource::Stop() {
    if (AudioMixer* m = Mixer()) {
        m->Stop(voice_);
        for (const auto& s : oneShots_) m->Stop(s.voice);
    }
    voice_ = 0;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    const AudioMixer* m = Mixer();
    if (!m || !isActiveAndEnabled()) return false;
    const auto playing = [m](uint64_t id) {
        const auto s = m->Query(id);
        return s.exists && !s.paused;
    };
    if (voice_ && playing(voice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const OneShot& s) { return playing(s.voice); });
}

float AudioSource::time() const {
    const AudioMixer* m = Mixer();
    if (!m || !voice_) return 0;
    return static_cast<float>(m->Query(voice_).time);
}

void AudioSource::setTime(float seconds) {
    if (AudioMixer* m = Mixer()) m->Seek(voice_, seconds);
}

bool AudioSource::Sync() {
    AudioMixer* m = Mixer();
    if (!m) return false;
    const AudioListener* listener = AudioListener::main();
    bool any = false;
    if (voice_) {
        if (m->Query(voice_).exists) {
            m->SetParams(voice_, VoiceParams(listener));
            any = true;
        } else {
            voice_ = 0;
        }
    }
    // Without this the list would grow with each PlayOneShot until the next Stop.
    std::erase_if(oneShots_, [m](const OneShot& s) { return !m->Query(s.voice).exists; });
    for (const auto& s : oneShots_) {
        AudioVoiceParams p = VoiceParams(listener, s.volumeScale);
        // VoiceParams copies the source's loop flag, which would make a one-shot repeat.
        p.loop = false;
        m->SetParams(s.voice, p);
        any = true;
    }
    // Paused voices still exist and count, so a paused source stays tracked. On false, EndFrame
    // drops the source until it plays again.
    return any;
}

}  // namespace rc
