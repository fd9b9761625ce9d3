/*
 * Keeps the playing voices in a map by id and moves them through one shared step, whether time
 * comes from a clock or from mixed frames. A voice leaves the map when that step reports its end
 * or when it is stopped, and calls with an id no longer there do nothing. The mutex guards the map
 * and everything in it.
 */
#include "engine/audio/AudioMixer.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace rc {

namespace {

// Shared by all mixers, hence atomic; counting starts at 1, so 0 is not handed out.
std::atomic<uint64_t> g_nextVoice{1};

double Wrap(double time, double length) {
    const double t = std::fmod(time, length);
    // fmod keeps the sign of the time, so -0.5 in a clip of 2 seconds becomes 1.5.
    return t < 0 ? t + length : t;
}

// The sample of one channel at a fractional frame, read linearly between its neighbours;
// a looping voice reads its first frame after its last.
float Sample(const AudioPcm& pcm, double frame, int channel, bool loop) {
    const int64_t frames = pcm.frames();
    if (frames <= 0) return 0;
    // A channel the clip lacks falls back to its last one, so a mono clip feeds both speakers.
    const int c = std::min(channel, pcm.channels - 1);
    const auto i0 = static_cast<int64_t>(frame);
    if (i0 < 0 || i0 >= frames) return 0;
    int64_t i1 = i0 + 1;
    // At the last frame a voice that does not loop has no neighbour and holds that frame's value.
    if (i1 >= frames) i1 = loop ? 0 : i0;
    const float a = pcm.samples[static_cast<size_t>(i0 * pcm.channels + c)];
    const float b = pcm.samples[static_cast<size_t>(i1 * pcm.channels + c)];
    // Frame 10.25 takes three quarters of frame 10 and one quarter of frame 11.
    return a + (b - a) * static_cast<float>(frame - static_cast<double>(i0));
}

}  // namespace

// Called with the mutex held; the caller erases the voice on false. At pitch 2, half a second
// moves the position by a whole one.
bool AudioMixer::Step(Voice& v, double seconds) {
    if (v.paused) return true;
    v.time += seconds * v.params.pitch;
    if (v.time < v.length) return true;
    if (!v.params.loop) return false;
    v.time = Wrap(v.time, v.length);
    return true;
}

uint64_t AudioMixer::Start(double length, std::shared_ptr<const AudioPcm> pcm,
                           const AudioVoiceParams& params, double startTime) {
    const uint64_t id = g_nextVoice++;
    // Written as a negation so that a NaN length is turned away too.
    if (!(length > 0) || !std::isfinite(length)) return id;
    Voice v;
    v.length = length;
    v.pcm = std::move(pcm);
    v.params = params;
    v.time = std::isfinite(startTime) ? std::clamp(startTime, 0.0, length) : 0.0;
    if (v.time >= length) {
        if (!params.loop) return id;
        v.time = 0;
    }
    std::lock_guard lock(mutex_);
    voices_.emplace(id, std::move(v));
    return id;
}

void AudioMixer::Stop(uint64_t id) {
    std::lock_guard lock(mutex_);
    voices_.erase(id);
}

void AudioMixer::SetPaused(uint64_t id, bool paused) {
    std::lock_guard lock(mutex_);
    if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = paused;
}

void AudioMixer::SetParams(uint64_t id, const AudioVoiceParams& params) {
    std::lock_guard lock(mutex_);
    if (auto it = voices_.find(id); it != voices_.end()) it->second.params = params;
}

void AudioMixer::Seek(uint64_t id, double time) {
    if (!std::isfinite(time)) return;
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    // Step ends a voice whose time reaches the length, so a seek to the end stops at the largest
    // double below it.
    v.time =
        v.params.loop ? Wrap(time, v.length) : std::clamp(time, 0.0, std::nextafter(v.length, 0.0));
}

AudioMixer::VoiceState AudioMixer::Query(uint64_t id) const {
    std::lock_guard lock(mutex_);
    VoiceState s;
    auto it = voices_.find(id);
    if (it == voices_.end()) return s;
    s.exists = true;
    s.paused = it->second.paused;
    s.time = it->second.time;
    s.params = it->second.params;
    return s;
}

size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void AudioMixer::Advance(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    std::lock_guard lock(mutex_);
    for (auto it = voices_.begin(); it != voices_.end();)
        it = Step(it->second, seconds) ? std::next(it) : voices_.erase(it);
}

// Samples are added to what the buffer holds, so the caller must have filled it beforehand, with
// silence or other sound.
void AudioMixer::Mix(float* out, int frames, int frequency) {
    if (frames <= 0 || frequency <= 0) return;
    const double frameTime = 1.0 / frequency;
    std::lock_guard lock(mutex_);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        bool alive = true;
        if (v.paused) {
            ++it;
            continue;
        }
        if (!v.pcm) {
            // With no samples to read, the whole block is one step.
            alive = Step(v, frameTime * frames);
        } else {
            const AudioPcm& pcm = *v.pcm;
            const float left = v.params.volume * v.params.gainLeft;
            const float right = v.params.volume * v.params.gainRight;
            // A voice that ends inside the block adds nothing to the remaining frames.
            for (int f = 0; f < frames && alive; ++f) {
                // Going through seconds converts between rates: at pitch 1, a 44100 Hz clip on a
                // 48000 Hz device advances 0.91875 clip frames per output frame.
                const double at = v.time * pcm.frequency;
                out[2 * f] += left * Sample(pcm, at, 0, v.params.loop);
                out[2 * f + 1] += right * Sample(pcm, at, 1, v.params.loop);
                alive = Step(v, frameTime);
            }
        }
        it = alive ? std::next(it) : voices_.erase(it);
    }
}

}  // namespace rc
