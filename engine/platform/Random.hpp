#pragma once

#include <array>
#include <cstdint>

namespace rc {

// The full state of a generator; saving and restoring it replays the same numbers.
struct RandomState {
    std::array<std::uint32_t, 4> words{};
    bool operator==(const RandomState&) const = default;
};

// xorshift128 seeded through splitmix64. Everything is integer arithmetic or single,
// correctly rounded float operations, so a seed gives the same numbers on every platform and
// compiler; std distributions are avoided on purpose because they differ between libraries.
class RandomGenerator {
  public:
    static constexpr std::uint32_t kDefaultSeed = 1;

    explicit RandomGenerator(std::uint32_t seed = kDefaultSeed) { Seed(seed); }

    void Seed(std::uint32_t seed);
    std::uint32_t NextUInt();

    // Uniform over 2^23 evenly spaced values from 0 to 1, both included.
    float value();
    // Uniform between the bounds, both included. The bounds may come in either order:
    // Range(5, 1) gives values in [1, 5]. One draw.
    float Range(float min, float max);
    // Uniform in [min, max), without bias. When max <= min it returns min without drawing.
    int Range(int min, int max);

    const RandomState& state() const { return state_; }
    // The all-zero state is a fixed point of xorshift (it would return 0 forever), so it is
    // refused with a logged error and the current state is kept.
    bool setState(const RandomState& state);

  private:
    RandomState state_;
};

// The engine's one shared generator, kept in the current engine's context. Each engine's
// starts seeded with RandomGenerator::kDefaultSeed, so runs are deterministic unless
// InitState is called.
class Random {
  public:
    static void InitState(std::uint32_t seed) { Generator().Seed(seed); }
    static float value() { return Generator().value(); }
    static float Range(float min, float max) { return Generator().Range(min, max); }
    static int Range(int min, int max) { return Generator().Range(min, max); }
    static RandomState state() { return Generator().state(); }
    static bool setState(const RandomState& state) { return Generator().setState(state); }

  private:
    static RandomGenerator& Generator();
};

}  // namespace rc
