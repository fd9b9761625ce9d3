/*
 * Draws random holds and releases from a seeded generator, repeating the held offset until the
 * next change is due.
 */
#include "game/Gameplay/Harness/RandomJoypad.hpp"

#include <cmath>
#include <numbers>

namespace rc {

JoypadOp RandomJoypad::Drive(LevelHarness& harness) {
    if (harness.frame() < m_NextChange) return m_Held ? JoypadOp::Move(*m_Held) : JoypadOp{};
    // Both bounds are included: after a change on frame 100, the next falls on frames 105 to 190.
    m_NextChange = harness.frame() + std::uniform_int_distribution<int>(5, 90)(m_Random);
    // One draw in five releases.
    if (std::uniform_int_distribution<int>(0, 4)(m_Random) == 0) {
        m_Held.reset();
        return JoypadOp::Stop();
    }
    const float angle =
        std::uniform_real_distribution<float>(0, 2 * std::numbers::pi_v<float>)(m_Random);
    const float reach = std::uniform_real_distribution<float>(0.2f, 1)(m_Random);
    m_Held = Vec2{std::cos(angle) * reach, std::sin(angle) * reach};
    return JoypadOp::Move(*m_Held);
}

}  // namespace rc
