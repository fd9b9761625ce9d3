/*
 * Owns the mixer and decides what moves its voices on: the output device when there is one,
 * otherwise BeginFrame with the real time that has passed. Sources find the system through a
 * per-thread pointer, and the previous_ links form a stack below it. StartVoice creates a voice,
 * Track lists its source, and EndFrame syncs the listed sources and drops those that are gone or
 * have no voices left.
 */
#include "engine/audio/AudioSystem.hpp"

#include <algorithm>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {
// Per thread, like the engines the systems are added to.
thread_local AudioSystem* g_current = nullptr;
}  // namespace

AudioDevice::~AudioDevice() = default;

AudioSystem::AudioSystem() : AudioSystem(nullptr) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : device_(std::move(device)), previous_(g_current) {
    g_current = this;
}

std::unique_ptr<AudioSystem> AudioSystem::CreateForWindow() {
    auto system = std::make_unique<AudioSystem>();
    // The system is made first because the device keeps a reference to its mixer.
    if (auto device = OpenSdlMixer(system->mixer_)) {
        Log::Info(std::string("audio: playing through ") + std::string(device->name()));
        system->device_ = std::move(device);
    } else {
        Log::Info("audio: no output device; sounds are timed but silent");
    }
    return system;
}

AudioSystem::~AudioSystem() {
    // The device stops calling into the mixer before the mixer goes.
    device_.reset();
    if (g_current == this) {
        g_current = previous_;
    } else {
        // Destroyed out of order: whoever was made on top of this one now sits on its
        // predecessor.
        for (AudioSystem* s = g_current; s; s = s->previous_)
            if (s->previous_ == this) s->previous_ = previous_;
    }
}

AudioSystem* AudioSystem::current() {
    return g_current;
}

void AudioSystem::BeginFrame() {
    const double now = Time::realtimeSinceStartupAsDouble();
    // lastRealtime_ starts at -1, so the first frame advances by 0 and not by all the time since
    // start-up.
    const double elapsed = lastRealtime_ < 0 ? 0 : now - lastRealtime_;
    lastRealtime_ = now;
    if (simulated()) mixer_.Advance(elapsed);
}

void AudioSystem::EndFrame() {
    std::erase_if(tracked_, [](const Ref<AudioSource>& r) {
        AudioSource* s = r.get();
        return !s || !s->Sync();
    });
}

uint64_t AudioSystem::StartVoice(const AudioClip& clip, const AudioVoiceParams& params,
                                 double start) {
    std::shared_ptr<const AudioPcm> pcm;
    double length = clip.length();
    if (device_ && !clip.file().empty()) {
        pcm = device_->Decode(clip);
        // Decoded samples overrule the clip's stated length: 88200 frames at 44100 per second last
        // 2 seconds. The cast keeps the fraction that integer division would drop.
        if (pcm && pcm->frequency > 0) length = static_cast<double>(pcm->frames()) / pcm->frequency;
    }
    return mixer_.Start(length, std::move(pcm), params, start);
}

void AudioSystem::Track(AudioSource& source) {
    // A source that plays again is already listed, and a second entry would sync it twice a frame.
    for (const auto& r : tracked_)
        if (r.get() == &source) return;
    tracked_.emplace_back(&source);
}

}  // namespace rc
