#include "engine/platform/Random.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/platform/Context.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    x += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint32_t kValueSteps = (1u << 23) - 1;

}  // namespace

void RandomGenerator::Seed(std::uint32_t seed) {
    // splitmix64 is a bijection of its counter, so two consecutive outputs are never both
    // zero and the xorshift state is always valid.
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    state_.words = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
                    static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)};
}

std::uint32_t RandomGenerator::NextUInt() {
    auto& s = state_.words;
    std::uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
}

float RandomGenerator::value() {
    const std::uint32_t steps = NextUInt() >> 9;
    return static_cast<float>(steps) / static_cast<float>(kValueSteps);
}

float RandomGenerator::Range(float min, float max) {
    // Interpolating as (1 - t) * min + t * max cannot overflow for far-apart bounds and hits
    // both bounds exactly. Each product is its own statement so no compiler fuses them into an
    // FMA, which would change the last bit on some platforms.
    const float t = value();
    const float fromMin = (1.0f - t) * min;
    const float fromMax = t * max;
    const float result = fromMin + fromMax;
    return std::clamp(result, std::min(min, max), std::max(min, max));
}

int RandomGenerator::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Draws below 2^32 mod span would make the low results more likely; redraw them.
    const std::uint32_t threshold = (0u - span) % span;
    std::uint32_t draw = NextUInt();
    while (draw < threshold) {
        draw = NextUInt();
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + draw % span);
}

bool RandomGenerator::setState(const RandomState& state) {
    if (state == RandomState{}) {
        Log::Error("Random.setState: refused the all-zero state (the generator would be stuck)");
        return false;
    }
    state_ = state;
    return true;
}

RandomGenerator& Random::Generator() {
    return Context::Current<RandomGenerator>();
}

}  // namespace rc
