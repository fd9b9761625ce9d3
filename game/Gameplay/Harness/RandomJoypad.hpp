#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "game/Gameplay/Harness/LevelHarness.hpp"

namespace rc {

// A careless thumb for soak runs: it holds the joypad in a random direction for a random
// while (sending it every frame, as a held pad does), now and then lets go, and starts over. Its
// own generator, seeded, so the game's random sequence stays the game's and a seed replays the same
// thumb.
class RandomJoypad : public LevelDriver {
  public:
    explicit RandomJoypad(std::uint32_t seed) : m_Random(seed) {}

    JoypadOp Drive(LevelHarness& harness) override;

  private:
    std::mt19937 m_Random;
    int m_NextChange = 0;
    std::optional<Vec2> m_Held;
};

}  // namespace rc
