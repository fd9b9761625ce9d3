#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace rc {

// Decoded samples of a clip, interleaved, as a device plays them.
struct AudioPcm {
    std::vector<float> samples;
    int channels = 2;
    int frequency = 44100;

    int64_t frames() const {
        return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
    }
};

// How one voice is to sound: the source's volume (listener volume and distance applied),
// its pitch, whether it loops, and the share of each speaker.
struct AudioVoiceParams {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    float gainLeft = 1;
    float gainRight = 1;
};

// The playing sounds. Each voice has a play position in seconds that moves by the elapsed
// time times its pitch; at the end of its clip a looping voice wraps to the start and any
// other voice ends and is forgotten. Headless, the frame loop moves the positions on the
// engine's clock (Advance); with a device, the device's callback does while it mixes the
// samples (Mix), so both play a sound for the same length.
//
// Voices are named by ids that are never reused in the process, so an id kept after its
// voice ended, or from another mixer, finds nothing. Every call locks: the device callback
// runs on the audio thread.
class AudioMixer {
  public:
    struct VoiceState {
        bool exists = false;  // false once stopped or ended
        bool paused = false;
        double time = 0;  // seconds into the clip
        AudioVoiceParams params;
    };

    // A voice of `length` seconds from `startTime`; `pcm` may be null (the voice then plays
    // silently). A voice of no length ends at once: the id is returned but finds nothing.
    uint64_t Start(double length, std::shared_ptr<const AudioPcm> pcm,
                   const AudioVoiceParams& params, double startTime = 0);
    void Stop(uint64_t id);
    void SetPaused(uint64_t id, bool paused);
    void SetParams(uint64_t id, const AudioVoiceParams& params);
    // Moves the play position, wrapped into the clip for a looping voice and kept below
    // its end otherwise.
    void Seek(uint64_t id, double time);
    VoiceState Query(uint64_t id) const;
    size_t voiceCount() const;

    // Moves every voice that is not paused by `seconds` of playing time.
    void Advance(double seconds);
    // Adds `frames` stereo frames at `frequency` into `out` (interleaved left, right) and
    // moves the voices by the time those frames last.
    void Mix(float* out, int frames, int frequency);

  private:
    struct Voice {
        double length = 0;
        std::shared_ptr<const AudioPcm> pcm;
        AudioVoiceParams params;
        double time = 0;
        bool paused = false;
    };

    // Moves one voice; false when it has ended.
    static bool Step(Voice& v, double seconds);

    mutable std::mutex mutex_;
    std::map<uint64_t, Voice> voices_;
};

}  // namespace rc
