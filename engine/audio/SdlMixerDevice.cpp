#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <cstring>
#include <map>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;
// Decoded clips are kept for the next play up to this many bytes; beyond it the ones
// that are not playing are let go.
constexpr size_t kCacheBytes = 64u << 20;

// SDL_mixer's output with our mixer in its post-mix hook: SDL_mixer opens the device and
// decodes WAV and Ogg Vorbis files into the device's format, and our mixer plays the
// decoded samples with the pitch, loop, pause and timing of the simulated playback.
class SdlMixerDevice final : public AudioDevice {
  public:
    explicit SdlMixerDevice(AudioMixer& mixer) : mixer_(mixer) {}
    ~SdlMixerDevice() override {
        if (!open_) return;
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlMixerDevice(const SdlMixerDevice&) = delete;
    SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;

    bool Open() {
        // After a failed open SDL audio is left running (see below); it is not started twice.
        if (!s_keptAfterFailure && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(fmt::format("audio: SDL audio does not start: {}", SDL_GetError()));
            return false;
        }
        s_keptAfterFailure = false;
        Mix_Init(MIX_INIT_OGG);
        // Asked for exactly: SDL converts to whatever the hardware takes.
        if (Mix_OpenAudio(kFrequency, AUDIO_F32SYS, 2, kChunkFrames) != 0) {
            Log::Warning(fmt::format("audio: no output device opens: {}", Mix_GetError()));
            Mix_Quit();
            // Stopping SDL audio waits for its device-watching thread, which sleeps in steps
            // of a tenth of a second: on a machine without sound that was up to 100 ms of
            // start-up spent on nothing. It stays up, idle, until the process ends.
            s_keptAfterFailure = true;
            return false;
        }
        open_ = true;
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_F32SYS ||
            channels != 2 || frequency <= 0) {
            Log::Warning("audio: the device did not open as 32-bit float stereo");
            return false;
        }
        frequency_ = frequency;
        driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "SDL";
        Mix_SetPostMix(&SdlMixerDevice::PostMix, this);
        return true;
    }

    std::string_view name() const override { return driver_; }

    std::shared_ptr<const AudioPcm> Decode(const AudioClip& clip) override {
        const std::string key = clip.file().string();
        if (auto hit = cache_.find(key); hit != cache_.end()) return hit->second;
        Mix_Chunk* chunk = Mix_LoadWAV(key.c_str());
        if (!chunk) {
            Log::Error(
                fmt::format("audio clip \"{}\": cannot be decoded: {}", key, Mix_GetError()));
            return nullptr;
        }
        auto pcm = std::make_shared<AudioPcm>();
        pcm->channels = 2;
        pcm->frequency = frequency_;
        pcm->samples.resize(chunk->alen / sizeof(float));
        std::memcpy(pcm->samples.data(), chunk->abuf, pcm->samples.size() * sizeof(float));
        Mix_FreeChunk(chunk);
        cached_ += pcm->samples.size() * sizeof(float);
        if (cached_ > kCacheBytes)
            std::erase_if(cache_, [this](const auto& entry) {
                if (entry.second.use_count() > 1) return false;
                cached_ -= entry.second->samples.size() * sizeof(float);
                return true;
            });
        cache_[key] = pcm;
        return pcm;
    }

  private:
    static void PostMix(void* self, Uint8* stream, int bytes) {
        auto* device = static_cast<SdlMixerDevice*>(self);
        const int frames = bytes / static_cast<int>(2 * sizeof(float));
        device->mixer_.Mix(reinterpret_cast<float*>(stream), frames, device->frequency_);
    }

    static inline bool s_keptAfterFailure = false;
    AudioMixer& mixer_;
    bool open_ = false;
    int frequency_ = kFrequency;
    std::string driver_;
    // Decoded clips by file.
    std::map<std::string, std::shared_ptr<const AudioPcm>> cache_;
    size_t cached_ = 0;  // bytes of samples in the cache
};

}  // namespace

std::unique_ptr<AudioDevice> AudioSystem::OpenSdlMixer(AudioMixer& mixer) {
    auto device = std::make_unique<SdlMixerDevice>(mixer);
    if (!device->Open()) return nullptr;
    return device;
}

}  // namespace rc
