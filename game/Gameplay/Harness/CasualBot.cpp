/*
 * Replays the chase bot's operations late and turns the moves by a drifting wobble plus an
 * occasional slip.
 */
#include "game/Gameplay/Harness/CasualBot.hpp"

#include <algorithm>
#include <cmath>

namespace rc {

CasualBot::CasualBot(std::uint32_t seed) : m_Random(seed) {}

JoypadOp CasualBot::Drive(LevelHarness& harness) {
    m_Late.push_back(m_Intent.Drive(harness));
    // The first 15 calls only fill the queue; the 16th returns the first operation.
    if (m_Late.size() <= static_cast<size_t>(kReactionFrames)) return JoypadOp{};
    JoypadOp op = m_Late.front();
    m_Late.pop_front();

    std::uniform_real_distribution<float> step(-6.0f, 6.0f);
    // The factor 0.97 pulls the drift back toward zero.
    m_Wobble = std::clamp(m_Wobble * 0.97f + step(m_Random), -kWobbleDegrees, kWobbleDegrees);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    if (m_SlipLeft > 0) {
        --m_SlipLeft;
    } else if (unit(m_Random) < kSlipChance) {
        m_SlipLeft = kSlipFrames;
        // A slip turns 90 to 180 degrees to either side.
        m_Slip = (unit(m_Random) < 0.5f ? -1.0f : 1.0f) * (90.0f + 90.0f * unit(m_Random));
    }
    if (op.kind != JoypadOp::Kind::Move) return op;
    const float a = (m_Wobble + (m_SlipLeft > 0 ? m_Slip : 0.0f)) * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    return JoypadOp::Move({op.offset.x * c - op.offset.y * s, op.offset.x * s + op.offset.y * c});
}

}  // namespace rc
