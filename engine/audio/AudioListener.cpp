/*
 * Keeps the current engine's enabled listeners in a list, with the overall volume beside it in the
 * same per-engine state. Enabling appends, while disabling or destroying removes, so the front is
 * the longest enabled listener and the next one takes over when it goes.
 */
#include "engine/audio/AudioListener.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/platform/Context.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

struct ListenerState {
    // Enabled listeners in the order they were enabled.
    std::vector<Ref<AudioListener>> enabled;
    float volume = 1;
};

std::vector<Ref<AudioListener>>& Enabled() {
    return Context::Current<ListenerState>().enabled;
}

}  // namespace

AudioListener::~AudioListener() {
    std::erase_if(Enabled(), [this](const Ref<AudioListener>& r) { return !r || r.get() == this; });
}

void AudioListener::OnEnable() {
    auto& list = Enabled();
    // Emptied references go first, so that the count is right and the front used in the warning is
    // a live listener.
    std::erase_if(list, [](const Ref<AudioListener>& r) { return !r; });
    list.emplace_back(this);
    if (list.size() > 1)
        Log::Warning(
            fmt::format("AudioListener: {} audio listeners are enabled; only \"{}\" is heard",
                        list.size(), list.front()->node().name()));
}

void AudioListener::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<AudioListener>& r) { return !r || r.get() == this; });
}

AudioListener* AudioListener::main() {
    for (const auto& r : Enabled())
        if (AudioListener* l = r.get()) return l;
    return nullptr;
}

float AudioListener::volume() {
    return Context::Current<ListenerState>().volume;
}

void AudioListener::setVolume(float value) {
    // Clamping would let NaN through, so the old volume is kept instead.
    if (std::isnan(value)) return;
    Context::Current<ListenerState>().volume = std::clamp(value, 0.0f, 1.0f);
}

}  // namespace rc
