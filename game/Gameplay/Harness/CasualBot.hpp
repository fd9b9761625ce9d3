#pragma once

#include <cstdint>
#include <deque>
#include <random>

#include "game/Gameplay/Harness/ChaseBot.hpp"

namespace rc {

// A stand-in for a first-time player: it means what the chase bot means, a quarter of a
// second late, and its thumb is not steady. The wobble drifts slowly, as a thumb does, and
// now and then the thumb slips far off for a moment; each seed gives a player of its own.
class CasualBot : public LevelDriver {
  public:
    static constexpr int kReactionFrames = 15;
    // Largest wobble of the steering direction, in degrees.
    static constexpr float kWobbleDegrees = 35;
    // A slip comes about every two seconds and lasts a fifth of a second or so.
    static constexpr float kSlipChance = 1.0f / 120;
    static constexpr int kSlipFrames = 12;

    explicit CasualBot(std::uint32_t seed);

    JoypadOp Drive(LevelHarness& harness) override;
    const ChaseBot& intent() const { return m_Intent; }

  private:
    ChaseBot m_Intent;
    std::deque<JoypadOp> m_Late;
    std::mt19937 m_Random;
    float m_Wobble = 0;  // degrees
    float m_Slip = 0;    // degrees, while a slip lasts
    int m_SlipLeft = 0;
};

}  // namespace rc
