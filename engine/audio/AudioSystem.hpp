#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixer.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Object.hpp"

namespace rc {

class AudioClip;
class AudioSource;

// A sound output that mixes the system's voices on its own thread.
class AudioDevice {
  public:
    virtual ~AudioDevice();
    virtual std::string_view name() const = 0;
    // The clip's samples as this device plays them; null when they cannot be decoded
    // (logged), and the clip then plays silently for its length.
    virtual std::shared_ptr<const AudioPcm> Decode(const AudioClip& clip) = 0;
};

// Sound for the frame loop: the voices of every audio source, heard through the scene's
// audio listener. Without a device the system is simulated: each frame, before the
// updates, the voices move on by the engine's real time since the last frame (the virtual
// clock headless), so a clip plays for its length divided by its pitch and then stops.
// With a device, the device moves them as it plays. After every frame the sources' volume,
// pitch, loop flag and place relative to the listener are handed to their voices.
//
// The host makes one and adds it to the engine (Engine::AddSystem); the most recently made
// system that still exists is the one audio sources play on. Without one, sources log that
// nothing plays and read as not playing.
class AudioSystem : public EngineSystem {
  public:
    // Simulated.
    AudioSystem();
    // `device` null: simulated.
    explicit AudioSystem(std::unique_ptr<AudioDevice> device);
    // The SDL_mixer device when one opens, else a simulated system (logged).
    static std::unique_ptr<AudioSystem> CreateForWindow();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* current();

    bool simulated() const { return !device_; }
    AudioDevice* device() const { return device_.get(); }
    AudioMixer& mixer() { return mixer_; }

    void BeginFrame() override;
    void EndFrame() override;

    // A voice for the clip (decoded by the device, if any), or 0 for a null clip.
    uint64_t StartVoice(const AudioClip& clip, const AudioVoiceParams& params, double start = 0);
    // Keeps the source's voices in step with it after every frame while they play.
    void Track(AudioSource& source);

  private:
    // Opens SDL_mixer's output on the mixer; null (logged) when there is none.
    static std::unique_ptr<AudioDevice> OpenSdlMixer(AudioMixer& mixer);

    AudioMixer mixer_;  // declared before the device, which mixes from it until it closes
    std::unique_ptr<AudioDevice> device_;
    std::vector<Ref<AudioSource>> tracked_;
    double lastRealtime_ = -1;
    AudioSystem* previous_ = nullptr;
};

}  // namespace rc
