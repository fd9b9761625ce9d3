#include "engine/audio/AudioListener.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

// Enabled listeners in the order they were enabled.
std::vector<Ref<AudioListener>>& Enabled() {
    static std::vector<Ref<AudioListener>> list;
    return list;
}

float g_volume = 1;

}  // namespace

AudioListener::~AudioListener() {
    std::erase_if(Enabled(), [this](const Ref<AudioListener>& r) { return !r || r.get() == this; });
}

void AudioListener::OnEnable() {
    auto& list = Enabled();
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
    return g_volume;
}

void AudioListener::setVolume(float value) {
    if (std::isnan(value)) return;
    g_volume = std::clamp(value, 0.0f, 1.0f);
}

}  // namespace rc
