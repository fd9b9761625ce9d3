#include "engine/platform/Haptics.hpp"

namespace rc {

namespace {
std::function<void(HapticPattern)>& Backend() {
    static std::function<void(HapticPattern)> backend;
    return backend;
}
int& Count() {
    static int count = 0;
    return count;
}
}  // namespace

Haptics::Rumble Haptics::RumbleOf(HapticPattern pattern) {
    switch (pattern) {
        // A short, bright buzz: felt in the hand, gone before the next thing happens.
        case HapticPattern::Success:
            return {0.35f, 0.8f, 150};
    }
    return {};
}

void Haptics::Play(HapticPattern pattern) {
    ++Count();
    if (Backend()) Backend()(pattern);
}

void Haptics::SetBackend(std::function<void(HapticPattern)> backend) {
    Backend() = std::move(backend);
}

int Haptics::playCount() {
    return Count();
}

void Haptics::ResetCount() {
    Count() = 0;
}

}  // namespace rc
